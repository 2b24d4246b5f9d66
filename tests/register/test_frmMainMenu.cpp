// The main window's menu and the windows it opens, tag search, the help pane and grid printing.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <fstream>
#include <set>
#include <tuple>

#include "core/modEID.h"
#include "core/modMainWindowServices.h"
#include "corewindows/frmSpecies.h"
#include "fixtures/EventLoopGap.h"
#include "fixtures/FileSizeLimit.h"
#include "fixtures/PeerProcess.h"
#include "fixtures/RegisterFixture.h"
#include "fixtures/ScratchHome.h"
#include "fixtures/WindowChecks.h"
#include "platform/DateTime.h"
#include "platform/FileSystem.h"
#include "widgets/BusyWindow.h"
#include "widgets/DesignGeometry.h"
#include "widgets/TabControl.h"

namespace {

// Tests of the main window's menus, with helpers to read the help pane, see grid columns and
// search by tag.
class MenuTest : public RegisterTest {
protected:
    // The print preview hook set by a test is cleared, so later tests get the normal preview.
    void TearDown() override {
        Prompts::SetPrintPreview(nullptr);
        RegisterTest::TearDown();
    }
    std::string Help() { return Form().rtbHelp->toPlainText().toStdString(); }

    // Finds the column by its header caption. A caption that no column has counts as not shown.
    bool Shown(const char* caption) {
        DataGrid& grid = *Form().grdAnimals;
        for (int column = 0; column < grid.Model().columnCount(); ++column)
            if (grid.Model().headerData(column, Qt::Horizontal).toString() == caption)
                return !grid.View().horizontalHeader()->isSectionHidden(column);
        return false;
    }
    // Types the text into the tag search box and presses Enter.
    void Search(const std::string& text) {
        Form().txbTagSearch->setText(QString::fromStdString(text));
        QTest::keyClick(Form().txbTagSearch, Qt::Key_Return);
    }
};

TEST_F(MenuTest, LocalBackupComesBackThroughTheRestoreAndABadFileIsRefused) {
    frmMain& form = Open();
    // Saved with a dot in its name, it gets the restore's ending; dialogs open at home, then where
    // it went. Saved so again, the file of that name is not replaced unasked.
    const std::string backup = Path("flock 09.12.2026.mdb");
    // The name has dots but does not end in ".mdb", and the backup adds that ending.
    prompts.ChooseFile(Path("flock 09.12.2026")).Answer(Prompts::OK);
    form.mnuBackupLocal->trigger();
    EXPECT_EQ(prompts.LastText(), "Your data was backed up successfully to " + backup);
    // The second backup is refused at the replace question, and the file dialog that follows is
    // cancelled with an empty choice. The replace question is prompt 3.
    prompts.ChooseFile(Path("flock 09.12.2026")).Answer(Prompts::No).ChooseFile("");
    form.mnuBackupLocal->trigger();
    EXPECT_EQ(prompts.shown()[3].text + "/" + std::to_string(prompts.shown()[3].style),
              backup + " already exists.\r\nDo you want to replace it?/308");

    // Two restores within a second keep two copies, each of the data it replaced, in the folder
    // the restore's dialog offers.
    DateTime::PinClock({2026, 12, 9, 14, 3, 22});
    // Animal 7 is deleted before the restores, so the first kept copy lacks it and the second,
    // taken from the restored data, has it.
    Db().Execute("DELETE FROM Animals WHERE AnimalID=7");
    // The grid is refreshed, so it shows the deletion before the restore.
    form.tmrSetGridRecords_Timer();
    for (int restore = 0; restore < 2; ++restore) {
        prompts.ChooseFile(backup).Answer(Prompts::OK);
        form.mnuRestoreLocal->trigger();
        EXPECT_EQ(GridTags().front(), "ABC");
    }
    const std::string kept = home.DataFolder() + "/Kelvo before restore 2026-12-09 14.03.22";
    EXPECT_EQ(home.KeptCopies(), (std::vector<std::string>{kept + " (2).mdb", kept + ".mdb"}));
    EXPECT_EQ(prompts.shown()[6].text,
              "Your data was restored successfully.\r\nThe data it replaced is kept in " + kept + ".mdb");
    EXPECT_EQ(prompts.LastText(),
              "Your data was restored successfully.\r\nThe data it replaced is kept in " + kept + " (2).mdb");
    EXPECT_EQ(DatabaseBuilder::Scalar(kept + ".mdb", "SELECT count(*) FROM Animals WHERE AnimalID=7"), "0");
    EXPECT_EQ(DatabaseBuilder::Scalar(kept + " (2).mdb", "SELECT count(*) FROM Animals WHERE AnimalID=7"), "1");
    EXPECT_EQ(prompts.shown()[7].places, std::vector<std::string>{home.DataFolder()});

    // A text file with a database ending must be refused.
    std::ofstream(Path("notes.mdb")) << "not a database";
    prompts.ChooseFile(Path("notes.mdb")).Answer(Prompts::OK);
    form.mnuRestoreLocal->trigger();
    const std::string refused = prompts.LastText();  // which file, why, and that nothing changed
    EXPECT_TRUE(refused.starts_with("The file " + Path("notes.mdb") + " was not restored, as it is not a backup") &&
                refused.ends_with("\r\nYour data has not been changed."));
    // The refused restore leaves the grid as the last restore left it.
    EXPECT_EQ(GridTags().size(), 7u);
    EXPECT_EQ(prompts.shown()[8].title + "/" + prompts.shown().back().title, "Restored OK/Restore Failed");
    // The first backup dialog opens in the program's home folder. The first restore dialog opens
    // where the backup was saved.
    EXPECT_EQ(prompts.shown()[0].folder + " " + prompts.shown()[5].folder, Program::Home() + " " + home.root());

    // A folder that is not there: the gateway logs why, then the keeper is told.
    prompts.ChooseFile(Path("missing/backup.mdb")).Answer(Prompts::OK).Answer(Prompts::OK);
    form.mnuBackupLocal->trigger();
    EXPECT_EQ(prompts.LastText(),
              "Your data could not be backed up\r\nPlease check that there is enough space\r\non the device you are "
              "backing up to and try again.");
    // Every queued answer was used.
    EXPECT_TRUE(prompts.Done());
}

// A backup onto a full disk says so once, and keeps the backup that was there and no scratch.
TEST_F(MenuTest, ALocalBackupOntoAFullDiskSaysSoOnceAndKeepsTheEarlierBackup) {
    frmMain& form = Open();
    const std::string backup = Path("backup.mdb");
    // A first backup is made to give an earlier file to protect.
    prompts.ChooseFile(backup).Answer(Prompts::OK);
    form.mnuBackupLocal->trigger();
    const std::string earlier = FileSystem::ReadAll(backup);
    prompts.ChooseFile(backup).Answer(Prompts::OK);
    {
        // Writes are limited to half the size of the earlier backup, so the new one cannot fit.
        // The limit ends with the block.
        FileSizeLimit full(earlier.size() / 2);
        form.mnuBackupLocal->trigger();
    }
    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(prompts.LastText(),
              "Your data could not be backed up, as the disk you are backing up to is full.\r\n"
              "The earlier backup in " +
                  backup + " has been kept.");
    EXPECT_EQ(prompts.shown().back().title, "Backup Failed");
    // The earlier backup is byte for byte as it was.
    EXPECT_TRUE(FileSystem::ReadAll(backup) == earlier);
    // The scratch file that the backup writes beside its target, and its journal, are both gone.
    EXPECT_FALSE(FileSystem::Exists(Path("backup.mdbtmp")) || FileSystem::Exists(Path("backup.mdbtmp-journal")));
}

// Damage that came from outside while the keeper works, met by the grid's read, a move and an
// import: each stops at the one plain message, writes nothing, and the restore it offers brings
// the backup back and keeps the damaged file.
TEST_F(MenuTest, DamageMetByTheGridAMoveOrAnImportIsToldOnceAndTheOfferedRestoreBringsTheBackupBack) {
    // This locale reads the typed move date 14/06/2024.
    QLocale::setDefault(QLocale("en_GB"));
    // 3000 added animals plus the fixture's 7 give the 3007 grid rows expected after each restore.
    DatabaseBuilder::AddFlock(Db(), 3000);
    const std::string good = Path("good.mdb");
    // A sound copy is kept before any damage is made.
    ASSERT_TRUE(modCommon::Database().Backup(good));
    frmMain& form = Open();
    // The database must start sound, so only the zeroed page can cause the damage.
    ASSERT_EQ(modCommon::Database().WaitForWholeCheck(), WholeCheck::Answer::Sound);
    // Each answers Yes to the restore the message offers.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"AnimalsSpeciesTag",
         [&] {
             prompts.Answer(Prompts::Yes);
             form.tmrSetGridRecords_Timer();
         }},
        {"LocationLinkAnimalLocation",
         [&] {
             // The move asks for a date and then a second text, left empty, before the Yes is
             // used.
             form.cmdSelectAll->click();
             prompts.Type("14/06/2024").Type("").Answer(Prompts::Yes);
             form.Assign(form.lstLocations, kTopField, "Top Field");
         }},
        {"AnimalsTagNumber",
         [&] {
             prompts.Answer(Prompts::Yes);
             form.ImportAnimals("UK0999999 01500\n");
         }},
    };
    for (const auto& [page, action] : cases) {
        SCOPED_TRACE(page);
        // The named index page in the file on disk is zeroed, as damage coming from outside would
        // be.
        DatabaseBuilder::ZeroIndexPage(home.DatabasePath(), page);
        // The damaged bytes are compared later with the copy the restore keeps.
        const std::string damaged = FileSystem::ReadAll(home.DatabasePath());
        // Only the prompts raised by this case are looked at.
        const std::size_t before = prompts.shown().size();
        const std::vector<std::string> keptBefore = home.KeptCopies();
        action();
        // The restore is accepted, the sound copy is chosen, and the report is answered OK.
        prompts.Answer(Prompts::Yes).ChooseFile(good).Answer(Prompts::OK);
        // The restore may finish in later turns of the event loop.
        WaitUntil([&] { return prompts.Done(); });
        std::vector<std::string> titles;
        for (std::size_t i = before; i < prompts.shown().size(); ++i)
            if (prompts.shown()[i].kind == "MsgBox") titles.push_back(prompts.shown()[i].title);
        // Exactly three message boxes appear, so the damage is told only once.
        EXPECT_EQ(titles, (std::vector<std::string>{"Database Damaged", "Restore from Local Backup?", "Restored OK"}));
        std::vector<std::string> kept;
        // Only the copy kept by this case's restore is counted.
        for (const std::string& copy : home.KeptCopies())
            if (std::find(keptBefore.begin(), keptBefore.end(), copy) == keptBefore.end()) kept.push_back(copy);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_TRUE(FileSystem::ReadAll(kept[0]) == damaged) << "nothing written to it";
        EXPECT_EQ(GridTags().size(), 3007u);
    }
}

