/*
 * Drives the RVBS backup and restore window against a fake service and checks what reaches the
 * service, what the keeper is told and what stays in the data folder. BackupWindowTest starts the
 * fake, points the program's endpoint setting at it and marks the live database, so each test can
 * tell which data is loaded afterwards. Tests open the window, queue prompt answers, then call
 * click handlers directly and inspect the fake's recorded requests, prompts and folder listings.
 * KilledOnlinePeer repeats a backup or restore in a separate process and kills it at each recorded
 * point, then checks that the next start finds a whole database.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "backup/cUnzip.h"
#include "backup/cZip.h"
#include "backup/frmRVBSBackupRestore.h"
#include "backup/modRVBS.h"
#include "core/clsDatabase.h"
#include "core/modCommon.h"
#include "fixtures/DatabaseBuilder.h"
#include "fixtures/FileSizeLimit.h"
#include "fixtures/PeerProcess.h"
#include "fixtures/RawZip.h"
#include "fixtures/WindowChecks.h"
#include "fixtures/WindowTest.h"
#include "platform/Connection.h"
#include "platform/DateTime.h"
#include "platform/FileSystem.h"
#include "platform/Program.h"
#include "platform/Text.h"
#include "sim/FakeRVBS.h"

namespace {

// Lists the entries directly in `folder` by file name, sorted so that comparisons with expected
// vectors do not depend on directory order; std::filesystem throws if the folder cannot be read.
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Fixture shared by every test here: a running fake service with one account, a signed-in window
// factory, and a scratch folder for building zips outside the data folder, whose contents many
// tests compare exactly.
class BackupWindowTest : public WindowTest {
protected:
    std::unique_ptr<FakeRVBS> fake;
    // Under the home root rather than the data folder, so zips built here never appear in
    // FolderNames(home.DataFolder()).
    std::string scratch = FileSystem::MakeTempFolder(home.root());

    void SetUp() override {
        // A fresh fake per test, so recorded requests and stored backups start empty.
        fake = std::make_unique<FakeRVBS>(modRVBS::ServiceNamespace());
        fake->Start();
        // The apostrophe in the password must survive storage: the backup test reads the stored
        // value back and expects it unchanged.
        fake->SetAccount("jo", "pa'ss");
        // Every request the window makes goes to the fake through this endpoint setting.
        home.SetMachineSetting(modRVBS::EndpointSetting, fake->Endpoint());
        ASSERT_TRUE(modCommon::Database().DatabaseAvailable());
        ASSERT_TRUE(modCommon::VersionCheck());
        // Backups are stored under this GUID, which is what fake->BackupData("G-LIVE") later looks
        // up.
        modCommon::SetKelvoData("DataSourceGUID", "G-LIVE");
        // Tests read Marker after a restore: "live" means the data present before the restore is
        // still in place.
        modCommon::SetKelvoData("Marker", "live");
    }

    // The window as the keeper meets it: shown, signed in.
    std::unique_ptr<frmRVBSBackupRestore> Open(bool restoring, const std::string& user = "jo",
                                               const std::string& password = "pa'ss") {
        // SetForRestore is called before show, so the window is already in backup or restore mode
        // when it first appears.
        auto w = std::make_unique<frmRVBSBackupRestore>();
        w->SetForRestore(restoring);
        w->show();
        w->txbUserName->setText(QString::fromStdString(user));
        w->txbPassword->setText(QString::fromStdString(password));
        return w;
    }

    // A zip holding a copy of the template database marked as the restored one, and
    // whatever else a test adds to it.
    std::string RestorableZip(const std::string& marker = "restored", const std::string& version = "") {
        // Each call gets its own folder, so two zips built in one test never share a Kelvo.mdb.
        std::string folder = FileSystem::MakeTempFolder(scratch);
        std::string db = folder + "/Kelvo.mdb";
        FileSystem::Copy(home.ProgramFolder() + "/Kelvo.mdb", db);
        {
            // The connection's scope ends here, before the file is zipped.
            Connection c;
            c.Open(db);
            c.Execute("INSERT INTO KelvoData (ItemName, ItemData) VALUES ('Marker','" + marker + "')");
            // With an empty version the copy keeps the template's version row.
            if (!version.empty()) c.Execute("UPDATE KelvoData SET ItemData='" + version + "' WHERE ItemName='Version'");
        }
        return Zipped(db, folder + "/Kelvo.zip");
    }
    // The bytes of a zip made at `path` with `file` alone in it.
    static std::string Zipped(const std::string& file, const std::string& path) {
        cZip zip;
        zip.SetZipFile(path);
        zip.AddFileSpec(file);
        zip.Zip();
        // A failed zip marks the test failed; callers that build several zips check HasFailure
        // before going on.
        EXPECT_TRUE(zip.Success());
        return FileSystem::ReadAll(path);
    }

    std::string ErrorLog() const {
        const std::string log = home.DataFolder() + "/KelvoErrorLog.txt";
        // A missing log reads as empty, so find() on it returns npos rather than throwing.
        return FileSystem::Exists(log) ? FileSystem::ReadAll(log) : "";
    }

    void ChooseBackup(frmRVBSBackupRestore& w, int row) {
        // Selects the row, then calls the click handler the way a mouse click would.
        w.lstBackups->setCurrentRow(row);
        w.lstBackups_Click();
    }
};

TEST_F(BackupWindowTest, PieceRule) {
    // The expected pairs pin the piece size: 12345 bytes gives 123, a hundredth rounded down; 10
    // and 20 million both give 100000; 99 gives 99.
    for (const auto& [size, piece] : {std::pair{12345, 123}, {20000000, 100000}, {10000000, 100000}, {99, 99}})
        EXPECT_EQ(frmRVBSBackupRestore::BackupPieceSize(size), piece) << size;
}

TEST_F(BackupWindowTest, BackupSendsASnapshotInNumberedPiecesAndRemembersTheSignIn) {
    // A pinned clock keeps Today() in the expected description the same as the one the window
    // used.
    DateTime::PinClock({2024, 6, 1, 10, 0, 0});
    modCommon::SetKelvoData("HoldingNumber", "12/345/6789");
    // Enough rows to make the zip larger than a hundred pieces' worth of bytes.
    for (int i = 0; i < 400; ++i)
        modCommon::Database().Execute("INSERT INTO KelvoData (ItemName, ItemData) VALUES ('Row" + std::to_string(i) +
                                      "','" + modCommon::CreateGUIDString() + "')");
    // Four hundred GUID rows make the zip big enough that the test can expect at least a hundred
    // pieces.
    auto w = Open(false);
    EXPECT_EQ(w->windowTitle().toStdString(), "Backing up to the RVBS");
    EXPECT_EQ(w->txbPassword->echoMode(), QLineEdit::Password);
    // Queues the answer for the next prompt; the queue is consumed in the order prompts appear.
    prompts.Answer(Prompts::OK);
    w->cmdContinue_Click();
    ASSERT_EQ(prompts.Messages(), (std::vector<std::string>{"Data backed up OK"}));
    EXPECT_EQ(prompts.shown().back().title, "Backup Status");

    auto stored = fake->BackupData("G-LIVE");
    ASSERT_TRUE(stored);
    long long length = static_cast<long long>(stored->size());
    // The test works out the piece size from the stored length using the same rule as the window.
    long long piece = frmRVBSBackupRestore::BackupPieceSize(length);
    auto requests = fake->Requests();
    // The request count is the length divided by the piece size, rounded up: 12345 bytes in pieces
    // of 123 makes 100 full pieces plus 45 bytes, so 101 requests.
    ASSERT_EQ(static_cast<long long>(requests.size()), length / piece + (length % piece ? 1 : 0));
    EXPECT_GE(requests.size(), 100u);
    // Every piece but the last must be exactly one piece long; only the last may be shorter.
    for (std::size_t i = 0; i + 1 < requests.size(); ++i)
        ASSERT_EQ(static_cast<long long>(requests[i].chunk.size()), piece) << i;
    EXPECT_EQ(requests[0].fields.at("DataSourceDescription"),
              "Backup for holding 12/345/6789 (" + DateTime::Today().ToUserText() + ")");
    // The first request announces the total, which must match the number actually sent.
    EXPECT_EQ(requests[0].fields.at("TotalMessages"), std::to_string(requests.size()));

    // The backup is a zip of the database under its own name, and it opens.
    FileSystem::WriteAll(scratch + "/got.zip", *stored);
    // Reads the stored bytes back as a zip, which must hold a single Kelvo.mdb that opens as a
    // usable database.
    cUnzip unzip;
    unzip.SetZipFile(scratch + "/got.zip");
    unzip.Directory();
    ASSERT_EQ(unzip.FileCount(), 1);
    EXPECT_EQ(unzip.Filename(1), "Kelvo.mdb");
    unzip.SetUnzipFolder(scratch);
    ASSERT_TRUE(unzip.Unzip());
    EXPECT_TRUE(clsDatabase::IsUsableDatabase(scratch + "/Kelvo.mdb"));

    EXPECT_EQ(modCommon::GetKelvoData("RVBSUserName"), "jo");
    EXPECT_EQ(modCommon::UnscrambleText(modCommon::GetKelvoData("RVBSPassword")), "pa'ss");
    // Only the live database may remain, so the zip and the snapshot copy were both removed after
    // sending.
    EXPECT_EQ(FolderNames(home.DataFolder()), std::vector<std::string>{"Kelvo.mdb"})
        << "neither the zip nor the snapshot stays behind";

    // A new window, never filled in, must show the sign-in the backup stored.
    auto again = std::make_unique<frmRVBSBackupRestore>();
    again->show();
    EXPECT_EQ(again->txbUserName->text().toStdString(), "jo");
    EXPECT_EQ(again->txbPassword->text().toStdString(), "pa'ss");
}

TEST_F(BackupWindowTest, BackupStopsAtTheFirstFailingPieceAndWithoutSignIn) {
    // An empty password is refused before any request is made, and the sign-in frame stays on
    // screen.
    auto empty = Open(false, "jo", "");
    prompts.Answer(Prompts::OK);
    empty->cmdContinue_Click();
    EXPECT_EQ(prompts.LastText(), "You must fill in both the user name and the password");
    EXPECT_EQ(prompts.shown().back().title, "Fill in User Name and Password");
    EXPECT_EQ(fake->Requests().size(), 0u);
    EXPECT_TRUE(empty->fraAuthenticate->isVisible());

    // Without a holding number the description falls back to "Backup (" plus the date.
    modCommon::Database().Execute("DELETE FROM KelvoData WHERE ItemName='HoldingNumber'");
    // The third BackupData message fails with the service's text; exactly three requests were
    // recorded, so nothing after the failing piece was sent.
    fake->FailOn({"BackupData", 3, FakeRVBS::Failure::Status, 0, "Quota exceeded"});
    auto w = Open(false);
    prompts.Answer(Prompts::OK);
    w->cmdContinue_Click();
    EXPECT_EQ(prompts.LastText(), "Quota exceeded");
    auto requests = fake->Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].fields.at("DataSourceDescription"), "Backup (" + DateTime::Today().ToUserText() + ")");
    // The zip is removed even though the send failed.
    EXPECT_FALSE(FileSystem::Exists(home.DataFolder() + "/Kelvo.zip"));
}

// A disk without room for the copy to be zipped: nothing is sent and no scratch stays.
TEST_F(BackupWindowTest, ABackupThatMeetsAFullDiskSendsNothingAndLeavesNoScratch) {
    // Two megabytes of animals, after the settings' pages: the sign-in is stored below the limit.
    modCommon::Database().Execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO Animals (TagNumber) SELECT hex(randomblob(500)) FROM n");
    // The inserted rows add about two megabytes, so a one-megabyte file limit stops the zip while
    // the sign-in can still be stored.
    auto w = Open(false);
    prompts.Answer(Prompts::OK);
    {
        // The limit is held only inside this block, so the checks after it run without it.
        FileSizeLimit full(1 << 20);
        w->cmdContinue_Click();
    }
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{"Failed while compressing your database - data not backed up"}));
    EXPECT_EQ(prompts.shown().back().title, "Backup Status");
    EXPECT_EQ(fake->Requests().size(), 0u);
    EXPECT_EQ(FolderNames(home.DataFolder()), std::vector<std::string>{"Kelvo.mdb"}) << "no snapshot stays behind";
    // The window closes after the failure message.
    EXPECT_FALSE(w->isVisible());
}

// Damage that came from outside while the window was open, in each of the ways a disk or another
// program's crash leaves it: nothing is zipped or sent, and the keeper reads why, once.
class DamagedOnlineBackup : public BackupWindowTest, public ::testing::WithParamInterface<int> {};

// Each parameter selects one kind of damage in IsSentNowhere: 0 an interior cell of Animals, 1 a
// leaf page of LocationLink, 2 an index page.
INSTANTIATE_TEST_SUITE_P(InteriorCellLeafBytesIndexPage, DamagedOnlineBackup, ::testing::Values(0, 1, 2));

TEST_P(DamagedOnlineBackup, IsSentNowhere) {
    DatabaseBuilder::AddFlock(modCommon::Database().GetConnection(), 3000);
    // The whole-database check must be sound first, so the damage found later is only what the
    // test adds next.
    ASSERT_EQ(modCommon::Database().WaitForWholeCheck(), WholeCheck::Answer::Sound);
    const std::string live = home.DatabasePath();
    if (GetParam() == 0) DatabaseBuilder::DropInteriorCell(live, "Animals");
    if (GetParam() == 1) DatabaseBuilder::ScrambleLeafPage(live, "LocationLink");
    if (GetParam() == 2) DatabaseBuilder::ZeroIndexPage(live, "LocationLinkAnimalLocation");
    auto w = Open(false);
    // With No queued, the click ends the program, which surfaces here as Program::Ended.
    prompts.Answer(Prompts::No);
    EXPECT_THROW(w->cmdContinue_Click(), Program::Ended);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    // rfind with position 0 returns 0 only when the message begins with this text, which names the
    // damaged file.
    EXPECT_EQ(prompts.LastText().rfind(
                  "Your data has not been sent to the RVBS, as your Kelvo database is damaged:\r\n" + live + "\r\n", 0),
              0u);
    EXPECT_EQ(fake->Requests().size(), 0u);
    // The error log is the only file added; no zip or snapshot remains.
    EXPECT_EQ(FolderNames(home.DataFolder()), (std::vector<std::string>{"Kelvo.mdb", "KelvoErrorLog.txt"}));
    w->close();
}

// The list leaves out empty backups but keeps their numbers. Sign-in and list show their texts
// whole; from the keyboard Tab reaches every control, Enter after the password signs in, Escape
// leaves.
TEST_F(BackupWindowTest, ListLeavesOutEmptyBackupsAndEveryStepShowsItsTextsWholeAndWorksFromTheKeyboard) {
    // The UK locale gives day-first dates, so 2 January shows as 02/01/2024.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    fake->AddBackup({"G-A", "First", "2024-01-02T03:04:05", "aaaa"});
    // A backup with no data; it must not appear in the list.
    fake->AddBackup({"G-B", "Empty", "2024-02-03T04:05:06", "", "0"});
    fake->AddBackup(
        {"G-C", "Backup for holding 12/345/6789 of the whole flock (10 Dec 2026)", "2024-03-04T05:06:07", "cccc"});
    auto w = Open(true);
    EXPECT_EQ(w->windowTitle().toStdString(), "Restoring from the RVBS");
    // CutTexts and NotReachedByTab return the controls that fail their check, so empty vectors
    // mean every text shows whole and Tab reaches every control.
    EXPECT_EQ(CutTexts(*w), std::vector<std::string>{});
    EXPECT_EQ(NotReachedByTab(*w), std::vector<std::string>{});
    // Enter in the password box signs in and fills the list without any prompt.
    QTest::keyClick(w->txbPassword, Qt::Key_Return);
    EXPECT_EQ(CutTexts(*w), std::vector<std::string>{});
    EXPECT_TRUE(prompts.Messages().empty());
    // Three rows: the quit entry, First and the long G-C entry, with the empty backup left out.
    ASSERT_EQ(w->lstBackups->count(), 3);
    EXPECT_EQ(w->lstBackups->item(0)->text().toStdString(), "Quit now - do not restore any data");
    // The quit entry carries -1, which no backup number can be.
    EXPECT_EQ(w->lstBackups->item(0)->data(Qt::UserRole).toInt(), -1);
    EXPECT_EQ(w->lstBackups->item(1)->text().toStdString(), "First     02/01/2024 03:04:05");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));  // a short date of two-digit years
    frmRVBSBackupRestore other;
    // ListBackups takes the service's reply as CRLF-separated fields, checked here under a US
    // locale.
    other.ListBackups("Other\r\n2024-01-02T13:14:15\r\n4\r\nG-O");
    // Only the first 22 characters are compared, so the rest of the time format does not matter.
    EXPECT_EQ(other.lstBackups->item(0)->text().toStdString().substr(0, 22), "Other     1/2/2024 1:1");
    QLocale::setDefault(QLocale::system());
    // G-C keeps its number 2 even though the empty backup before it is not listed.
    EXPECT_EQ(w->lstBackups->item(2)->data(Qt::UserRole).toInt(), 2);
    EXPECT_TRUE(w->fraRestoreList->isVisible());

    // The first entry quits without touching anything.
    std::string before = FileSystem::ReadAll(home.DatabasePath());
    // Row 0 is the quit entry: no RestoreData request is made and the live file stays byte for
    // byte the same.
    ChooseBackup(*w, 0);
    EXPECT_EQ(fake->CountOf("RestoreData"), 0);
    EXPECT_TRUE(FileSystem::ReadAll(home.DatabasePath()) == before) << "the live file is unchanged";
    EXPECT_FALSE(w->isVisible());
    auto again = Open(false);
    // Escape in the user name box closes the window.
    QTest::keyClick(again->txbUserName, Qt::Key_Escape);
    EXPECT_FALSE(again->isVisible());
}

TEST_F(BackupWindowTest, ListFailuresAreShownAndTheWindowCloses) {
    // The fake has no backups, so signing in for a restore reports that, under the "Restore List"
    // title, and closes.
    auto none = Open(true);
    prompts.Answer(Prompts::OK);
    none->cmdContinue_Click();
    EXPECT_EQ(prompts.LastText(),
              "Failed to get the list of your backups from the RVBS:\r\n"
              "The RVBS has no backups of your data");
    EXPECT_EQ(prompts.shown().back().title, "Restore List");
    EXPECT_FALSE(none->isVisible());

    // An empty HTTP 503 reply to the list request is shown as a failure to respond with the status
    // text.
    fake->FailOn({"RestoreDataSourceList", 0, FakeRVBS::Failure::HttpEmpty, 503});
    auto w = Open(true);
    prompts.Answer(Prompts::OK);
    w->cmdContinue_Click();
    EXPECT_EQ(prompts.LastText(),
              "Failed to get the list of your backups from the RVBS:\r\n"
              "The RVBS failed to respond...Error 503 - Service Unavailable");
}

// The file's identity: the restore writes into the live file, which stays where it is.
ino_t Inode(const std::string& path) {
    struct stat st {};
    // A path that cannot be stat'ed returns 0, which would then differ from the live file's inode.
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The restore asks first, No being the default; it keeps the data it replaces in a copy of its
// own, which the message names.
TEST_F(BackupWindowTest, RestoreReplacesTheLiveDatabaseWithTheChosenBackup) {
    std::string templateBefore = FileSystem::ReadAll(home.ProgramFolder() + "/Kelvo.mdb");
    // Kept to show later that the restore wrote into the same file rather than putting a new one
    // in its place.
    const ino_t live = Inode(home.DatabasePath());
    fake->AddBackup({"G-OLD", "Older", "2024-01-02T03:04:05", RestorableZip("older")});
    fake->AddBackup({"G-NEW", "Newer", "2024-02-02T03:04:05", RestorableZip("restored")});
    auto w = Open(true);
    w->cmdContinue_Click();
    // The first confirmation is answered No, which must leave the list open and request nothing.
    prompts.Answer(Prompts::No);
    // Row 2 is Newer, after the quit entry and Older.
    ChooseBackup(*w, 2);
    EXPECT_EQ(prompts.shown().back().title + "/" + std::to_string(prompts.shown().back().style),
              "Restore from the RVBS?/292");
    const std::string date = DateTime{2024, 2, 2, 3, 4, 5}.ToGeneralText(DateTime::Year::Full);
    EXPECT_EQ(prompts.LastText(), "Do you want to restore your backup of " + date +
                                      "?\r\nIt replaces the data you have now, which is kept first in " +
                                      home.DataFolder() + ", under the date and time of the restore.");
    EXPECT_TRUE(w->fraRestoreList->isVisible()) << "No leaves the list for another choice";
    EXPECT_EQ(fake->CountOf("RestoreData"), 0);

    // With the clock pinned, the name of the kept copy is known: "Kelvo before restore 2024-06-01
    // 10.00.00.mdb".
    DateTime::PinClock({2024, 6, 1, 10, 0, 0});
    // Yes confirms the restore, and OK dismisses the success message.
    prompts.Answer(Prompts::Yes).Answer(Prompts::OK);
    ChooseBackup(*w, 2);
    const std::string kept = home.DataFolder() + "/Kelvo before restore 2024-06-01 10.00.00.mdb";
    EXPECT_EQ(prompts.LastText(),
              "Your data has been successfully restored\r\nThe data it replaced is kept in " + kept);
    EXPECT_EQ(prompts.shown().back().title, "Data Restored OK");
    w->lstBackups_Click();  // the second half of a double click
    // Still exactly 100 RestoreData requests after the extra click, so it did not start a second
    // restore.
    EXPECT_EQ(fake->CountOf("RestoreData"), 100);
    EXPECT_EQ(fake->Requests().back().fields.at("RestoreDataSourceGUID"), "G-NEW");

    ASSERT_TRUE(modCommon::Database().DatabaseAvailable());
    EXPECT_EQ(modCommon::GetKelvoData("Marker"), "restored");
    // The template in the program folder is compared with its bytes from before, so the restore
    // never wrote it.
    EXPECT_TRUE(FileSystem::ReadAll(home.ProgramFolder() + "/Kelvo.mdb") == templateBefore)
        << "the shipped template is never written";
    EXPECT_EQ(FolderNames(home.DataFolder()),
              (std::vector<std::string>{"Kelvo before restore 2024-06-01 10.00.00.mdb", "Kelvo.mdb", "Kelvo.zip"}));
    // Same inode as before: the restore wrote into the existing live file.
    EXPECT_EQ(Inode(home.DatabasePath()), live);
    // The kept copy holds the marker from before the restore.
    EXPECT_EQ(DatabaseBuilder::Scalar(kept, "SELECT ItemData FROM KelvoData WHERE ItemName='Marker'"), "live")
        << "the data of the moment before is kept";
    EXPECT_FALSE(w->isVisible());
}

// A restore that cannot keep the data it would replace restores nothing.
TEST_F(BackupWindowTest, RestoreThatCannotKeepThePresentDataLeavesIt) {
    fake->AddBackup({"G-NEW", "Newer", "2024-02-02T03:04:05", RestorableZip()});
    // About a thousand 500-byte rows make the live file large enough that half its size leaves
    // room for the download but not for a full copy.
    modCommon::Database().Execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
        "INSERT INTO Animals (TagNumber) SELECT hex(randomblob(500)) FROM n");
    const std::string before = FileSystem::ReadAll(home.DatabasePath());
    DateTime::PinClock({2024, 6, 1, 10, 0, 0});
    auto w = Open(true);
    w->cmdContinue_Click();
    prompts.Answer(Prompts::Yes).Answer(Prompts::OK);
    {
        // Half the live file's size in bytes.
        FileSizeLimit full(before.size() / 2);  // room for the download, not for a copy of the data
        ChooseBackup(*w, 1);
    }
    EXPECT_EQ(
        prompts.LastText().rfind("Your data has not been restored, as the data you have now could not be "
                                 "copied to " +
                                     home.DataFolder() + "/Kelvo before restore 2024-06-01 10.00.00.mdb first:\r\n",
                                 0),
        0u)
        << prompts.LastText();
    EXPECT_EQ(prompts.shown().back().title, "Data Not Restored");
    EXPECT_EQ(modCommon::GetKelvoData("Marker"), "live");
    EXPECT_TRUE(FileSystem::ReadAll(home.DatabasePath()) == before);
    // No partial kept copy remains after the failed copy.
    EXPECT_TRUE(home.KeptCopies().empty());
}

TEST_F(BackupWindowTest, FailureAtPiece37LeavesTheLiveDatabaseAndNoZip) {
    fake->AddBackup({"G-NEW", "Newer", "2024-02-02T03:04:05", RestorableZip()});
    // The 37th RestoreData message fails, so the count stops at 37 and the live data is untouched.
    fake->FailOn({"RestoreData", 37, FakeRVBS::Failure::Status, 0, "Backup is being archived"});
    std::string before = FileSystem::ReadAll(home.DatabasePath());
    auto w = Open(true);
    w->cmdContinue_Click();
    prompts.Answer(Prompts::Yes).Answer(Prompts::OK);
    ChooseBackup(*w, 1);
    EXPECT_EQ(prompts.LastText(), "Unable to restore your data:\r\nBackup is being archived");
    EXPECT_EQ(prompts.shown().back().title, "Restore Failed");
    EXPECT_EQ(fake->CountOf("RestoreData"), 37);
    EXPECT_TRUE(FileSystem::ReadAll(home.DatabasePath()) == before) << "the live file is unchanged";
    EXPECT_EQ(modCommon::GetKelvoData("Marker"), "live");
    // No zip is left, since the download never completed.
    EXPECT_EQ(FolderNames(home.DataFolder()), std::vector<std::string>{"Kelvo.mdb"});
}

// A download that is no database of ours keeps the live one; one the unzip or the gateway
// refuses says why, in the message and in the error log.
TEST_F(BackupWindowTest, ADownloadThatIsNoUsableDatabaseKeepsThePreviousOneAndARefusedOneSaysWhy) {
    std::string folder = FileSystem::MakeTempFolder(scratch);
    // Plain text under the database's name, to be zipped as a backup that is not a database.
    FileSystem::WriteAll(folder + "/Kelvo.mdb", "this is not a database");
    // A raw zip whose one entry names a path above the extraction folder.
    RawZip::Write(folder + "/outside.zip", {{"../Kelvo.mdb", "x"}});
    // One entry of 2 << 20 bytes (2097152), larger than the one-megabyte limit set during each
    // restore.
    RawZip::Write(folder + "/big.zip", {{"Kelvo.mdb", std::string(2 << 20, 'a')}});
    const std::string noNotes = FileSystem::MakeTempFolder(scratch) + "/Kelvo.mdb";
    FileSystem::Copy(home.ProgramFolder() + "/Kelvo.mdb", noNotes);
    // A copy of the template without its Notes table, which the program should refuse.
    DatabaseBuilder::Run(noNotes, "DROP TABLE Notes");
    const std::string zip = home.DataFolder() + "/Kelvo.zip";
    const std::string notExtracted = "Your data could not be extracted from the data received from the RVBS",
                      refused = "The database in the backup received from the RVBS was refused: ";
    // Each case pairs a download with the message prefix and the reason expected in both the
    // prompt and the error log.
    const struct {
        std::string what, data, message, reason;
    } downloads[] = {
        {"not a zip", std::string(5000, 'z'), notExtracted + ":\r\n",
         "Cannot open the archive " + zip + ": Not a zip archive"},
        {"a zip of a text file", Zipped(folder + "/Kelvo.mdb", folder + "/text.zip"), refused,
         "file is not a database"},
        {"tables the program does not know", Zipped(noNotes, folder + "/notes.zip"), refused,
         "The database has no table Notes."},
        {"a name outside the folder", FileSystem::ReadAll(folder + "/outside.zip"), notExtracted + ":\r\n",
         "Refusing to extract the archive: the entry \"../Kelvo.mdb\" would be written outside the folder"},
        {"more than the disk holds", FileSystem::ReadAll(folder + "/big.zip"), notExtracted + ":\r\n",
         "Cannot extract Kelvo.mdb: the disk is full"},
    };
    // Stops here if any Zipped call above failed, since the cases would then test the wrong bytes.
    ASSERT_FALSE(HasFailure());
    for (const auto& [what, data, message, reason] : downloads) {
        SCOPED_TRACE(what);
        // Backups pile up across cases, so the one just added is always the last row of the list.
        fake->AddBackup({"G-" + what, what, "2024-02-02T03:04:05", data});
        auto w = Open(true);
        w->cmdContinue_Click();
        prompts.Answer(Prompts::Yes).Answer(Prompts::OK);
        {
            // The limit is held only inside this block; the rest of the case runs without it.
            FileSizeLimit disk(1 << 20);  // room for the download alone
            ChooseBackup(*w, w->lstBackups->count() - 1);
        }
        EXPECT_EQ(prompts.LastText(),
                  message + reason + (message == refused ? "\r\nYour data has not been changed." : ""));
        EXPECT_EQ(prompts.shown().back().title, "Data Not Restored");
        ASSERT_TRUE(modCommon::Database().DatabaseAvailable());
        EXPECT_EQ(modCommon::GetKelvoData("Marker"), "live");
        EXPECT_TRUE(home.KeptCopies().empty());
        auto names = FolderNames(home.DataFolder());
        // The log is left out here because its content is checked on its own below.
        std::erase(names, "KelvoErrorLog.txt");
        EXPECT_EQ(names, (std::vector<std::string>{"Kelvo.mdb", "Kelvo.zip"})) << "no extraction folder stays";
        EXPECT_NE(ErrorLog().find(reason), std::string::npos) << "the reason is logged";
    }
}

// A restore larger than the disk stops at the first piece that does not fit, and says the disk is
// full; the live data stays, and no part of the download.
TEST_F(BackupWindowTest, ARestoreThatDoesNotFitStopsAtTheFirstPieceAndSaysTheDiskIsFull) {
    // A one-megabyte backup of 'z' bytes, which is not a zip.
    fake->AddBackup({"G-BIG", "Big", "2024-02-02T03:04:05", std::string(1 << 20, 'z')});
    const std::string before = FileSystem::ReadAll(home.DatabasePath());
    auto w = Open(true);
    w->cmdContinue_Click();
    prompts.Answer(Prompts::Yes).Answer(Prompts::OK);
    {
        // The download comes in 100 pieces of 10485 bytes: after 19 pieces 199215 bytes fit, the
        // 20th brings it to 209700, past the limit, so exactly 20 requests are made.
        FileSizeLimit full(200000);  // passed by the 20th of 100 pieces of 10 kB
        ChooseBackup(*w, 1);
    }
    EXPECT_EQ(prompts.LastText(),
              "Unable to restore your data: the disk is full, and the backup received from the RVBS does not fit in " +
                  home.DataFolder() + ".\r\nYour data has not been changed.");
    EXPECT_EQ(prompts.shown().back().title, "Restore Failed");
    EXPECT_EQ(fake->CountOf("RestoreData"), 20);
    EXPECT_TRUE(FileSystem::ReadAll(home.DatabasePath()) == before);
    // Only the log is added; no partial download remains.
    EXPECT_EQ(FolderNames(home.DataFolder()), (std::vector<std::string>{"Kelvo.mdb", "KelvoErrorLog.txt"}));
    EXPECT_NE(ErrorLog().find("in procedure FetchRestoreZip"), std::string::npos);
}

// The download is a database of ours that this program cannot bring up to date: its version
// is unknown, or its upgrade fails once it is in. The keeper sees the same "Version Mismatch"
// as a local restore shows, the live data stays, and the program ends.
TEST_F(BackupWindowTest, ARestoredFileThatCannotBeBroughtUpToDateKeepsTheLiveDataAndShowsTheMismatch) {
    std::string folder = FileSystem::MakeTempFolder(scratch);
    // A register of the first version whose upgrade cannot create its table of countries.
    DatabaseBuilder::CreateAtVersion(folder + "/Kelvo.mdb", "1.0.0");
    DatabaseBuilder::Run(folder + "/Kelvo.mdb",
                         "CREATE TABLE Countries (X INTEGER); "
                         "INSERT INTO KelvoData (ItemName, ItemData) VALUES ('Marker','hollow')");
    // The file must pass IsUsableDatabase, so the failure comes from the upgrade and not from an
    // earlier refusal.
    ASSERT_TRUE(clsDatabase::IsUsableDatabase(folder + "/Kelvo.mdb"));
    fake->AddBackup(
        {"G-HOLLOW", "Hollow", "2024-02-02T03:04:05", Zipped(folder + "/Kelvo.mdb", folder + "/Kelvo.zip")});
    ASSERT_FALSE(HasFailure());
    // A version 2.0.0 database, which this program does not know.
    fake->AddBackup({"G-NEWER", "Newer", "2024-02-02T03:04:05", RestorableZip("newer", "2.0.0")});

    std::vector<std::string> atEnd;  // what the data folder holds as the program ends
    // The end handler records the data folder at the moment the program ends, then throws so the
    // test can catch the end.
    Program::SetEndHandler([&] {
        atEnd = FolderNames(home.DataFolder());
        throw Program::Ended{};
    });
    // Row 1 is the 1.0.0 backup and row 2 the 2.0.0 one, matching the order they were added.
    for (const auto& [row, version] : {std::pair{1, "1.0.0"}, std::pair{2, "2.0.0"}}) {
        SCOPED_TRACE(version);
        auto w = Open(true);
        w->cmdContinue_Click();
        // AcceptAllOK answers every further OK, since a failing upgrade shows an error of its own
        // before the mismatch.
        prompts.Answer(Prompts::Yes).AcceptAllOK();  // a failing upgrade reports its own error first
        EXPECT_THROW(ChooseBackup(*w, row), Program::Ended);
        // The folder at the end matches the folder now, so nothing was cleaned up after the
        // program ended.
        EXPECT_EQ(atEnd, FolderNames(home.DataFolder())) << "the scratch goes before the program ends";
        EXPECT_EQ(prompts.shown().back().title, "Version Mismatch");
        EXPECT_EQ(prompts.LastText(),
                  "Your database is not the correct version for this program.\r\n"
                  "Database version: " +
                      std::string(version) +
                      "\r\nProgram version: 1.0.4\r\n"
                      "Please contact support to resolve this problem.");
        ASSERT_TRUE(modCommon::Database().DatabaseAvailable());
        EXPECT_EQ(modCommon::GetKelvoData("Marker"), "live");
        auto names = FolderNames(home.DataFolder());
        names.erase(std::remove(names.begin(), names.end(), "KelvoErrorLog.txt"), names.end());
        // An empty name stands in when no copy was kept, so the comparison fails rather than
        // indexing an empty list.
        EXPECT_EQ(names,
                  (std::vector<std::string>{home.KeptCopies().empty() ? "" : FileSystem::FileName(home.KeptCopies()[0]),
                                            "Kelvo.mdb", "Kelvo.zip"}));
        // Exactly one kept copy after each of the two runs.
        EXPECT_EQ(home.KeptCopies().size(), 1u) << "the copy the first restore made stays";
    }
}

// What one window backs up, the other brings back, byte for byte inside the zip.
TEST_F(BackupWindowTest, ABackupComesBackThroughTheRestore) {
    modCommon::SetKelvoData("Marker", "backed up");
    auto up = Open(false);
    prompts.Answer(Prompts::OK);
    // The round trip begins with a backup whose Marker is "backed up".
    up->cmdContinue_Click();
    ASSERT_EQ(prompts.LastText(), "Data backed up OK");
    auto stored = fake->BackupData("G-LIVE");
    ASSERT_TRUE(stored);
    std::size_t pieces = fake->Requests().size();
    // A piece count that is a multiple of 100 could hide an error, because the restore always uses
    // a hundred pieces.
    EXPECT_NE(pieces % 100, 0u) << "the restore's hundred pieces are cut differently from the backup's";

    modCommon::SetKelvoData("Marker", "changed since");
    auto down = Open(true);
    down->cmdContinue_Click();
    // Two rows: the quit entry and the backup just sent.
    ASSERT_EQ(down->lstBackups->count(), 2);
    prompts.Answer(Prompts::Yes).Answer(Prompts::OK);
    ChooseBackup(*down, 1);
    ASSERT_EQ(prompts.LastText().rfind("Your data has been successfully restored\r\n", 0), 0u);
    // The downloaded zip must equal, byte for byte, what the backup stored with the service.
    EXPECT_TRUE(FileSystem::ReadAll(home.DataFolder() + "/Kelvo.zip") == *stored);
    EXPECT_EQ(modCommon::GetKelvoData("Marker"), "backed up");
}

TEST_F(BackupWindowTest, GatewayThatCannotOpenTheDatabaseOffersTheOnlineRestore) {
    fake->AddBackup({"G-NEW", "Newer", "2024-02-02T03:04:05", RestorableZip("from start-up")});
    // The database is released so its file can be overwritten with garbage.
    modCommon::ReleaseDatabase();
    FileSystem::WriteAll(home.DatabasePath(), "damaged beyond use");
    RegisterBackupWindow();

    // Four answers are queued for the prompts shown in order while the database is opened and then
    // restored.
    prompts.Answer(Prompts::Yes).Answer(Prompts::No).Answer(Prompts::Yes).Answer(Prompts::OK);
    bool driven = false;
    // Making the gateway meets the damaged file and shows the window.
    RunModal<frmRVBSBackupRestore>([] { modCommon::Database(); },
                                   [&](frmRVBSBackupRestore& w) {
                                       EXPECT_TRUE(w.isVisible());
                                       EXPECT_EQ(w.windowTitle().toStdString(), "Restoring from the RVBS");
                                       // The sign-in box starts empty here.
                                       EXPECT_TRUE(w.txbUserName->text().isEmpty());
                                       w.txbUserName->setText("jo");
                                       w.txbPassword->setText("pa'ss");
                                       w.cmdContinue_Click();
                                       ChooseBackup(w, 1);
                                       driven = true;
                                   });
    ASSERT_TRUE(modCommon::Database().DatabaseAvailable());
    EXPECT_TRUE(driven);
    // The damaged file is kept as one copy, byte for byte, beside the restored database.
    ASSERT_EQ(home.KeptCopies().size(), 1u);
    EXPECT_EQ(prompts.LastText(),
              "Your data has been successfully restored\r\nThe data it replaced is kept in " + home.KeptCopies()[0]);
    EXPECT_EQ(modCommon::GetKelvoData("Marker"), "from start-up");
    EXPECT_EQ(FileSystem::ReadAll(home.KeptCopies()[0]), "damaged beyond use");
    // Passes nullptr to RegisterOnlineRestore, so the registration does not outlast this test.
    clsDatabase::RegisterOnlineRestore(nullptr);
}

// ---- Killed at any point ---------------------------------------------------------------------

// Another copy of the program backs up or restores through its window, and is killed: before a
// file operation spread over its run, or when the service gets a request. The next start leaves a
// whole database with its committed rows, and no scratch in the data folder.
class KilledOnlinePeer : public BackupWindowTest {
protected:
    // pristine holds the starting database, restored before each kill; operations receives the
    // file operations that one whole run records.
    const std::string pristine = home.root() + "/pristine.mdb", operations = home.root() + "/operations.txt";
    struct KillPoint {
        long fileOperation;  // 0: at the service's request of this message number (-1: the last)
        long messageNo;
    };

    // `arguments` start the peer; `operation` is the service operation whose messages can trigger
    // a kill; `check` runs against the database the next start finds.
    void KillAtEveryPoint(const std::vector<std::string>& arguments, const std::string& operation,
                          const std::function<void()>& check) {
        // The pristine copy is taken before the database is released so the peer can open the
        // file.
        FileSystem::Copy(home.DatabasePath(), pristine);
        modCommon::ReleaseDatabase();
        // An uninterrupted run records its file operations, which become the kill points below; it
        // must exit with 0.
        PeerProcess whole(arguments, {"KELVO_PEER_OPERATIONS=" + operations}, OnlinePeer);
        ASSERT_EQ(whole.Wait(), 0);
        // The two request points: the first message and the last.
        std::vector<KillPoint> points = {{0, 1}, {0, -1}};
        // Each point taken from the recorded operations becomes a file-operation kill with no
        // message number.
        for (long point : KillPointsOf(operations, 6)) points.push_back({point, 0});
        for (const auto& [fileOperation, messageNo] : points) {
            SCOPED_TRACE("killed at " + std::to_string(fileOperation) + "/" + std::to_string(messageNo));
            // Leftovers from the previous kill are removed so each run starts from the pristine
            // state alone.
            for (const char* left : {"Kelvo.zip", "Kelvo.mdb-journal"})
                FileSystem::Remove(home.DataFolder() + "/" + left);
            for (const auto& kept : home.KeptCopies()) FileSystem::Remove(kept);
            FileSystem::Copy(pristine, home.DatabasePath());
            PeerProcess peer(arguments, {"KELVO_PEER_KILL_AT=" + std::to_string(fileOperation)}, OnlinePeer);
            // Kills the peer when it sends the chosen message of `operation`; -1 is resolved to
            // the message numbered as TotalMessages, the last one.
            fake->OnRequest([&, pid = peer.Pid()](FakeRVBS::Request request) {
                const std::string at = messageNo < 0 ? request.fields["TotalMessages"] : std::to_string(messageNo);
                if (request.operation == operation && request.fields["MessageNo"] == at) kill(pid, SIGKILL);
            });
            const int status = peer.Wait();
            // The callback is cleared so it cannot fire on requests made after this run.
            fake->OnRequest(nullptr);
            // The peer must have died by SIGKILL; a normal exit would mean the kill point was
            // never reached.
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            ASSERT_TRUE(modCommon::Database().DatabaseAvailable());
            EXPECT_EQ(DatabaseBuilder::Scalar(home.DatabasePath(), "PRAGMA integrity_check"), "ok");
            // Only these names and kept copies may be left in the data folder after a kill.
            const std::set<std::string> lasting = {"Kelvo.mdb", "Kelvo.mdb-journal", "Kelvo.zip", "KelvoErrorLog.txt"};
            for (const auto& name : FolderNames(home.DataFolder()))
                EXPECT_TRUE(lasting.count(name) || name.rfind("Kelvo before restore ", 0) == 0) << name;
            check();
            modCommon::ReleaseDatabase();
        }
    }
};

TEST_F(KilledOnlinePeer, ABackupKilledAnywhereLeavesTheDatabaseAndNoScratch) {
    KillAtEveryPoint({"backup", home.ProgramFolder(), "jo", "pa'ss"}, "BackupData", [] {
        EXPECT_EQ(modCommon::GetKelvoData("Marker"), "live");
        // value_or("jo") accepts either no stored user name or the whole one, never a partial
        // value.
        EXPECT_EQ(modCommon::FindKelvoData("RVBSUserName").value_or("jo"), "jo") << "stored whole or not at all";
    });
}

TEST_F(KilledOnlinePeer, ARestoreKilledAnywhereLeavesTheOldOrTheNewDatabaseAndNoScratch) {
    const std::string zip = RestorableZip("restored");
    fake->AddBackup({"G-NEW", "Newer", "2024-02-02T03:04:05", zip});
    // A row present only in the old data, used to tell the old data whole from a mixed state.
    modCommon::SetKelvoData("RVBSUserName", "jo");  // a row of the old data
    std::set<std::string> seen;
    KillAtEveryPoint({"restore", home.ProgramFolder(), "jo", "pa'ss", "1"}, "RestoreData", [&] {
        const std::string marker = modCommon::GetKelvoData("Marker");
        // Each kill must leave either the restored data or the old data together with its own row.
        EXPECT_TRUE(marker == "restored" || (marker == "live" && modCommon::GetKelvoData("RVBSUserName") == "jo"));
        seen.insert(marker);
        const std::string kept = home.DataFolder() + "/Kelvo.zip";
        // A zip left behind must hold the whole download, never part of it.
        EXPECT_TRUE(!FileSystem::Exists(kept) || FileSystem::ReadAll(kept) == zip) << "only a whole download stays";
    });
    // Both markers were seen, so some kills came before the restored data was in and some after.
    EXPECT_EQ(seen.size(), 2u) << "runs were killed before and after the restored data was in";
}

}  // namespace
