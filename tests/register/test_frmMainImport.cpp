// The animal import file: what a file puts into the register, the files refused, a failure
// part-way, and the help on the layout.
#include <QAction>
#include <QPlainTextEdit>

#include <fstream>

#include "core/modEID.h"
#include "fixtures/RegisterFixture.h"
#include "widgets/TextWindow.h"

namespace {

// The window tests change the default locale and open text windows, so both are undone after each
// test.
class ImportTest : public RegisterTest {
protected:
    // The default locale at construction, restored in TearDown because the locale decides the
    // separator and the date order that an import expects.
    const QLocale before;
    void TearDown() override {
        QLocale::setDefault(before);
        // Text windows from the import report or the help are deleted, so the next test counts
        // windows from zero.
        for (TextWindow* window : TextWindow::OpenWindows()) delete window;
        RegisterTest::TearDown();
    }
    // The sheep of a tag as the register holds them: type, date of birth, gender and breed, the
    // tags of dam and sire, moves (place@date) and groups.
    std::string Sheep(const std::string& tag) {
        // Gives the tag of the linked parent, or "-" when there is none.
        auto parent = [](const char* link) {
            return std::string("ifnull((SELECT TagNumber FROM Animals p WHERE p.AnimalID=a.") + link + "),'-')";
        };
        // Gender and breed are joined with no separator, so "11" means gender 1 and breed 1, "2-"
        // means gender 2 with no breed, and "--" means neither. Species=2 keeps out a cow that has
        // the same tag. Several rows are joined with " / ".
        return Rows(
            "SELECT AnimalType || '|' || ifnull(substr(DateOfBirth, 1, 10), '-') || '|' || ifnull(GenderID, '-') "
            "|| ifnull(BreedID, '-') || '|' || " +
                parent("DamID") + " || '|' || " + parent("SireID") +
                " || '|' || ifnull((SELECT group_concat(LocationID || '@' || substr(EventDate, 1, 10) || ifnull(Details, '')) "
                "FROM LocationLink l WHERE l.AnimalID=a.AnimalID), '-') || '|' || ifnull((SELECT "
                "group_concat(GroupID) FROM GroupLink g WHERE g.AnimalID=a.AnimalID), '-') AS x FROM Animals a "
                "WHERE Species=2 AND TagNumber='" +
                tag + "'",
            " / ");
    }
    // Every row an import may write, to see that a refused or failed one wrote nothing.
    std::string Register() {
        // Animal IDs with their tags and genders, group links, EIDs and movement IDs are joined
        // into one string. A row written in any of these tables changes it.
        return Rows(
            "SELECT AnimalID || TagNumber || ifnull(GenderID, '') AS x FROM Animals UNION ALL SELECT GroupID || ':' || "
            "AnimalID FROM GroupLink UNION ALL SELECT EIDNumber FROM EIDs UNION ALL SELECT LocationLinkID FROM LocationLink",
            " / ");
    }
};

}  // namespace