// A backup and a restore of many animals keep the window drawing, closed to the keeper, with its
// progress moving through their steps.
TEST_F(MenuTest, ABackupAndARestoreKeepTheWindowDrawingWithTheirProgressMoving) {
    ShortTimeOuts turns("0.1");  // a turn every 5 ms
    // 20000 animals make the backup and the restore last many turns of the event loop.
    DatabaseBuilder::AddFlock(Db(), 20000);
    frmMain& form = Open();
    form.show();
    std::set<int> progress;
    bool enabled = false;
    QTimer watch;
    // Without this the busy window would hold back the watch timer while the work runs.
    BusyWindow::LetTimerThrough(&watch);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Samples are taken only while the progress frame is on show.
        if (!form.fraProgress->isVisible()) return;
        progress.insert(form.pbrProgress->value());
        // This records whether the window was ever enabled during the work.
        enabled |= form.isEnabled();
    });
    watch.start(1);
    const std::string backup = Path("backup.mdb");
    // The restore reads back the backup just made.
    for (QAction* item : {form.mnuBackupLocal, form.mnuRestoreLocal}) {
        SCOPED_TRACE(item->text().toStdString());
        progress.clear();
        prompts.ChooseFile(backup).Answer(Prompts::OK);
        EventLoopGap gap;
        item->trigger();
        // The event loop was never blocked for as long as 0.1 s.
        EXPECT_LT(gap.LongestSeconds(), 0.1);
        // At least two different bar values were seen.
        EXPECT_GE(progress.size(), 2u) << "the bar moves through the work";
        EXPECT_FALSE(enabled);
        // Afterwards the window is enabled again and the progress frame is hidden.
        EXPECT_TRUE(form.isEnabled() && form.fraProgress->isHidden());
    }
    EXPECT_EQ(prompts.shown().back().title, "Restored OK");
}

