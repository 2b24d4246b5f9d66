// The export tables built without the main window.
#include <filesystem>

#include "fixtures/FileSizeLimit.h"
#include "fixtures/RegisterFixture.h"
#include "platform/FileSystem.h"
#include "register/CsvExports.h"

namespace {

using CsvExportsTest = RegisterTest;

// The rows an export gives, and the animals it has stepped past.
struct Collected : CsvExports::Lines {
    std::vector<std::vector<std::string>> rows;
    long steps = 0;
    void Columns(const std::vector<std::string>&) override {}
    void Row(const std::vector<std::string>& values) override { rows.push_back(values); }
    std::string Column(std::size_t at) const {
        std::string texts;
        for (const auto& row : rows) texts += row[at] + " ";
        return texts;
    }
};

TEST_F(CsvExportsTest, TablesFollowTheChoiceTheFilterAndChainTagChanges) {
    modCommon::Species = modCommon::Sheep;
    Db().Execute(
        "INSERT INTO TagChanges (AnimalID, OldTag, EventDate) VALUES (2, 'B1', '2024-02-01 00:00:00'),"
        " (2, 'B2', '2024-04-01 00:00:00'), (1, 'A1', '2024-03-01 00:00:00')");
    const std::vector<CsvExports::Chosen> chosen = {
        {2, 1, "B3"}, {6, 0, "UK0123456 00005"}, {4, 2, "UK0123456 00010"}, {1, 1, "A2"}};
    auto run = [&](const std::function<void(CsvExports::Lines&, const ActionStep&)>& work) {
        Collected out;
        work(out, [&] { ++out.steps; });
        EXPECT_EQ(out.steps, 4) << "each animal chosen is a step";
        return out;
    };
    const Collected changes = run([&](auto& out, auto& step) { CsvExports::TagChanges(Db(), chosen, out, step); });
    EXPECT_EQ(changes.Column(1) + "| " + changes.Column(2), "B2 B1 A1 | B3 B2 A2 ");
    EXPECT_EQ(run([&](auto& out, auto& step) { CsvExports::Animals(Db(), chosen, false, out, step); }).Column(0),
              "UK0123456 00002 UK0123456 00010 UK0123456 00001 ");
    EXPECT_EQ(run([&](auto& out, auto& step) { CsvExports::Animals(Db(), chosen, true, out, step); }).Column(0),
              "UK0123456 00002 UK0123456 00001 ");
    EXPECT_EQ(run([&](auto& out, auto& step) { CsvExports::Movements(Db(), chosen, true, out, step); }).Column(2),
              "Moved On Moved Off Moved On ");
}

// The file takes its name only when committed: a disk that fills on the way, or an export that
// ends without committing, leaves the earlier file as it was and nothing beside it.
TEST_F(CsvExportsTest, FileTakesTheNameWholeOrNotAtAll) {
    const std::string path = Path("out.csv");
    {
        CsvExports::File file(path);
        file.Columns({"A", "B"});
        file.Row({"1", "x\"y"});
        file.Row({"2", ""});
        file.Commit();
    }
    EXPECT_EQ(Bytes(path), "A,B\r\n\"1\",\"x\"\"y\"\r\n\"2\",\"\"");
    auto entries = [&] {
        long count = 0;
        for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(home.root())) ++count;
        return count;
    };
    const long before = entries();
    {
        CsvExports::File uncommitted(path);
        uncommitted.Columns({"C"});
    }
    try {
        FileSizeLimit full(1 << 16);
        CsvExports::File file(path);
        file.Columns({"A"});
        for (int row = 0; row < 100000; ++row) file.Row({std::string(40, 'x')});
        file.Commit();
        ADD_FAILURE() << "a full disk is told";
    } catch (const RuntimeError& error) {
        EXPECT_TRUE(error.noRoom) << error.what();
    }
    EXPECT_EQ(Bytes(path), "A,B\r\n\"1\",\"x\"\"y\"\r\n\"2\",\"\"");
    EXPECT_EQ(entries(), before);
}

}  // namespace