// One comma-separated file covers new animals with their dam and sire, updates to existing
// animals, a batch, and the lines that produce notes.
TEST_F(ImportTest, AnimalsDamsAndSiresLandInTheirGroupsPlacesAndLinks) {
    // The United Kingdom locale expects commas and dates with the day first.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    frmMain& form = Open();
    Db().Execute("UPDATE Animals SET SireID=2, DamID=4 WHERE AnimalID=1");
    const std::string file = home.root() + "/herd.txt";
    std::ofstream(file, std::ios::binary)
        << "UK0123456 00020,01/04/2024,Ewe,Texel,826 000123456789,UK0123456 00001,,,,,UK0123456 00030,01/01/2020,Ram,"
           "M\xe9rinos\n"  // a file in Windows-1252, as older spreadsheets save it
           "UK0123456 00001,31/02/2023,,,8000000000000abc, \n"
           "UK0123456 00020,,,,12345\n"
           "UK0123456,,,,,UK0123456 00040\n"
           "\n"
           "UK0123456,,,,,,,,,,,,,,,extra\n"
           "\"uk0123456 00005\",,\"Ram\"\n"  // quoted, as spreadsheets write text
           "UK123456 100001\n"
           "UK0123456 00021,01/01/2031,,,8000000000000ABC\n";
    // After the file is chosen, the dam question is answered Yes, the sire question No, and the
    // closing report OK. This makes the four prompts counted below.
    prompts.ChooseFile(file).Answer(Prompts::Yes).Answer(Prompts::No).Answer(Prompts::OK);
    form.mnuImportAnimalFromFile->trigger();

    const auto& shown = prompts.shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].title, "Select an Import Animals File containing sheep details:");
    EXPECT_NE(shown[0].text.find("*.csv"), std::string::npos) << "spreadsheets save animal lists as CSV";
    EXPECT_EQ(shown[1].title, "Dam animal type for currently unrecorded dams");
    EXPECT_EQ(shown[2].text.substr(0, 80),
              "When sires are defined for progeny, if the sires are not already recorded then\r\n");
    EXPECT_EQ(shown[3].text,
              "The file has been imported. Please check these lines:\r\n"
              "Line 6: the fields after the fifteenth were left out.\r\n"
              "Line 2: the date \"31/02/2023\" is not a date and was left out.\r\n"
              "Line 3: the EID \"12345\" is neither a decimal nor a hexadecimal EID and was left out.\r\n"
              "Line 3: the tag UK0123456 00020 is also on line 1, so this line updated that animal.\r\n"
              "Line 9: the date of birth 01/01/2031 is in the future and was left out.\r\n"
              "Line 9: the EID 8000000000000ABC is already recorded for the animal UK0123456 00001, so it was not "
              "added.");

    // Animals with no date of birth are moved in on the import day.
    const std::string imported = "3@2024-06-15Imported from file";
    // An animal with a date of birth is moved in on that date, not on the import day. It joins
    // groups 2 and 1.
    EXPECT_EQ(Sheep("UK0123456 00020"),
              "1|2024-04-01|11|UK0123456 00001|UK0123456 00030|3@2024-04-01Imported from file|2,1");
    EXPECT_EQ(Sheep("UK0123456 00030"), "1|2020-01-01|24|-|-|3@2020-01-01Imported from file|-");
    EXPECT_EQ(Sheep("UK0123456 00040"), "2|-|--|-|-|-|-");
    EXPECT_EQ(Sheep("UK0123456"), "1|-|--|UK0123456 00040|-|" + imported + "|2,1 / 1|-|--|-|-|" + imported + "|2,1");
    EXPECT_EQ(Sheep("UK123456 100001"), "1|-|--|-|-|" + imported + "|2,1");
    EXPECT_EQ(Sheep("UK0123456 00021"), "1|-|--|-|-|" + imported + "|2,1");
    // Existing animals keep their type, places and the parents no line names; the tag-only one
    // takes the gender given, and the cow of the same tag is left as it was.
    EXPECT_EQ(Sheep("UK0123456 00001"), "1|2023-03-01|11|UK0123456 00010|UK0123456 00002|3@2024-01-01|3,1");
    // The quoted "Ram" gives gender 2 to the existing animal, which keeps type 0.
    EXPECT_EQ(Sheep("UK0123456 00005"), "0|-|2-|-|-|-|3,1");
    // Animal 8 keeps its species and type.
    EXPECT_EQ(Scalar("SELECT Species || AnimalType FROM Animals WHERE AnimalID=8"), "11");
    EXPECT_EQ(Rows("SELECT EIDNumber AS x FROM EIDs WHERE AnimalID IN (1, " + std::to_string(IDOf("UK0123456 00020")) +
                       ") ORDER BY EIDID",
                   " / "),
              "0123456789ABCDEF / " + modEID::DecimalEIDToHexEID("826000123456789") + " / 8000000000000ABC");
    // The breed byte in Windows-1252 is read into the breed list as é.
    EXPECT_FALSE(form.lstBreeds->findItems(QString::fromUtf8("M\u00e9rinos"), Qt::MatchExactly).isEmpty());
    // The progress frame is hidden again and the window is enabled once the import ends.
    EXPECT_TRUE(form.fraProgress->isHidden());
    EXPECT_TRUE(form.isEnabled());
}