// Every menu title and item has a letter of its own within its menu, and its caption keeps its
// words; Alt and a title's letter open the menu, an item's letter chooses it.
TEST_F(MenuTest, MenusOpenAndChooseFromTheKeyboard) {
    frmMain& form = Open();
    std::vector<std::string> unreachable;
    // Walks each menu and submenu. Within one menu, every caption needs a mnemonic letter that no
    // other item of that menu uses.
    std::function<void(const QList<QAction*>&)> check = [&](const QList<QAction*>& items) {
        std::set<QKeySequence> letters;
        for (const QAction* item : items) {
            const QKeySequence letter = QKeySequence::mnemonic(item->text());
            // insert returns false as its second value when the letter is already taken.
            if (letter.isEmpty() || !letters.insert(letter).second) unreachable.push_back(ShownCaption(item->text()));
            if (item->menu()) check(item->menu()->actions());
        }
    };
    check(form.menuBar()->actions());
    EXPECT_EQ(unreachable, std::vector<std::string>{});
    // ShownCaption drops the mnemonic marker, so these are the words shown to the keeper.
    EXPECT_EQ(ShownCaption(form.mnuExit->text()) + "|" + ShownCaption(form.mnuExportMovementOwnedCSV->text()),
              "Exit|Movement Data for Selected Animals (Owned Animals Only)");

    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Alt+F opens File, B opens Backup, and L chooses the local backup, whose dialog is cancelled
    // with an empty choice.
    QTest::keyClick(&form, Qt::Key_F, Qt::AltModifier);
    ASSERT_EQ(QApplication::activePopupWidget(), form.mnuFile);
    QTest::keyClick(form.mnuFile, Qt::Key_B);
    ASSERT_EQ(QApplication::activePopupWidget(), form.mnuBackup);
    prompts.ChooseFile("");
    QTest::keyClick(form.mnuBackup, Qt::Key_L);
    EXPECT_EQ(prompts.shown().back().title, "Backup your data");
}

