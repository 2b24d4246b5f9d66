/*
 * Tests the database gateway, clsDatabase, reached through modCommon. The tests cover how it
 * reports failing statements, counts and writes rows, runs transactions, backs up, restores and
 * compacts, and how it opens files that are locked, read-only, foreign, empty or damaged. The
 * Gateway fixture starts each test with a VersionCheck in its own TempHome, so Db() is a current
 * database; the GatewayStart tests and DamagedRegister prepare the file first and let the first
 * modCommon::Database() call open it. ScriptedPrompts gives answers in order and records each
 * prompt's title, style and text, which the tests compare exactly. Files are read back as bytes to
 * show that nothing was written.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <QCoreApplication>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "core/clsDatabase.h"
#include "core/modCommon.h"
#include "core/modSchema.h"
#include "fixtures/DatabaseBuilder.h"
#include "fixtures/PeerProcess.h"
#include "fixtures/RestrictedFile.h"
#include "fixtures/ScriptedPrompts.h"
#include "fixtures/TempHome.h"
#include "platform/FileSystem.h"
#include "platform/Program.h"
#include "platform/Text.h"

using DatabaseBuilder::Scalar;

namespace {

class Gateway : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(modCommon::VersionCheck()); }
    static clsDatabase& Db() { return modCommon::Database(); }
    static std::string Text(const std::string& sql) {
        Recordset rs = Db().OpenRecordset(sql);
        return rs.Eof() ? "<none>" : rs.Field(0).ToStringOr("<null>");
    }
    // A database of this program elsewhere, with one animal.
    std::string MakeBackupFile(const std::string& tag, const std::string& version = "1.0.4") {
        std::string path = home.root() + "/backup-" + tag + ".mdb";
        DatabaseBuilder::CreateAtVersion(path, version);
        // The tag is pasted into the SQL text, so it must hold no quote; the tags passed here hold
        // none.
        DatabaseBuilder::Run(path, "INSERT INTO Animals (TagNumber) VALUES ('" + tag + "')");
        return path;
    }
    std::string ErrorLog() const {
        // Gives an empty string when no log file exists yet.
        std::string path = home.DataFolder() + "/KelvoErrorLog.txt";
        return FileSystem::Exists(path) ? FileSystem::ReadAll(path) : "";
    }
    TempHome home;
};

}  // namespace

TEST_F(Gateway, FailingStatementsAreLoggedWithTheirSqlAndTheCallerCarriesOn) {
    ScriptedPrompts prompts;
    // Two OK answers, one for each error dialog: the failing Execute and the failing OpenRecordset
    // each show one.
    prompts.Answer(Prompts::OK).Answer(Prompts::OK);
    // Execute returns 0 rows on failure instead of throwing, so the caller goes on to its next
    // statement.
    EXPECT_EQ(Db().Execute("UPDATE NoSuchTable SET X=1"), 0);
    Recordset rs = Db().OpenRecordset("SELECT Nothing FROM Animals");
    // A failed OpenRecordset gives a recordset that is not open rather than an exception.
    EXPECT_FALSE(rs.IsOpen());
    ASSERT_EQ(prompts.Messages().size(), 2u);
    EXPECT_EQ(prompts.shown()[0].title, "Application Error");
    EXPECT_EQ(prompts.shown()[0].style, Prompts::Critical);
    EXPECT_EQ(prompts.Messages()[0],
              "An error occurred in procedure Execute - Using UPDATE NoSuchTable SET X=1 in clsDatabase\r\n"
              "The error was 'no such table: NoSuchTable' (Error number -2147467259)");
    // The log holds both failures in the same wording, each starting with a tab and ending with
    // \r\n.
    std::string log = ErrorLog();
    EXPECT_NE(log.find("\tno such table: NoSuchTable (Error number -2147467259) in procedure Execute - Using "
                       "UPDATE NoSuchTable SET X=1 in clsDatabase\r\n"),
              std::string::npos);
    EXPECT_NE(log.find("in procedure OpenRecordset - Using SELECT Nothing FROM Animals in clsDatabase\r\n"),
              std::string::npos);
}

TEST_F(Gateway, ExecuteCountsRowsAndRecordsetsWriteBackWithNewKeys) {
    // Execute returns the number of rows changed: two from a two-row insert.
    EXPECT_EQ(Db().Execute("INSERT INTO Animals (TagNumber) VALUES ('A'), ('B')"), 2);
    // WHERE 1=0 gives an empty recordset that still has the table's columns, so AddNew can add a
    // row to it.
    Recordset rs = Db().OpenRecordset("SELECT * FROM Animals WHERE 1=0");
    rs.AddNew();
    // The quote in O'Neill goes through the recordset rather than into SQL text, and it is read
    // back unchanged.
    rs.SetField("TagNumber", "O'Neill");
    rs.Update();
    // After Update the new key is read back from the recordset; A and B were inserted first, so
    // the new id is above 2.
    long id = static_cast<long>(rs["AnimalID"].ToLong());
    EXPECT_GT(id, 2);
    EXPECT_EQ(Text("SELECT TagNumber FROM Animals WHERE AnimalID=" + std::to_string(id)), "O'Neill");
    Recordset edit = Db().OpenRecordset("SELECT AnimalID, TagNumber FROM Animals ORDER BY AnimalID");
    // Find matches 'b' to the row tagged B, which is then changed to C, so the match ignores case.
    ASSERT_TRUE(edit.Find("TagNumber='b'"));
    edit.SetField("TagNumber", "C");
    edit.Update();
    // MoveFirst goes to A, the lowest AnimalID, so Delete removes A and leaves C and O'Neill.
    edit.MoveFirst();
    edit.Delete();
    EXPECT_EQ(Text("SELECT group_concat(TagNumber) FROM Animals"), "C,O'Neill");
}

TEST_F(Gateway, TransactionsCommitRollBackAndIgnoreOtherCodes) {
    // Codes as this test uses them: 0 begins, 1 commits, 2 rolls back, and any other code is
    // ignored.
    Db().Transaction(0);
    Db().Execute("INSERT INTO Animals (TagNumber) VALUES ('kept')");
    Db().Transaction(1);
    Db().Transaction(0);
    Db().Execute("INSERT INTO Animals (TagNumber) VALUES ('dropped')");
    Db().Transaction(3);  // does nothing: the transaction is still open
    Db().Transaction(2);
    // Only the committed row stays: the rollback removes 'dropped' even though code 3 came
    // between.
    EXPECT_EQ(Text("SELECT group_concat(TagNumber) FROM Animals"), "kept");
}

TEST_F(Gateway, BackupIsACompactedCopyAndNeverTheLiveFile) {
    Db().Execute("INSERT INTO Animals (TagNumber) VALUES ('UK 1')");
    std::string target = home.root() + "/copy.mdb";
    // A file already at the target path is overwritten by the backup.
    FileSystem::WriteAll(target, "old backup");
    ASSERT_TRUE(Db().Backup(target));
    EXPECT_EQ(Scalar(target, "SELECT TagNumber FROM Animals"), "UK 1");
    // No temporary file with a "tmp" suffix stays beside the target.
    EXPECT_FALSE(FileSystem::Exists(target + "tmp"));

    // The live file's name spelled in upper case in the data folder is refused, and no file is
    // created there.
    std::string upper = home.DataFolder() + "/KELVO.MDB";
    EXPECT_FALSE(Db().Backup(upper));
    EXPECT_FALSE(FileSystem::Exists(upper));
    // Another spelling of the same file (a link) is refused as well.
    std::string link = home.root() + "/link.mdb";
    ASSERT_EQ(symlink(home.DatabasePath().c_str(), link.c_str()), 0);
    EXPECT_FALSE(Db().Backup(link));
    // After the refused backups the live data is unchanged.
    EXPECT_EQ(Text("SELECT TagNumber FROM Animals"), "UK 1");
}

TEST_F(Gateway, RestoreRefusesFilesThatAreNotSoundDatabasesOfThisProgram) {
    Db().Execute("INSERT INTO Animals (TagNumber) VALUES ('live')");
    std::string text = home.root() + "/notes.mdb";
    FileSystem::WriteAll(text, "this is not a database\r\n");
    // Restore returns 1 for a refused file; a restore that is carried out returns 0, as the later
    // tests show.
    EXPECT_EQ(Db().Restore(text), 1);
    std::string foreign = home.root() + "/foreign.mdb";
    {
        // A sound SQLite file whose only table is not one of the program's; the block closes the
        // connection before the restore reads the file.
        Connection other;
        other.Open(foreign, true);
        other.Execute("CREATE TABLE Stock (Item TEXT)");
    }
    EXPECT_EQ(Db().Restore(foreign), 1);
    std::string damaged = MakeBackupFile("damaged");
    // The header is whole and the damage lies past the first page, so only a check of the whole
    // file finds it.
    DatabaseBuilder::DamagePastFirstPage(damaged);
    EXPECT_EQ(Db().Restore(damaged), 1);
    // After three refusals the live database is still open and still holds its row.
    EXPECT_TRUE(Db().DatabaseAvailable());
    EXPECT_EQ(Text("SELECT TagNumber FROM Animals"), "live");
}

TEST_F(Gateway, RestoreOfAnUnknownVersionShowsTheMismatchAndKeepsTheLiveData) {
    Db().Execute("INSERT INTO Animals (TagNumber) VALUES ('live')");
    std::string newer = MakeBackupFile("newer", "2.0.0");
    ScriptedPrompts prompts;
    prompts.Answer(Prompts::OK);
    // A backup from a newer version shows the mismatch and, after OK, ends the program by throwing
    // Program::Ended.
    EXPECT_THROW(Db().Restore(newer), Program::Ended);
    EXPECT_EQ(prompts.shown().at(0).title, "Version Mismatch");
    EXPECT_EQ(prompts.shown()[0].text,
              "Your database is not the correct version for this program.\r\nDatabase version: 2.0.0\r\n"
              "Program version: 1.0.4\r\nPlease contact support to resolve this problem.");
    // The live row is still readable: the refused file wrote nothing into the live database.
    EXPECT_EQ(Text("SELECT TagNumber FROM Animals"), "live");
}

// The backup is written into the live file itself: another connection to it (another copy of
// the program) reads the restored data, the file keeps its own mode, and the backup is only
// read, whatever its mode or name (the restore once used ".restoring" beside the live file).
TEST_F(Gateway, RestoreWritesTheBackupIntoTheLiveFileAndOnlyReadsTheBackup) {
    Db().Execute("INSERT INTO Animals (TagNumber) VALUES ('live')");
    // A second connection opened before the restore; it must see the restored rows without
    // reopening.
    Connection other;
    other.Open(home.DatabasePath());
    // The inode and mode are recorded now, to show later that the same file was written in place.
    struct stat live {};
    ASSERT_EQ(stat(home.DatabasePath().c_str(), &live), 0);
    std::string backup = MakeBackupFile("restored", "1.0.2");
    // The backup is made read-only, so any write to it would fail; its bytes are kept for
    // comparison.
    ASSERT_EQ(chmod(backup.c_str(), 0444), 0);
    std::string backupBytes = FileSystem::ReadAll(backup);

    EXPECT_EQ(Db().Restore(backup), 0);
    EXPECT_EQ(Text("SELECT TagNumber FROM Animals"), "restored");
    // The backup was at 1.0.2 but the restored file reads 1.0.4, so the restore upgrades what it
    // brings in.
    EXPECT_EQ(Text("SELECT ItemData FROM KelvoData WHERE ItemName='Version'"), "1.0.4");
    EXPECT_EQ(other.Query("SELECT TagNumber FROM Animals").Field(0).ToString(), "restored");
    struct stat restored {};
    ASSERT_EQ(stat(home.DatabasePath().c_str(), &restored), 0);
    EXPECT_EQ(restored.st_ino, live.st_ino);
    EXPECT_EQ(restored.st_mode, live.st_mode);
    // A write after the restore succeeds, so the gateway's connection is still usable.
    EXPECT_EQ(Db().Execute("INSERT INTO Animals (TagNumber) VALUES ('after')"), 1);
    EXPECT_TRUE(FileSystem::ReadAll(backup) == backupBytes);
    // None of these scratch or journal names stays beside the live file.
    for (const char* leftover : {".bak.partial", ".bak.partial-journal", "-journal"})
        EXPECT_FALSE(FileSystem::Exists(home.DatabasePath() + leftover)) << leftover;

    // A backup kept beside the live file under a ".restoring" name is restored like any other and
    // left byte for byte as it was.
    std::string beside = home.DatabasePath() + ".restoring";
    FileSystem::Copy(MakeBackupFile("beside"), beside);
    std::string besideBytes = FileSystem::ReadAll(beside);
    EXPECT_EQ(Db().Restore(beside), 0);
    EXPECT_EQ(Text("SELECT group_concat(TagNumber) FROM Animals"), "beside");
    EXPECT_TRUE(FileSystem::Exists(beside) && FileSystem::ReadAll(beside) == besideBytes);
}

// Compaction works inside the file: another connection that has it open keeps its file and
// sees the compacted content; one in the middle of reading makes the release leave the file
// alone this time, which is logged and not shown.
TEST_F(Gateway, ReleaseCompactsInPlaceUnlessAnotherProgramIsReadingTheFile) {
    // Inserts 200 rows of 1000 hex characters each (500 random bytes in hex) and deletes them all,
    // leaving free pages for the release to compact.
    auto fillAndEmpty = [] {
        Db().Execute("CREATE TABLE IF NOT EXISTS Filler (X TEXT)");
        for (int i = 0; i < 200; ++i) Db().Execute("INSERT INTO Filler VALUES (hex(randomblob(500)))");
        Db().Execute("DELETE FROM Filler");
    };
    fillAndEmpty();
    long long before = FileSystem::Size(home.DatabasePath());
    Connection other;
    other.Open(home.DatabasePath());
    struct stat opened {};
    ASSERT_EQ(stat(home.DatabasePath().c_str(), &opened), 0);
    // ReleaseDatabase compacts as it closes, and the size must fall below half of what it was.
    modCommon::ReleaseDatabase();
    EXPECT_LT(FileSystem::Size(home.DatabasePath()), before / 2);
    struct stat compacted {};
    ASSERT_EQ(stat(home.DatabasePath().c_str(), &compacted), 0);
    EXPECT_EQ(compacted.st_ino, opened.st_ino) << "the file is never replaced";
    EXPECT_EQ(other.Query("SELECT ItemData FROM KelvoData WHERE ItemName='Version'").Field(0).ToString(), "1.0.4");
    // No separate compacted copy is made in the data folder.
    EXPECT_FALSE(FileSystem::Exists(home.DataFolder() + "/CompactedKelvo.mdb"));

    // ShortTimeOuts with "0.2" shortens the waits for the second case, in which a reader holds the
    // file.
    ShortTimeOuts shortWaits("0.2");
    fillAndEmpty();
    // The other connection begins a transaction and reads, so it holds a read lock through the
    // whole release.
    other.Begin();
    other.Query("SELECT count(*) FROM Animals");
    // The file's bytes, taken while the reader holds it, to show that the release changes nothing.
    std::string held = FileSystem::ReadAll(home.DatabasePath());
    ScriptedPrompts nothingShown;
    const auto start = std::chrono::steady_clock::now();
    modCommon::ReleaseDatabase();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(Program::ScaledMs(2500)))
        << "the end waits a moment for the reader, not a keeper's busy time-out";
    // The reader lets go only after the release has returned.
    other.Rollback();
    EXPECT_TRUE(FileSystem::ReadAll(home.DatabasePath()) == held);
    // The lock failure is written to the log under Class_Terminate.
    EXPECT_NE(
        ErrorLog().find("database is locked (Error number -2147467259) in procedure Class_Terminate in clsDatabase"),
        std::string::npos);
}

// Another program holding the file locked: retry or quit, no restore offered, nothing written.
TEST(GatewayStart, AFileLockedByAnotherProgramIsInUseNotDamaged) {
    TempHome home;
    ASSERT_TRUE(modCommon::VersionCheck());
    modCommon::ReleaseDatabase();
    const std::string bytes = FileSystem::ReadAll(home.DatabasePath());
    // Short waits while the other process holds the file.
    ShortTimeOuts shortWaits;
    // The peer holds the file locked while the pointer lives; the reset further on ends that.
    auto locked = std::make_unique<LockingPeer>(home.DatabasePath(), home.root());
    ScriptedPrompts prompts;
    // Retry brings the question back while the lock still holds; Cancel then ends the program.
    prompts.Answer(Prompts::Retry).Answer(Prompts::Cancel);
    EXPECT_THROW(modCommon::Database(), Program::Ended);
    ASSERT_EQ(prompts.shown().size(), 2u);
    // Two prompts were shown, one for each answer, and the second is the one checked.
    EXPECT_EQ(prompts.shown()[1].title + "/" + std::to_string(prompts.shown()[1].style), "Database In Use/53");
    EXPECT_EQ(prompts.LastText(),
              "Your Kelvo database is in use by another program, so it cannot be opened now.\r\n"
              "Close the other program and choose Retry, or choose Cancel to quit.");
    locked.reset();
    // The bytes equal those from before: the refused open wrote nothing to the file.
    EXPECT_TRUE(FileSystem::ReadAll(home.DatabasePath()) == bytes);
    // With the lock gone, the next call opens the file.
    EXPECT_TRUE(modCommon::Database().DatabaseAvailable());
}

// A file that can be read but not written (its own mode, its folder, a header asking for a newer
// writer) is told at open, with its path: retry or quit, no restore offered, nothing written.
TEST(GatewayStart, AFileThatCannotBeWrittenIsToldAtOpenNotWriteByWrite) {
    TempHome home;
    ASSERT_TRUE(modCommon::VersionCheck());
    modCommon::ReleaseDatabase();
    const std::string path = home.DatabasePath(), bytes = FileSystem::ReadAll(path);
    // Writes one byte at offset 18 of the file, which in SQLite's file header is the write
    // version; with 3 there SQLite opens the file read-only. Writing 1 puts back the value the
    // file had, as the byte comparison further on confirms.
    auto writer = [&](char version) { std::fstream(path, std::ios::in | std::ios::out).seekp(18).put(version); };
    // Three ways a file can be read but not written: its own mode, its folder's mode while the
    // file itself stays writable, and the header byte, for which the lambda returns an empty
    // pointer.
    const std::function<std::unique_ptr<RestrictedFile>()> cases[] = {
        [&] { return std::make_unique<RestrictedFile>(path, 0444); },
        [&] {
            chmod(path.c_str(), 0666);  // the file takes writes, its folder no journal
            return std::make_unique<RestrictedFile>(home.DataFolder(), 0555);
        },
        [&] {
            writer(3);
            return std::unique_ptr<RestrictedFile>();
        },
    };
    for (const auto& restrict : cases) {
        ScriptedPrompts prompts;
        prompts.Answer(Prompts::Retry).Answer(Prompts::Cancel);
        // The restriction is made inside the statement that EXPECT_THROW checks, so the object
        // lasts only until the throw leaves that statement.
        EXPECT_THROW(auto restricted = restrict(); modCommon::Database(), Program::Ended);
        // The header byte is put back on every pass, so the next case and the last open start from
        // the original file.
        writer(1);
        ASSERT_EQ(prompts.shown().size(), 2u);
        EXPECT_EQ(prompts.shown()[1].title + "/" + std::to_string(prompts.shown()[1].style),
                  "Database Cannot Be Written/53");
        // The second line of the message is the file's path.
        EXPECT_EQ(Split(prompts.LastText(), "\r\n").at(1), path);
        EXPECT_TRUE(FileSystem::ReadAll(path) == bytes);
    }
    // After all three cases, the file opens normally.
    EXPECT_TRUE(modCommon::Database().DatabaseAvailable());
}

// SQLite files with the program's tables but not its keys or columns, or no version: the damaged
// file's question comes once, with the reason, and the file stays as it was; a restore does not
// take them. Every version the program makes is taken.
TEST(GatewayStart, AForeignSchemaOrNoVersionTakesTheDamagedFileRoadAndIsNeverWritten) {
    // Each pair is a change made to a 1.0.4 file and the reason given for refusing it: a TEXT key;
    // a table copied with CREATE TABLE AS, which keeps the columns but not the INTEGER PRIMARY
    // KEY; a dropped column; and a NULL version.
    const std::pair<std::string, std::string> cases[] = {
        {"DROP TABLE Groups; CREATE TABLE Groups (GroupID TEXT PRIMARY KEY, GroupName, ExportToHH, Permanent)",
         "The key GroupID of the table Groups is not an INTEGER PRIMARY KEY."},
        {"ALTER TABLE Animals RENAME TO Old; CREATE TABLE Animals AS SELECT * FROM Old; DROP TABLE Old",
         "The key AnimalID of the table Animals is not an INTEGER PRIMARY KEY."},
        {"ALTER TABLE Animals DROP COLUMN TaggingDate", "The table Animals has no column TaggingDate."},
        {"UPDATE KelvoData SET ItemData=NULL", "The database holds no version."}};
    for (const auto& [change, reason] : cases) {
        TempHome home;
        FileSystem::CreateDirectories(home.DataFolder());
        DatabaseBuilder::CreateAtVersion(home.DatabasePath(), "1.0.4");
        DatabaseBuilder::Run(home.DatabasePath(), change);
        // The static check refuses each changed file on its own, before any start-up open.
        EXPECT_FALSE(clsDatabase::IsUsableDatabase(home.DatabasePath())) << change;
        const std::string bytes = FileSystem::ReadAll(home.DatabasePath());
        ScriptedPrompts prompts;
        prompts.Answer(Prompts::No);
        // The start-up open asks the damaged-file question once, and No ends the program.
        EXPECT_THROW(modCommon::Database(), Program::Ended);
        EXPECT_EQ(prompts.Messages().size(), 1u);
        EXPECT_NE(prompts.LastText().find("The connection error is: " + reason + "\r\n"), std::string::npos);
        // Compared byte for byte after the refusal: the file was never written.
        EXPECT_TRUE(FileSystem::ReadAll(home.DatabasePath()) == bytes) << change;
    }
    TempHome home;
    // A fresh file at each script version passes the same check, so none of the program's own
    // versions is taken for a foreign file.
    for (const auto& version : modSchema::ScriptVersions()) {
        DatabaseBuilder::CreateAtVersion(home.root() + "/" + version, version);
        EXPECT_TRUE(clsDatabase::IsUsableDatabase(home.root() + "/" + version)) << version;
    }
}

TEST(GatewayStart, UnopenableDatabaseOffersTheRestoreRoads) {
    TempHome home;
    ScriptedPrompts prompts;
    FileSystem::CreateDirectories(home.DataFolder());
    FileSystem::WriteAll(home.DatabasePath(), "garbage that is no database at all, not even close......");
    // Declining the first question ends the program at once.
    prompts.Answer(Prompts::No);
    EXPECT_THROW(modCommon::Database(), Program::Ended);
    EXPECT_EQ(prompts.shown()[0].title, "Cannot Open Your Database");
    EXPECT_EQ(prompts.shown()[0].style, Prompts::YesNo | Prompts::Question);
    // The connection error is SQLite's own text for a file with no database header.
    EXPECT_EQ(prompts.shown()[0].text,
              "A connection to your Kelvo database cannot be opened.\r\n"
              "The connection error is: file is not a database\r\n"
              "This program cannot continue without access to the Kelvo database. If you\r\n"
              "have made a backup of your database at any stage then you may be able to\r\n"
              "use this to restore your data. Would you like to try this now?");
}

// Files that are no database of this program in three ways: not SQLite's at all, empty, and
// damaged past their first page.
static void MakeUnusable(const std::string& kind, const std::string& path) {
    // Each kind is chosen by its exact name; any name not listed falls to the last branch.
    if (kind == "not a database") {
        FileSystem::WriteAll(path, "garbage that is no database at all, not even close......");
    } else if (kind == "empty") {
        FileSystem::WriteAll(path, "");
    } else if (kind == "cut") {  // a copy that stopped part way, its first pages whole
        DatabaseBuilder::CreateAtVersion(path, "1.0.4");
        DatabaseBuilder::Run(path,
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<3000) "
                             "INSERT INTO Animals (TagNumber) SELECT 'UK0123456 ' || i FROM n");
        const std::string bytes = FileSystem::ReadAll(path);
        // Cut to three quarters of its size, rounded down to whole 4096-byte pages. A 400 000-byte
        // file gives 300 000 / 4096 = 73 pages, so 299 008 bytes are kept: the first pages are
        // whole and the rest is missing.
        FileSystem::WriteAll(path, bytes.substr(0, bytes.size() * 3 / 4 / 4096 * 4096));
    } else {
        // Any other kind, "damaged" here, keeps the file's size and damages it past the first
        // page.
        DatabaseBuilder::CreateAtVersion(path, "1.0.4");
        DatabaseBuilder::DamagePastFirstPage(path);
    }
}

// An empty or damaged file "opens" (only its first page is read); it is taken for what it is,
// a file that cannot be opened, and left byte for byte as it was, through the program's end.
TEST(GatewayStart, EmptyOrDamagedFileOffersTheRestoreAndIsLeftAsItWas) {
    // Each kind, with the SQLite error text expected for it: an empty file opens but has no
    // tables, and the damaged and cut files are reported as malformed.
    const std::pair<std::string, std::string> cases[] = {{"empty", "no such table: KelvoData"},
                                                         {"damaged", "database disk image is malformed"},
                                                         {"cut", "database disk image is malformed"}};
    for (const auto& [kind, error] : cases) {
        SCOPED_TRACE(kind);
        TempHome home;
        ScriptedPrompts prompts;
        FileSystem::CreateDirectories(home.DataFolder());
        MakeUnusable(kind, home.DatabasePath());
        std::string bytes = FileSystem::ReadAll(home.DatabasePath());
        prompts.Answer(Prompts::No);
        EXPECT_THROW(modCommon::Database(), Program::Ended);
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown()[0].title, "Cannot Open Your Database");
        EXPECT_NE(prompts.shown()[0].text.find("\r\nThe connection error is: " + error + "\r\n"), std::string::npos)
            << prompts.shown()[0].text;
        // The database is released after the refusal, so the byte check also covers the closing:
        // nothing was compacted or written.
        modCommon::ReleaseDatabase();
        EXPECT_TRUE(FileSystem::ReadAll(home.DatabasePath()) == bytes);
    }
}

// A file that is no backup is refused with the reason and the choice comes again; the restore
// says where the file that would not open is kept.
TEST(GatewayStart, LocalRestoreAtStartUpWritesTheBackupIntoTheFileThatWouldNotOpen) {
    for (const char* kind : {"not a database", "empty", "damaged"}) {
        SCOPED_TRACE(kind);
        TempHome home;
        ScriptedPrompts prompts;
        FileSystem::CreateDirectories(home.DataFolder());
        MakeUnusable(kind, home.DatabasePath());
        const std::string bytes = FileSystem::ReadAll(home.DatabasePath());
        std::string backup = home.root() + "/good.mdb", notes = home.root() + "/notes.mdb";
        DatabaseBuilder::CreateAtVersion(backup, "1.0.4");
        DatabaseBuilder::Run(backup, "INSERT INTO Animals (TagNumber) VALUES ('back')");
        FileSystem::WriteAll(notes, "these are notes, not a backup, written at length to fill a page");
        // Answers in order: Yes to a restore, Yes to a local backup, the notes file, OK to its
        // refusal, then the good backup, and the OK set on the next line for the closing notice.
        prompts.Answer(Prompts::Yes).Answer(Prompts::Yes).ChooseFile(notes).Answer(Prompts::OK).ChooseFile(backup);
        prompts.Answer(Prompts::OK);
        ASSERT_TRUE(modCommon::Database().DatabaseAvailable());
        EXPECT_EQ(prompts.shown()[1].title, "Restore from Local Backup?");
        EXPECT_EQ(prompts.shown()[1].text,
                  "You can restore from a database you have backed up locally or, if you have backed\r\n"
                  "up to the RVBS, from a backup stored on the RVBS.\r\nDo you want to restore from a local backup?");
        EXPECT_EQ(prompts.shown()[2].text, "Database (*.mdb)|*.mdb");
        // The file dialog opens in the data folder.
        EXPECT_EQ(prompts.shown()[2].places, std::vector<std::string>{home.DataFolder()});
        EXPECT_EQ(prompts.shown()[3].title + "/" + std::to_string(prompts.shown()[3].style), "Not a Backup/48");
        EXPECT_EQ(prompts.shown()[3].text, "The file " + notes +
                                               " was not restored, as it is not a backup of your Kelvo data:\r\n"
                                               "file is not a database\r\nChoose another backup, or Cancel to quit.");
        // VersionCheck passes on the restored file, which holds the backup's row.
        EXPECT_TRUE(modCommon::VersionCheck());
        EXPECT_EQ(modCommon::Database().OpenRecordset("SELECT TagNumber FROM Animals").Field(0).ToString(), "back");
        // One kept copy, holding exactly the bytes of the file that would not open.
        ASSERT_EQ(home.KeptCopies().size(), 1u);
        EXPECT_TRUE(FileSystem::ReadAll(home.KeptCopies()[0]) == bytes) << "the file replaced is kept";
        EXPECT_EQ(prompts.shown().back().title, "Restored OK");
        EXPECT_EQ(prompts.LastText(),
                  "Your data was restored successfully.\r\nThe data it replaced is kept in " + home.KeptCopies()[0]);
    }
}

TEST(GatewayStart, AReadOnlyTemplateGivesAWritableDatabase) {
    TempHome home;
    // The template in the program folder is made read-only; the copy made from it must still be
    // writable by its owner.
    ASSERT_EQ(chmod((home.ProgramFolder() + "/Kelvo.mdb").c_str(), 0444), 0);
    ASSERT_TRUE(modCommon::VersionCheck());
    struct stat live {};
    ASSERT_EQ(stat(home.DatabasePath().c_str(), &live), 0);
    EXPECT_TRUE(live.st_mode & S_IWUSR);
    EXPECT_EQ(modCommon::Database().Execute("INSERT INTO Animals (TagNumber) VALUES ('new')"), 1);
    // Only the database itself is left in the data folder.
    auto files = std::filesystem::directory_iterator(home.DataFolder());
    EXPECT_EQ(std::distance(begin(files), end(files)), 1) << "no copy stays beside the database";
}

// A first start killed in the middle of copying the template leaves its copy; the next start
// removes it and makes its own.
TEST(GatewayStart, TheCopyOfAFirstStartCutShortGoesAtTheNext) {
    TempHome home;
    // The peer's file size limit of 8192 bytes kills it with SIGXFSZ while it copies the template,
    // before any database exists at the live path.
    PeerProcess cut({"compact", home.ProgramFolder()}, {"KELVO_PEER_FILE_LIMIT=8192"});
    const int status = cut.Wait();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    ASSERT_FALSE(FileSystem::Exists(home.DatabasePath()));
    ASSERT_TRUE(modCommon::VersionCheck());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home.DataFolder()))
        names.push_back(entry.path().filename());
    // After the next start only Kelvo.mdb is left: the partial copy is gone.
    EXPECT_EQ(names, std::vector<std::string>{"Kelvo.mdb"});
}

TEST(GatewayStart, CancelledFileChoiceEndsAndOnlineRoadUsesTheHook) {
    TempHome home;
    FileSystem::CreateDirectories(home.DataFolder());
    FileSystem::WriteAll(home.DatabasePath(), "garbage that is no database at all, not even close......");
    {
        ScriptedPrompts prompts;
        // Yes, Yes, then an empty file choice, which stands for a cancelled dialog and ends the
        // program.
        prompts.Answer(Prompts::Yes).Answer(Prompts::Yes).ChooseFile("");
        EXPECT_THROW(modCommon::Database(), Program::Ended);
    }
    ScriptedPrompts prompts;
    int shown = 0;
    // A hook that counts its calls; answering No to a local backup takes the online road, which
    // calls it once.
    clsDatabase::RegisterOnlineRestore([&] { ++shown; });
    prompts.Answer(Prompts::Yes).Answer(Prompts::No);
    // The hook opens nothing, so the database is still unavailable afterwards.
    EXPECT_FALSE(modCommon::Database().DatabaseAvailable());
    // Cleared so that later tests do not reach the counter.
    clsDatabase::RegisterOnlineRestore({});
    EXPECT_EQ(shown, 1);
}

// A register damaged inside, in the ways a failing disk or another program's crash leaves one: it
// opens (its edges read well), but the whole check at the start finds it; the keeper is told once,
// nothing more is written to it, no backup replaces a good one with it, and the closing leaves it
// byte for byte, where a compaction would have made its losses final.
class DamagedRegister : public ::testing::TestWithParam<int> {
protected:
    // Builds a 1.0.4 file with 3000 animals, backs it up as the good copy and closes it, then
    // damages the live file in the way the parameter picks: 0 an interior cell of Animals, 1 a
    // leaf page of LocationLink, 2 an index page.
    void SetUp() override {
        FileSystem::CreateDirectories(home.DataFolder());
        DatabaseBuilder::CreateAtVersion(home.DatabasePath(), "1.0.4");
        ASSERT_TRUE(modCommon::VersionCheck());
        DatabaseBuilder::AddFlock(modCommon::Database().GetConnection(), 3000);
        ASSERT_TRUE(modCommon::Database().Backup(good));
        goodBytes = FileSystem::ReadAll(good);
        // Released before the damage is made, so no open connection writes over it.
        modCommon::ReleaseDatabase();
        if (GetParam() == 0) DatabaseBuilder::DropInteriorCell(home.DatabasePath(), "Animals");
        if (GetParam() == 1) DatabaseBuilder::ScrambleLeafPage(home.DatabasePath(), "LocationLink");
        if (GetParam() == 2) DatabaseBuilder::ZeroIndexPage(home.DatabasePath(), "LocationLinkAnimalLocation");
        damaged = FileSystem::ReadAll(home.DatabasePath());
    }
    // The lines of the error log that tell of damage.
    long DamageLogged() const {
        const std::string path = home.DataFolder() + "/KelvoErrorLog.txt";
        // Counts matching lines rather than searching the text once, so the tests can check that
        // the damage is logged exactly once.
        long lines = 0;
        if (FileSystem::Exists(path))
            for (const std::string& line : Split(FileSystem::ReadAll(path), "\r\n"))
                lines += line.find("database disk image is malformed") != std::string::npos;
        return lines;
    }
    std::string DamageMessage(const std::string& lead) const {
        // Only the lead line differs with what met the damage; the path and the rest are the same
        // in every case.
        return lead + "\r\n" + home.DatabasePath() +
               "\r\nKelvo will write nothing more to it, so that nothing it still holds is lost.\r\n"
               "If you have made a backup of your data, locally or to the RVBS, you can restore it now;\r\n"
               "the damaged database is kept in the data folder, under the date and time of the restore.\r\n"
               "Would you like to restore your data now? If you choose No, Kelvo closes.";
    }
    TempHome home;
    const std::string good = home.root() + "/last week.mdb";
    std::string goodBytes, damaged;
};

// Each test runs three times, once for each kind of damage.
INSTANTIATE_TEST_SUITE_P(InteriorCellLeafBytesIndexPage, DamagedRegister, ::testing::Values(0, 1, 2));

// A write the keeper starts at once waits for the check, which refuses it: the file is never
// written, and what meets the damage after the keeper has been told shows nothing more.
TEST_P(DamagedRegister, TheStartsCheckStopsTheFirstWriteAndTheFileIsLeftAsItWas) {
    ScriptedPrompts prompts;
    // No to the restore question ends the program.
    prompts.Answer(Prompts::No);
    clsDatabase& db = modCommon::Database();
    ASSERT_TRUE(db.DatabaseAvailable()) << "it opens";
    // The first write waits for the whole check, which finds the damage, asks, and on No ends the
    // program by throwing.
    EXPECT_THROW(db.Execute("UPDATE KelvoData SET ItemData='x' WHERE ItemName='CountryName'"), Program::Ended);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].title, "Database Damaged");
    EXPECT_EQ(prompts.shown()[0].text, DamageMessage("Your Kelvo database is damaged:"));
    // Afterwards the check's answer stays Damaged, and later calls are refused without a further
    // prompt: Execute gives 0 rows.
    EXPECT_EQ(db.WholeCheckAnswer(), WholeCheck::Answer::Damaged);
    EXPECT_EQ(db.Execute("DELETE FROM Notes"), 0);
    // NOT INDEXED makes the read scan the table itself, so it reaches the damaged pages.
    db.OpenRecordset("SELECT count(*) FROM Animals NOT INDEXED");
    EXPECT_EQ(prompts.shown().size(), 1u) << "told once";
    EXPECT_EQ(DamageLogged(), 1);
    modCommon::ReleaseDatabase();
    EXPECT_TRUE(FileSystem::ReadAll(home.DatabasePath()) == damaged) << "nothing written, nothing compacted";
}

TEST_P(DamagedRegister, ABackupNeverReplacesAGoodOneWithIt) {
    ScriptedPrompts prompts;
    prompts.Answer(Prompts::Yes);  // the restore road comes once the event loop has its turn
    bool noRoom = false;
    // The backup is refused, and noRoom stays false because the refusal is not about space.
    EXPECT_FALSE(modCommon::Database().Backup(good, &noRoom));
    EXPECT_FALSE(noRoom);
    // The good backup's bytes are untouched, and no temporary copy or its journal is left beside
    // it.
    EXPECT_TRUE(FileSystem::ReadAll(good) == goodBytes);
    EXPECT_FALSE(FileSystem::Exists(good + "tmp") || FileSystem::Exists(good + "tmp-journal"));
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.LastText(),
              DamageMessage("Your data has not been backed up, as your Kelvo database is damaged:"));
    EXPECT_EQ(DamageLogged(), 1);
    std::string snapshot = home.root() + "/snapshot.mdb";
    // A snapshot of the damaged file throws RuntimeError and makes no file.
    EXPECT_THROW(modCommon::Database().Snapshot(snapshot), RuntimeError);
    EXPECT_FALSE(FileSystem::Exists(snapshot));
}

// The damage found while the keeper looks at the window: the restore road of a file that would not
// open, taken once the event loop has its turn; the damaged file is kept whole beside the data.
TEST_P(DamagedRegister, TheOfferBringsBackTheGoodBackupAndKeepsTheDamagedFile) {
    ScriptedPrompts prompts;
    // Answers: Yes to a restore, Yes to a local backup, the good backup, then OK to the notice
    // that it was restored.
    prompts.Answer(Prompts::Yes).Answer(Prompts::Yes).ChooseFile(good).Answer(Prompts::OK);
    modCommon::Database();
    // The offer is posted to the event loop, so events are processed for up to 20 seconds, until
    // every scripted answer has been used.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         !prompts.Done() && std::chrono::steady_clock::now() < until;)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(prompts.Done());
    EXPECT_EQ(prompts.shown()[1].title + "/" + prompts.shown()[3].title, "Restore from Local Backup?/Restored OK");
    // After the restore the gateway no longer counts itself damaged, and a full scan reads all
    // 3000 animals.
    EXPECT_FALSE(modCommon::Database().Damaged());
    EXPECT_EQ(Scalar(modCommon::Database().GetConnection(), "SELECT count(*) FROM Animals NOT INDEXED"), "3000");
    // The damaged file is kept once, byte for byte.
    ASSERT_EQ(home.KeptCopies().size(), 1u);
    EXPECT_TRUE(FileSystem::ReadAll(home.KeptCopies()[0]) == damaged);
    const std::string log = FileSystem::ReadAll(home.DataFolder() + "/KelvoErrorLog.txt");
    EXPECT_NE(log.find("\tdatabase disk image is malformed: "), std::string::npos) << log;
    // The damage is logged from the start's check under Class_Initialize, and only once.
    EXPECT_NE(log.find("in procedure Class_Initialize in clsDatabase\r\n"), std::string::npos) << log;
    EXPECT_EQ(DamageLogged(), 1);
}
