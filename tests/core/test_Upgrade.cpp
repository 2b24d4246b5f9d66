/*
 * Tests that the start-up version check brings a register to the newest script version: a fresh
 * template, an older file that must run only the later entries, a current file that only gains
 * missing indexes, and files that fail or were edited by hand. Each test builds its own TempHome
 * and lets VersionCheck open or make the database. It then calls ReleaseDatabase before reading
 * the file with Scalar through a separate connection, so results come from what was written to
 * disk. Prompts are scripted, so a dialog that appears is recorded and answered rather than left
 * waiting.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "core/clsDatabase.h"
#include "core/modCommon.h"
#include "core/modSchema.h"
#include "fixtures/DatabaseBuilder.h"
#include "fixtures/ScriptedPrompts.h"
#include "fixtures/TempHome.h"
#include "platform/FileSystem.h"
#include "platform/Program.h"

using DatabaseBuilder::Scalar;

namespace {

bool HasColumn(const std::string& path, const std::string& table, const std::string& column) {
    return Scalar(path, "SELECT count(*) FROM pragma_table_info('" + table + "') WHERE name='" + column + "'") == "1";
}

// Gives an empty string when no log was written, so a test can compare with "" to show nothing was
// logged.
std::string ErrorLog(const TempHome& home) {
    std::string path = home.DataFolder() + "/KelvoErrorLog.txt";
    return FileSystem::Exists(path) ? FileSystem::ReadAll(path) : "";
}

}  // namespace

TEST(Upgrade, ScriptHasTheEntriesAndStatementCountsTheProgramShips) {
    EXPECT_EQ(modSchema::ScriptVersions(), (std::vector<std::string>{"1.0.0", "1.0.1", "1.0.2", "1.0.3", "1.0.4"}));
    std::vector<std::size_t> counts;
    std::string script = modSchema::DatabaseUpgradeScript();
    // Walks the script one entry at a time: each '|' ends one entry and starts the next, and when
    // no bar is left, substr with npos takes the rest. Five entries therefore need four bars, and
    // the first entry holds no statements.
    for (std::size_t start = 0;;) {
        auto bar = script.find('|', start);
        counts.push_back(modSchema::EntryStatements(script.substr(start, bar - start)).size());
        // The break comes after the push, so the final entry, which has no bar after it, is
        // counted too.
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    EXPECT_EQ(counts, (std::vector<std::size_t>{0, 14, 1, 48, 1}));
}

TEST(Upgrade, FirstStartCopiesTheTemplateAndBringsItToTheNewestVersion) {
    TempHome home;
    // The data folder must not exist yet, so VersionCheck takes the first-start road that copies
    // the template.
    ASSERT_FALSE(FileSystem::Exists(home.DataFolder()));
    ASSERT_TRUE(modCommon::VersionCheck());
    const std::string db = home.DatabasePath();
    // Released before reading, so Scalar sees the file as saved, through its own connection.
    modCommon::ReleaseDatabase();
    EXPECT_EQ(Scalar(db, "SELECT ItemData FROM KelvoData WHERE ItemName='Version'"), "1.0.4");
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM SQLTable"), "31");
    EXPECT_EQ(Scalar(db,
                     "SELECT group_concat(CountryName || ':' || HerdFlockRequired || HoldingNumberRequired, ',') "
                     "FROM (SELECT * FROM Countries ORDER BY CountryID)"),
              "England:11,Scotland:11,Wales:11,Northern Ireland:10,Isle of Man:10,"
              "Other EEC Countries:00,Other Non-EEC Countries:00");
    EXPECT_EQ(Scalar(db, "SELECT group_concat(LocationID || '=' || LocationType) FROM Locations"), "1=-4,2=-1,3=0");
    EXPECT_TRUE(HasColumn(db, "Animals", "TaggingDate"));
    EXPECT_TRUE(HasColumn(db, "Animals", "SireID"));
    // The newest version no longer has these columns or any object whose name starts with HH.
    EXPECT_FALSE(HasColumn(db, "TagChanges", "NewTag"));
    EXPECT_FALSE(HasColumn(db, "Locations", "ExportToHH"));
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM sqlite_master WHERE name LIKE 'HH%'"), "0");
    EXPECT_EQ(ErrorLog(home), "");
}

TEST(Upgrade, SecondStartKeepsTheDatabaseItFinds) {
    TempHome home;
    ASSERT_TRUE(modCommon::VersionCheck());
    // The row added between the two starts must still be there after the second VersionCheck, so
    // an existing current file is opened and not replaced by the template.
    modCommon::Database().Execute("INSERT INTO Animals (TagNumber) VALUES ('UK 123')");
    modCommon::ReleaseDatabase();
    ASSERT_TRUE(modCommon::VersionCheck());
    EXPECT_EQ(modCommon::Database().OpenRecordset("SELECT TagNumber FROM Animals").Field(0).ToString(), "UK 123");
}

TEST(Upgrade, FromOnePointZeroPointTwoRunsOnlyTheLaterEntries) {
    TempHome home;
    FileSystem::CreateDirectories(home.DataFolder());
    DatabaseBuilder::CreateAtVersion(home.DatabasePath(), "1.0.2");
    // Sheep the keeper made cattle stay cattle: the 1.0.1 entry must not run again.
    DatabaseBuilder::Run(home.DatabasePath(), "INSERT INTO Animals (TagNumber, Species) VALUES ('A', 1)");
    ASSERT_TRUE(modCommon::VersionCheck());
    modCommon::ReleaseDatabase();
    // The row made before the upgrade reads DamID and SireID as 0 once the later entries add those
    // columns, and its Species of 1 is untouched.
    EXPECT_EQ(Scalar(home.DatabasePath(), "SELECT Species || ',' || DamID || ',' || SireID FROM Animals"), "1,0,0");
    EXPECT_EQ(Scalar(home.DatabasePath(), "SELECT ItemData FROM KelvoData WHERE ItemName='Version'"), "1.0.4");
    EXPECT_EQ(ErrorLog(home), "");
}

// A database made before the grid's indexes were part of the template gets them once.
TEST(Upgrade, AtTheNewestVersionOnlyMissingQueryIndexesAreWritten) {
    TempHome home;
    FileSystem::CreateDirectories(home.DataFolder());
    const std::string path = home.DatabasePath();
    DatabaseBuilder::CreateAtVersion(path, "1.0.4");
    // Drops two indexes the template has and adds one under another name, so the file is at the
    // newest version but lacks indexes.
    DatabaseBuilder::Run(path,
                         "DROP INDEX LocationLinkAnimalLocation; DROP INDEX LocationLinkDate; "
                         "CREATE INDEX LocationLinkAnimalDate ON LocationLink (AnimalID, EventDate)");
    ASSERT_TRUE(modCommon::VersionCheck());
    modCommon::ReleaseDatabase();
    // Both dropped indexes are back, and LocationLinkAnimalDate, which matches LIKE
    // 'LocationLink%', is missing from the list, so the check removed it as well as adding the
    // missing ones.
    EXPECT_EQ(Scalar(path,
                     "SELECT group_concat(name) FROM (SELECT name FROM sqlite_master WHERE type='index' AND "
                     "(name LIKE 'LocationLink%' OR name LIKE 'AnimalsSpecies%') ORDER BY name)"),
              "AnimalsSpeciesTag,LocationLinkAnimalLocation,LocationLinkDate,LocationLinkLocation");
    // Compares the whole file's bytes before and after a second VersionCheck: with nothing
    // missing, the check writes nothing at all.
    std::string before = FileSystem::ReadAll(path);
    ASSERT_TRUE(modCommon::VersionCheck());
    EXPECT_EQ(FileSystem::ReadAll(path), before);
}

// A register of an earlier template had the removal location switched off where no keeper could
// reach it; one the keeper could have deleted (no longer permanent) stays as it is.
TEST(Upgrade, RemovalLocationOfAnEarlierTemplateIsSwitchedOn) {
    // Each tuple is the starting version, the Permanent flag given to location 1, and the Active
    // value expected for it afterwards. A permanent location is switched back on from either
    // version, and a non-permanent one stays off; the other two locations read 1 in every case.
    for (const auto& [version, permanent, active] :
         {std::tuple{"1.0.4", 1, "1"}, std::tuple{"1.0.2", 1, "1"}, std::tuple{"1.0.4", 0, "0"}}) {
        // A new TempHome on each pass, so every case starts from its own folder.
        TempHome home;
        FileSystem::CreateDirectories(home.DataFolder());
        DatabaseBuilder::CreateAtVersion(home.DatabasePath(), version);
        DatabaseBuilder::Run(home.DatabasePath(), "UPDATE Locations SET Active=0, Permanent=" +
                                                      std::to_string(permanent) + " WHERE LocationID=1");
        ASSERT_TRUE(modCommon::VersionCheck());
        modCommon::ReleaseDatabase();
        EXPECT_EQ(Scalar(home.DatabasePath(), "SELECT group_concat(Active) FROM Locations"),
                  std::string(active) + ",1,1")
            << version << " " << permanent;
    }
}

TEST(Upgrade, NewerVersionIsRefusedAndKept) {
    TempHome home;
    ScriptedPrompts prompts;
    FileSystem::CreateDirectories(home.DataFolder());
    DatabaseBuilder::CreateAtVersion(home.DatabasePath(), "2.0.0");
    home.SetMachineSetting("Flavour", "Full");
    prompts.Answer(Prompts::OK);
    // Main runs the whole start; the mismatch is shown and answered with OK.
    modCommon::Main("");
    EXPECT_EQ(prompts.shown().at(0).title, "Version Mismatch");
    EXPECT_EQ(prompts.shown().at(0).style, Prompts::Exclamation);
    // The message lines are joined with \r\n, and the program version is read from ProgramVersion
    // rather than written out.
    EXPECT_EQ(prompts.LastText(),
              "Your database is not the correct version for this program.\r\nDatabase version: 2.0.0\r\n"
              "Program version: " +
                  modCommon::ProgramVersion() + "\r\nPlease contact support to resolve this problem.");
    modCommon::ReleaseDatabase();
    // The file keeps its 2.0.0 stamp: a newer database is neither downgraded nor rewritten.
    EXPECT_EQ(Scalar(home.DatabasePath(), "SELECT ItemData FROM KelvoData WHERE ItemName='Version'"), "2.0.0");
}

TEST(Upgrade, MissingVersionRowTakesTheDamagedFileRoad) {
    TempHome home;
    ScriptedPrompts prompts;
    FileSystem::CreateDirectories(home.DataFolder());
    DatabaseBuilder::CreateAtVersion(home.DatabasePath(), "1.0.4");
    DatabaseBuilder::Run(home.DatabasePath(), "DELETE FROM KelvoData");
    home.SetMachineSetting("Flavour", "Full");
    prompts.Answer(Prompts::No);
    bool speciesShown = false;
    // Registers a first start-up window that records whether it ran. Main ends during the database
    // check, so it must never run.
    modCommon::RegisterStartupWindows({[&] { speciesShown = true; }, {}, {}});
    // Answering No to the damaged-file question ends the program by throwing Program::Ended out of
    // Main.
    EXPECT_THROW(modCommon::Main(""), Program::Ended);
    // Cleared again so the hook does not reach later tests.
    modCommon::RegisterStartupWindows({});
    EXPECT_FALSE(speciesShown);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].title, "Cannot Open Your Database");
    EXPECT_NE(prompts.LastText().find("The connection error is: The database holds no version."), std::string::npos);
}

TEST(Upgrade, FailingEntryIsRolledBackAndStampedOnlyToTheLastWholeEntry) {
    TempHome home;
    ScriptedPrompts prompts;
    FileSystem::CreateDirectories(home.DataFolder());
    DatabaseBuilder::CreateAtVersion(home.DatabasePath(), "1.0.2");
    // A table the 1.0.3 entry creates is already there: that entry cannot complete.
    DatabaseBuilder::Run(home.DatabasePath(), "CREATE TABLE Treatments (X INTEGER)");
    prompts.Answer(Prompts::OK);
    // VersionCheck returns false after showing the error, and the message names the statement that
    // failed.
    EXPECT_FALSE(modCommon::VersionCheck());
    EXPECT_NE(prompts.LastText().find("Execute - Using CREATE TABLE Treatments"), std::string::npos);
    modCommon::ReleaseDatabase();
    // The stamp stays at 1.0.2 and none of the 1.0.3 entry's columns remain, so the entry was
    // rolled back as a whole; SQLTable is absent as well.
    EXPECT_EQ(Scalar(home.DatabasePath(), "SELECT ItemData FROM KelvoData WHERE ItemName='Version'"), "1.0.2");
    EXPECT_FALSE(HasColumn(home.DatabasePath(), "Animals", "DamID"));
    EXPECT_FALSE(HasColumn(home.DatabasePath(), "Animals", "TaggingDate"));
    EXPECT_EQ(Scalar(home.DatabasePath(), "SELECT count(*) FROM sqlite_master WHERE name='SQLTable'"), "0");
}

// A register edited by hand may hold what an entry adds, or lack what it drops: such a statement is
// passed over, with the statements that would fill what was there, and the rest runs and stamps.
TEST(Upgrade, AChangeAlreadyThereIsPassedOverAndTheKeepersValuesStay) {
    TempHome home;
    ScriptedPrompts nothingShown;
    FileSystem::CreateDirectories(home.DataFolder());
    const std::string db = home.DatabasePath();
    DatabaseBuilder::CreateAtVersion(db, "1.0.3");
    // First case: a 1.0.3 file that already has TaggingDate. The statement that adds it is passed
    // over, and the file is still stamped 1.0.4.
    DatabaseBuilder::Run(db, "ALTER TABLE Animals ADD COLUMN TaggingDate TEXT");
    ASSERT_TRUE(modCommon::VersionCheck());
    modCommon::ReleaseDatabase();
    EXPECT_EQ(Scalar(db, "SELECT ItemData FROM KelvoData WHERE ItemName='Version'"), "1.0.4");

    // Second case: a fresh 1.0.2 file is built under another name and renamed over the first, so
    // the same path is reused.
    DatabaseBuilder::CreateAtVersion(db + "2", "1.0.2");
    FileSystem::Rename(db + "2", db);
    // DamID is already there with a value of 7 on one row, Treatments already exists, and
    // ExportToHH and HHPrograms are already gone, so each statement that meets one of these
    // changes is passed over.
    DatabaseBuilder::Run(db,
                         "ALTER TABLE Animals ADD COLUMN DamID INTEGER; INSERT INTO Animals (TagNumber, DamID) VALUES "
                         "('UK0123456 00001', 7); CREATE TABLE Treatments (TreatmentID INTEGER PRIMARY KEY "
                         "AUTOINCREMENT, EventDate TEXT, MedicineName TEXT, Amount REAL, Unit TEXT, TreatedBy TEXT, "
                         "Reason TEXT); ALTER TABLE Locations DROP COLUMN ExportToHH; DROP TABLE HHPrograms");
    ASSERT_TRUE(modCommon::VersionCheck());
    modCommon::ReleaseDatabase();
    EXPECT_EQ(Scalar(db, "SELECT ItemData FROM KelvoData WHERE ItemName='Version'"), "1.0.4");
    // SireID is added and reads 0, while DamID keeps 7, because the statements that would fill
    // DamID were passed over along with its ADD COLUMN.
    EXPECT_EQ(Scalar(db, "SELECT DamID || '/' || SireID FROM Animals"), "7/0") << "the dam stays";
    // The rest of the entries still ran: SQLTable and the location types match a fresh start.
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM SQLTable"), "31");
    EXPECT_EQ(Scalar(db, "SELECT group_concat(LocationID || '=' || LocationType) FROM Locations"), "1=-4,2=-1,3=0");
    // No prompt at all: the statements passed over are not reported as errors.
    EXPECT_TRUE(nothingShown.shown().empty());
}