TEST_F(MenuTest, ChangingSpeciesSetsTheWindowUpAgainAndLeavingWithoutOneClosesIt) {
    // The herd and holding numbers are stored so the switch has them ready.
    modCommon::AddKelvoData("HerdNumber", "123456");
    modCommon::AddKelvoData("HoldingNumber", "12/345/6789");
    frmMain& form = Open();
    form.show();
    RunModal<frmSpecies>([&] { form.mnuChangeSpecies->trigger(); },
                         [](frmSpecies& window) { window.cmdSpecies_Click(1); });
    // After the switch, the grid lists that species' two animals.
    EXPECT_EQ(GridTags(), (std::vector<std::string>{"UK123456 100001", "UK123456 100002"}));
    EXPECT_TRUE(form.mnuChangeHerdNumber->isVisible());

    RunModal<frmSpecies>([&] { form.mnuChangeCountry->trigger(); },
                         [this](frmSpecies& window) {
                             // The country change has removed the stored country name by the time
                             // the species window shows.
                             EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KelvoData WHERE ItemName='CountryName'"), "0");
                             window.cmdSpecies_Click(0);
                         });
    // Deferred deletes are run, so the closed main window is really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmMain::Loaded(), nullptr);
}

TEST_F(MenuTest, ADeviceWindowKeepsTheMainWindowDisabledUntilAQuarterSecondAfterItCloses) {
    frmMain& form = Open();
    form.show();
    int action = -1;
    QPointer<QDialog> device;
    modMainWindowServices::RegisterStickReaderWindow([&](int HHAction, QWidget* owner) {
        action = HHAction;
        device = new QDialog(owner);
        device->setWindowModality(Qt::WindowModal);
        QObject::connect(device, &QDialog::finished, [] { modMainWindowServices::StartZOrderTimer(); });
        device->show();
    });
    // The main window counts as usable if either its canvas or its menu bar is enabled.
    auto usable = [&] { return form.canvas->isEnabled() || form.menuBar()->isEnabled(); };
    form.mnuImportKRX900S->trigger();
    EXPECT_EQ(action, modMainWindowServices::StickReaderImport);
    ASSERT_TRUE(device && device->isEnabled());
    EXPECT_FALSE(usable());
    QElapsedTimer clock;
    clock.start();
    device->reject();
    WaitUntil(usable);
    // 200 ms leaves slack below the quarter second the window must wait.
    EXPECT_GE(clock.elapsed(), 200) << "not before a quarter second";
    EXPECT_TRUE(form.canvas->isEnabled() && form.menuBar()->isEnabled());

    // No phone window registered: nothing opens and the main window stays usable.
    modMainWindowServices::RegisterMobilePhoneWindow({});
    form.mnuImportMobilePhone->trigger();
    EXPECT_TRUE(usable());
}

