// The export tables built without the main window.
#include "fixtures/RegisterFixture.h"
#include "register/CsvExports.h"

namespace {

using CsvExportsTest = RegisterTest;

// The rows an export gives, and the animals it has stepped past.
struct Collected : CsvExports::Lines {
    // Rows are kept in the order the export writes them.
    std::vector<std::vector<std::string>> rows;
    // Each call of the step callback adds one here.
    long steps = 0;
    // The header row is not needed by these checks, so it is dropped.
    void Columns(const std::vector<std::string>&) override {}
    void Row(const std::vector<std::string>& values) override { rows.push_back(values); }
    // Joins the value at the given index from each row, with a space after each. Every row must
    // have at least that many values.
    std::string Column(std::size_t at) const {
        std::string texts;
        for (const auto& row : rows) texts += row[at] + " ";
        return texts;
    }
};

TEST_F(CsvExportsTest, TablesFollowTheChoiceTheFilterAndChainTagChanges) {
    modCommon::Species = modCommon::Sheep;
    // Animal 2 went from B1 (February) to B2 (April), and animal 1 changed from A1 in March.
    Db().Execute(
        "INSERT INTO TagChanges (AnimalID, OldTag, EventDate) VALUES (2, 'B1', '2024-02-01 00:00:00'),"
        " (2, 'B2', '2024-04-01 00:00:00'), (1, 'A1', '2024-03-01 00:00:00')");
    // Four animals are chosen in this order, each with a tag. Animals 6 and 4 have no tag changes.
    const std::vector<CsvExports::Chosen> chosen = {
        {2, 1, "B3"}, {6, 0, "UK0123456 00005"}, {4, 2, "UK0123456 00010"}, {1, 1, "A2"}};
    // Each export runs into a fresh collector. Its step must be called once per chosen animal,
    // including animals that give no row.
    auto run = [&](const std::function<void(CsvExports::Lines&, const ActionStep&)>& work) {
        Collected out;
        work(out, [&] { ++out.steps; });
        EXPECT_EQ(out.steps, 4) << "each animal chosen is a step";
        return out;
    };
    const Collected changes = run([&](auto& out, auto& step) { CsvExports::TagChanges(Db(), chosen, out, step); });
    // Each old tag is paired with the tag that replaced it. The latest change of animal 2 is
    // paired with its chosen tag B3, and A1 with A2. Animal 2's newest change comes first.
    EXPECT_EQ(changes.Column(1) + "| " + changes.Column(2), "B2 B1 A1 | B3 B2 A2 ");
    // Animal 6 gives no row. The tags come from the register, not from the chosen entries.
    EXPECT_EQ(run([&](auto& out, auto& step) { CsvExports::Animals(Db(), chosen, false, out, step); }).Column(0),
              "UK0123456 00002 UK0123456 00010 UK0123456 00001 ");
    // With the flag set, animal 4 is left out as well.
    EXPECT_EQ(run([&](auto& out, auto& step) { CsvExports::Animals(Db(), chosen, true, out, step); }).Column(0),
              "UK0123456 00002 UK0123456 00001 ");
    EXPECT_EQ(run([&](auto& out, auto& step) { CsvExports::Movements(Db(), chosen, true, out, step); }).Column(2),
              "Moved On Moved Off Moved On ");
}

}  // namespace