// Under a German locale, fields are split by semicolons and dates are read as day.month.year.
TEST_F(ImportTest, SemicolonsBareLineEndsRefusedFilesStopsPartWayAndTheHelp) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    frmMain& form = Open();
    // The file names one new dam, so one answer is queued.
    prompts.Answer(Prompts::No);
    // A stray tab after a tag makes no file of tabs.
    form.ImportAnimals("UK0123456 00050;01.04.24\rUK0123456 00051;;;Suffolk;;UK0123456 00052\rUK0123456 00053\t\r");
    EXPECT_EQ(Sheep("UK0123456 00050"), "1|2024-04-01|--|-|-|3@2024-04-01Imported from file|2,1");
    EXPECT_EQ(Sheep("UK0123456 00053"), "1|-|--|-|-|3@2024-06-15Imported from file|2,1");
    EXPECT_EQ(Sheep("UK0123456 00051"), "1|-|-2|UK0123456 00052|-|3@2024-06-15Imported from file|2,1");

    // Every case below must leave this snapshot unchanged.
    const std::string before = Register();
    const std::pair<std::string, std::string> refused[] = {
        {"", "The file holds no animal data, so nothing has been imported."},
        {"UK1\nUK2;\x01\x02\x7f\x00",
         "The file cannot be read as animal data, so nothing has been imported:\r\nLine 2 holds characters that are not text."},
        {"UK1;;;;;" + std::string(300, '7'),
         "The file cannot be read as animal data, so nothing has been imported:\r\n"
         "Line 1: the tag \"77777777777777777777...\" is longer than 50 characters."},
        {"UK0123456 00060,01.04.24,Ewe\r\n\r\nUK0123456 00061,,,Texel; Mule",
         "The file cannot be read as animal data, so nothing has been imported:\r\nIts fields are separated by "
         "commas (,), but on this computer the fields of an animal file are separated by semicolons (;)."},
        {"UK0123456 00065,,,,",
         "The file cannot be read as animal data, so nothing has been imported:\r\nIts fields are "
         "separated by commas (,), but on this computer the fields of an animal file are separated by semicolons (;)."},
        {"UK0123456 00062;01.04.24\nUK0123456 00063\t01.04.24\tEwe\nUK0123456 00064\t\tTexel",
         "The file cannot be read as animal data, so nothing has been imported:\r\nLine 2 (and 1 more): the fields "
         "are separated by tabs, but on this computer the fields of an animal file are separated by semicolons (;)."}};
    // Each refused file shows one message, answered OK.
    for (const auto& [text, message] : refused) {
        prompts.Answer(Prompts::OK);
        form.ImportAnimals(text);
        EXPECT_EQ(prompts.LastText(), message);
    }
    // A statement refused on line 3 takes back lines 1 and 2 and the emptied groups.
    Db().Execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON Animals WHEN NEW.TagNumber='UK0123456 00099' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    prompts.Answer(Prompts::OK);
    form.ImportAnimals("UK0123456 00097\r\nUK0123456 00098\r\nUK0123456 00099\r\n");
    EXPECT_NE(prompts.LastText().find("Line 3 of the file could not be imported (refused). Nothing has been imported"),
              std::string::npos)
        << prompts.LastText();
    // Neither the refusals nor the failure part-way wrote anything.
    EXPECT_EQ(Register(), before);
    EXPECT_TRUE(form.isEnabled());

    // The help names the separator and, for a flock, tells of batches.
    form.mnuImportAnimalHelp->trigger();
    // The help opens in exactly one text window.
    ASSERT_EQ(TextWindow::OpenWindows().size(), 1u);
    const std::string help = TextWindow::OpenWindows()[0]->Text();
    EXPECT_TRUE(help.starts_with("The instructions given below will help you to create a semicolon separated file"));
    // The example line uses the semicolon of this locale.
    EXPECT_NE(help.find("\r\n\tUK123456 989898;01/03/08;Wether;Texel;;UK123456 989897;01/03/05;Ewe;Texel\r\n"),
              std::string::npos);
    EXPECT_NE(help.find("You can add \"batch\" sheep"), std::string::npos);
    EXPECT_NE(help.find("enter semicolons where an earlier"), std::string::npos);
    EXPECT_NE(help.find("you can use a text window like this one"), std::string::npos);
    EXPECT_EQ(help.find("Windows"), std::string::npos);
    EXPECT_TRUE(help.ends_with("\r\nwhose details you are importing."));
}

// The program's own exports, as the keeper writes them and reads them back, are refused.
TEST_F(ImportTest, TheProgramsOwnExportsAreRefused) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    frmMain& form = Open();
    // Selecting every animal makes each export hold the whole register.
    form.cmdSelectAll_Click();
    const std::string before = Register();
    // Both exports are tried, each with the word that its refusal message must name.
    for (const auto& [item, what] :
         {std::pair{form.mnuExportAnimalAllCSV, "details"}, {form.mnuExportMovementAllCSV, "movements"}}) {
        // One OK answers the export's report of where the file went and how many rows it holds.
        prompts.ChooseFile(Path("export.csv")).Answer(Prompts::OK);  // where it went and how many rows
        item->trigger();
        // The file just exported is offered straight back to the import.
        prompts.ChooseFile(Path("export.csv")).Answer(Prompts::OK);
        form.mnuImportAnimalFromFile->trigger();
        EXPECT_EQ(prompts.LastText(),
                  "The file cannot be read as animal data, so nothing has been imported:\r\nThe "
                  "file is the program's export of the animals' " +
                      std::string(what) +
                      ", not an animal file. An animal file has no header line: each line holds an "
                      "animal's tag, date of birth, gender, breed and EID, then the same for its "
                      "dam and its sire, separated by commas (,).");
    }
    // Neither refused export wrote to the register.
    EXPECT_EQ(Register(), before);
}

// A report longer than a message can list is read whole in a text window, which can be saved.
TEST_F(ImportTest, EveryLineToCheckCanBeRead) {
    std::string text, lines;
    // Each of the 23 lines has a date that cannot be read, so each gets one note.
    for (int line = 1; line <= 23; ++line) {
        text += "UK0123456 " + std::to_string(100 + line) + ",no date\r\n";
        lines += "\r\nLine " + std::to_string(line) + ": the date \"no date\" is not a date and was left out.";
    }
    prompts.Answer(Prompts::OK);
    Open().ImportAnimals(text);
    EXPECT_TRUE(prompts.LastText().ends_with(
        lines.substr(0, lines.find("\r\nLine 21")) +
        "\r\n... and 3 more. Every line is listed in the window that opens next, where File -> Save As keeps the list."));
    ASSERT_EQ(TextWindow::OpenWindows().size(), 1u);
    // The window holds all 23 notes, each followed by a line end.
    EXPECT_EQ(TextWindow::OpenWindows()[0]->Text(),
              "The file has been imported. Please check these lines:" + lines + "\r\n");
}