TEST_F(MenuTest, TagSearchSelectsByNumberTagOrEIDAndTakesEveryCharacterLiterally) {
    // Animal 20 shares the number 00001 with animal 1. 21 and 22 differ only by "%", and 23 has an
    // apostrophe.
    Db().Execute(
        "INSERT INTO Animals (AnimalID, AnimalType, TagNumber, TagSort, Species) VALUES"
        " (20, 1, 'UK0999999 00001', 1, 2), (21, 1, 'UK0123456 5', 5, 2), (22, 1, 'UK0123456 5%', 5, 2),"
        " (23, 1, 'O''NEILL 7', 7, 2);"
        "INSERT INTO EIDs (AnimalID, EIDNumber) VALUES (7, '" +
        modEID::DecimalEIDToHexEID("0826012345678901", 4) + "'), (2, 'A123456789ABCDEF');");
    frmMain& form = Open();
    // Letters are upper-cased as they are typed.
    QTest::keyClicks(form.txbTagSearch, "abc");
    EXPECT_EQ(form.txbTagSearch->text(), "ABC");

    // Each case gives the typed text, the message expected (empty if none), and the number of
    // animals selected.
    const std::tuple<std::string, std::string, long> cases[] = {
        {"00001", "2 animals selected.", 2},
        {"UK0123456 00001", "", 1},
        {"5%", "", 1},  // not "5" followed by anything
        {"O'NEILL 7", "", 1},
        {"0826 012345678901", "", 1},  // a decimal EID, blanks and all, whatever the tag's flags
        {"A123456789ABCDEF", "", 1},
        {"_", "You have no animals with a tag of _.", 0},
        {"%", "You have no animals with a tag of %.", 0},
        {"'", "You have no animals with a tag of '.", 0},
        {" 00001", "You have no animals with a tag of  00001.", 0},
        {"UK123456 100001", "You have no animals with a tag of UK123456 100001.", 0},  // a cow
        {std::string(100, '9'), "You have no animals with a tag of " + std::string(100, '9') + ".", 0},
    };
    for (const auto& [typed, message, selected] : cases) {
        // Clearing the selection first makes each case's count its own.
        form.cmdDeSelectAll_Click();
        // An OK is queued only where a message is expected.
        if (!message.empty()) prompts.Answer(Prompts::OK);
        const std::size_t shown = prompts.shown().size();
        Search(typed);
        EXPECT_EQ(form.grdAnimals->SelCount(), selected) << typed;
        // Only a message raised by this search counts.
        EXPECT_EQ(prompts.shown().size() > shown ? prompts.LastText() : "", message) << typed;
    }
    Search("0826 012345678901");
    EXPECT_EQ(form.txbTagSearch->text(), "") << "an animal found by its EID empties the box";
    EXPECT_EQ(prompts.shown().back().title, "Animal Selection Result");

    // With the grid filtered to Flock A: found animals it hides are counted, the selection kept.
    Select({"UK0123456 00001"});
    // Flock A leaves animal 20 out of the grid.
    Tick(form.lstGroups, "Flock A");
    form.tmrSetGridRecords_Timer();
    // Each of the next two searches raises one message.
    prompts.Answer(Prompts::OK).Answer(Prompts::OK);
    Search("00001");
    // Animal 1 is selected and animal 20, hidden by the filter, is counted.
    EXPECT_EQ(
        prompts.LastText(),
        "1 animal selected. \r\nYou also have 1 animal with this tag that is not currently displayed in the grid.");
    Search("00002");
    EXPECT_EQ(prompts.LastText(),
              "1 animal with this tag exists in your records but it is not currently displayed in the grid.");
    // A search that finds only hidden animals keeps the earlier selection.
    EXPECT_EQ(form.grdAnimals->SelCount(), 1);
    EXPECT_EQ(modCommon::GetSingleAnimalID(), 1);
    // Blanks alone raise no message.
    Search("   ");
    EXPECT_TRUE(prompts.Done());
}

TEST_F(MenuTest, HelpFollowsThePointerOncePerControlAndTabAndMenuTitles) {
    frmMain& form = Open();
    form.show();
    // 11730 twips are turned into pixels, so the tab positions match the design.
    form.tabDetails->resize(DesignGeometry::Pixels(11730), form.tabDetails->height());
    auto pointAt = [&](QWidget* widget) { QTest::mouseMove(widget, QPoint(5, 5)); };
    pointAt(form.grdAnimals->View().viewport());
    EXPECT_EQ(Help().rfind("The Animal Grid", 0), 0u) << Help();
    // The pane text is overwritten, so a redraw would show.
    form.rtbHelp->setPlainText("kept");
    QTest::mouseMove(form.grdAnimals->View().viewport(), QPoint(30, 20));
    EXPECT_EQ(Help(), "kept") << "moving within a control does not redraw";
    // Moving to another control and back redraws the help.
    pointAt(form.lstGroups->viewport());
    EXPECT_EQ(Help().rfind("Management Groups", 0), 0u);
    pointAt(form.grdAnimals->View().viewport());
    EXPECT_EQ(Help().rfind("The Animal Grid", 0), 0u);

    form.MouseMoveHandler(form.tabDetails, 2200, 0);  // 11730 twips / 11 tabs: section 2
    EXPECT_EQ(Help().rfind("The Genders Tab", 0), 0u);
    // Opening a menu title shows that menu's help.
    emit form.mnuDataTransfer->aboutToShow();
    EXPECT_EQ(Help().rfind("The Data Transfer Menu", 0), 0u);
    form.MouseMoveHandler(form.tabDetails, 12000, 0);  // past the last tab: the text stays
    EXPECT_EQ(Help().rfind("The Data Transfer Menu", 0), 0u);
    // x = 0 falls in the first tab.
    form.MouseMoveHandler(form.tabDetails, 0, 0);
    EXPECT_EQ(Help().rfind("The Management Groups Tab", 0), 0u);

    // Blue Arial by default, red warnings, the selection's green behind its sample.
    form.MouseMoveHandler(form.lstLocations, 0, 0);
    // Warning text is red.
    EXPECT_EQ(form.rtbHelp->document()->find("Remove from records").charFormat().foreground().color(), Qt::red);
    form.MouseMoveHandler(form.grdAnimals, 0, 0);
    EXPECT_EQ(form.rtbHelp->document()->find("green").charFormat().background().color(), QColor(175, 255, 175));
    // A control with no help gives empty text.
    EXPECT_EQ(form.GetHelpText(form.fraDisplay), "");
}

// Cattle have no tagging-date tab: the help is that of the tab under the pointer all the same.
TEST_F(MenuTest, HelpOfTheTabUnderThePointerWhereTheSpeciesHidesATab) {
    frmMain& form = Open(1);
    form.show();
    QTabBar& bar = form.tabDetails->Bar();
    // Each tab is checked at both edges, so the help follows where the tabs are drawn even with a
    // tab hidden.
    for (auto [tab, help] :
         {std::pair{6, "The Tag Changes Tab"}, {10, "The Parentage Tab"}, {4, "The Change DoBs Tab"}})
        for (int x : {bar.tabRect(tab).left() + 2, bar.tabRect(tab).right() - 2}) {  // each tab edge to edge
            QTest::mouseMove(&bar, QPoint(x, bar.height() / 2));
            EXPECT_EQ(Help().rfind(help, 0), 0u) << tab << " at " << x << ": " << Help();
        }
}

// The print preview opens over the main window within its screen, a laptop's of 1366 x 768
// pixels. With KELVO_SCREENSHOT_DIR set it is written there.
TEST_F(MenuTest, PrintPreviewOpensWithinALaptopsScreen) {
    frmMain& form = Open();
    // The main window is placed on the laptop screen, so the preview opens there.
    form.move(LaptopScreen()->geometry().topLeft());
    form.show();
    QApplication::setActiveWindow(&form);
    QRect preview;
    QTimer shown;  // the rows are measured first, the window painting meanwhile
    QObject::connect(&shown, &QTimer::timeout, [&] {
        // The timer polls until the preview's modal dialog is open.
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        shown.stop();
        // Pending events are run, so the dialog has its final size before it is measured.
        QCoreApplication::processEvents();
        preview = dialog->frameGeometry();
        SaveScreenshot(*dialog, "print-preview-1366x768");
        // Closing the dialog lets PrintGrid return.
        dialog->close();
    });
    shown.start(10);
    form.PrintGrid(*form.grdAnimals, "Animal details for all animals in the grid", 0, 2, false);
    // The whole preview frame fits within the screen's available area.
    EXPECT_TRUE(LaptopScreen()->availableGeometry().contains(preview));
}

TEST_F(MenuTest, GridPrintsAndSavesWithoutTypeAndEIDColumnsAndGivesThemBack) {
    frmMain& form = Open();
    std::vector<std::string> previews;
    const std::string pdf = Path("grid.pdf");
    // The hook checks the print is landscape with the Type and EID? columns hidden, then writes
    // the pages to a PDF.
    Prompts::SetPrintPreview([&](QPrinter& printer, Prompts::PrintPages& pages, const std::string& title) {
        previews.push_back(title);
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        EXPECT_FALSE(Shown("Type") || Shown("EID?"));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        pages.Print(printer);
    });
    prompts.Answer(Prompts::OK);
    // Printing the selected rows with nothing selected shows a message and no preview.
    form.PrintGrid(*form.grdAnimals, "Animal details for selected animals in the grid", 1, 2, false);
    EXPECT_EQ(prompts.LastText(), "Please select at least one item in the grid to print 'Selected Rows'.");
    EXPECT_TRUE(previews.empty());

    Select({"ABC", "UK0123456 00003"});
    form.PrintGrid(*form.grdAnimals, "Animal details for selected animals in the grid", 1, 2, false);
    EXPECT_EQ(previews, (std::vector<std::string>{"Animal details for selected animals in the grid"}));
    // Two selected animals fit on one PDF page.
    EXPECT_EQ(QByteArray::fromStdString(Bytes(pdf)).count("/Type /Page\n"), 1);
    // The hidden columns come back after printing.
    EXPECT_TRUE(Shown("Type") && Shown("EID?"));

    prompts.ChooseFile(Path("grid.html"));
    form.PrintGrid(*form.grdAnimals, "Animal details for all animals in the grid", 0, 2, true);
    const std::string html = Bytes(Path("grid.html"));
    EXPECT_EQ(html.find(">Type</th>"), std::string::npos);
    EXPECT_EQ(html.find(">EID?</th>"), std::string::npos);
    // The tag is saved split into two cells.
    EXPECT_NE(html.find("<td>UK0123456</td><td>00010</td>"), std::string::npos);
    // One header row plus one row per grid animal.
    EXPECT_EQ(QByteArray::fromStdString(html).count("<tr>"), 1 + GridTags().size());
    // An empty file choice cancels the save, and the columns still come back.
    prompts.ChooseFile("");
    form.PrintGrid(*form.grdAnimals, "Animal details for all animals in the grid", 0, 2, true);
    EXPECT_TRUE(Shown("Type") && Shown("EID?"));
    // Prompt 0 is the nothing-selected message and prompt 1 the HTML file dialog.
    EXPECT_EQ(prompts.shown()[0].title + "/" + prompts.shown()[1].title,
              "Nothing Selected in the Grid/Export to HTML file");
}

}  // namespace
