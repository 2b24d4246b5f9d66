// Movements through the locations list (real file, shipped scripts), from the keyboard too, date
// changes, moves before birth.
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <fstream>
#include <set>

#include "fixtures/EventLoopGap.h"
#include "fixtures/FileSizeLimit.h"
#include "fixtures/PeerProcess.h"
#include "fixtures/RegisterFixture.h"
#include "fixtures/RestrictedFile.h"
#include "platform/FileSystem.h"
#include "register/frmLocation.h"
#include "widgets/BusyWindow.h"

namespace {

using Texts = std::vector<std::string>;

// Adds the en_GB locale and a time scale to each test, and offers Moves for reading an animal's
// movement history back as one comparable string.
class MovementsTest : public RegisterTest {
protected:
    MovementsTest() {
        // The 0 keeps any KELVO_TIME_SCALE already set in the environment, so a run can choose its
        // own scale.
        setenv("KELVO_TIME_SCALE", "0.1", 0);  // a locked file is given up on soon
        // Day-first dates are needed for every typed and expected date below, for example
        // "31/02/2024" and "15/06/2024 12:30".
        QLocale::setDefault(QLocale("en_GB"));
    }
    // Restoring the C locale stops the next test from inheriting en_GB.
    ~MovementsTest() override { QLocale::setDefault(QLocale::c()); }
    // An animal's moves, oldest first, as "location@date".
    static std::string Moves(long animal) {
        // Returns a bracketed subquery, not a statement: callers put "SELECT " before it or join
        // it into a longer expression. The ifnull turns the NULL that group_concat gives over no
        // rows into ''. LocationLinkID breaks ties between moves on the same date, so the order is
        // fixed.
        return "(SELECT ifnull(group_concat(LocationID || '@' || EventDate, ' '), '') FROM (SELECT * FROM LocationLink "
               "WHERE AnimalID=" +
               std::to_string(animal) + " ORDER BY EventDate, LocationLinkID))";
    }
};

// The date prompt is built as kDatePrompt + kNote + kCancelNote when several animals are selected,
// and without kNote for one.
const std::string kDatePrompt = "You must enter a date when this action occurred.";
const std::string kCancelNote = "If you do not want to enter a date click 'Cancel' and the action will not be recorded";
// Begins with CRLF, so the note sits on its own line between the prompt and the cancel text.
const std::string kNote = "\r\nNote that the date will apply to ALL the animals you have selected.";

}  // namespace

// Two selections, one of them a tag only, go to location 2 with every kind of wrong answer along
// the way. The test checks the order of the prompts, the texts stored and the progress shown.
TEST_F(MovementsTest, DeathAsksInOrderSkipsTagsAndStoresTextsAsTyped) {
    frmMain& form = Open();
    Select({"UK0123456 00005", "ABC"});
    // Answers are used in the order the prompts appear. 31/02/2024 gives Invalid Date, and OK
    // re-asks with that text proposed. 16/06/2024 and then 15/06/2024 12:30 are both called
    // future, and No re-asks each time. 14/06/2024 is accepted.
    prompts.Type("31/02/2024").Answer(Prompts::OK).Type("16/06/2024").Answer(Prompts::No).Type("15/06/2024 12:30");
    // Cancelling the cause of death asks for it again; that is why `cause` appears twice below.
    // The quotes and @-words check that text is stored exactly as typed.
    prompts.Answer(Prompts::No).Type("14/06/2024").CancelInput().Type("it's @Details").Type("O'Neill '@LocationID'");
    prompts.Answer(Prompts::Yes);  // ABC's later move goes
    form.Assign(form.lstLocations, 2, "Dead");
    // Formats each prompt as "title: text [proposed]", so the proposed default can be checked
    // along with the wording.
    Texts shown;  // each prompt with its default
    for (const auto& s : prompts.shown()) shown.push_back(s.title + ": " + s.text + " [" + s.proposed + "]");
    const std::string ask = "Enter Date: " + kDatePrompt + kNote + kCancelNote + " [";
    const std::string cause = "Cause of Death: You must enter the cause of death []";
    auto future = [](std::string d) {
        return "Date/Time in the Future: " + d +
               " is in the future. Are you sure you "
               "want to use " +
               d + "? []";
    };
    // Each re-ask proposes the last text typed. The future warning shows the time with seconds
    // added, for example "15/06/2024 12:30:00".
    EXPECT_EQ(shown, (Texts{ask + "15/06/2024]", "Invalid Date: Invalid date - please try again. []",
                            ask + "31/02/2024]", future("16/06/2024"), ask + "16/06/2024]",
                            future("15/06/2024 12:30:00"), ask + "15/06/2024 12:30]", cause, cause,
                            "Details: You may enter any comments about the move here. You should enter transporter "
                            "details here if relevant. []",
                            "Confirm Deletion of Later Records: This will also delete what is recorded for the "
                            "selected animals after 14/06/2024: 1 movement. Taking the animals out of the location "
                            "again will not bring these records back.\r\n\r\nDo you want to go on? []"}));
    // Animal 6 (the tag only) keeps a NULL reason and shows '-'. Animal 7 keeps only its new row:
    // location 2, the date at midnight, and its details unchanged.
    EXPECT_EQ(Scalar("SELECT group_concat(ifnull(DeathReason, '-'), '|') || (SELECT group_concat(LocationID || "
                     "EventDate || Details) FROM LocationLink WHERE AnimalID=7) FROM Animals WHERE AnimalID IN (6, 7)"),
              "-|it's @Details22024-06-14 00:00:00O'Neill '@LocationID'")
        << "a tag only does not die; later moves go";
    // The label keeps its last text, and the bar stands at 2 after the two selected entries.
    EXPECT_EQ(form.lblProgress->text() + QString::number(form.pbrProgress->value()), "Recording deaths...2");
}

// Each location type and direction runs its own script (what the scripts do is their own test).
TEST_F(MovementsTest, EachScriptThroughTheList) {
    frmMain& form = Open();
    // Gives animals 2 and 3 animal 1 as dam and sire. The last case then shows these links reset
    // to 0 when animal 1 is removed.
    Db().Execute("UPDATE Animals SET DamID=1, SireID=1, DeathReason='Bloat' WHERE AnimalID IN (2, 3)");
    // Each case holds the tags to select, whether to assign (true) or take out (false), the
    // location, the SQL after "SELECT", and its expected result.
    const std::tuple<Texts, bool, long, std::string, std::string> cases[] = {
        {{"UK0123456 00001"}, true, 3, Moves(1), "3@2024-02-01 00:00:00"},  // an earlier move replaced
        {{"ABC"}, true, 4, Moves(7), "4@2024-02-01 00:00:00"},              // a later one replaced
        {{"UK0123456 00002"}, true, 6, Moves(2), "3@2024-01-01 00:00:00 6@2024-02-01 00:00:00"},
        {{"UK0123456 00003"}, false, 2, "ifnull(DeathReason,'')||" + Moves(3) + " FROM Animals WHERE AnimalID=3", ""},
        {{"UK0123456 00002"}, false, 6, Moves(2), "3@2024-01-01 00:00:00"},
        {{"ABC"}, false, 4, Moves(7), ""},
        {{"UK0123456 00001", "UK0123456 00005"},
         true,
         1,
         "group_concat(AnimalID||DamID||SireID) FROM Animals",
         "200,300,400,500,700,800,900"},  // a tag only is removed too
    };
    // The cases run in order on one form, so each one starts from the rows the earlier cases left.
    for (const auto& [tags, in, location, check, expected] : cases) {
        Select(tags);
        // Location 1 only wants a confirmation. Other assignments take a date and blank details,
        // and taking animals out asks for no date.
        if (location == 1) prompts.Answer(Prompts::Yes);
        else if (in) prompts.Type("01/02/2024").Type("");
        if (location == kAbattoir) prompts.Answer(Prompts::Yes);  // the move to Market tomorrow goes
        in ? form.Assign(form.lstLocations, location, "x") : form.Deassign(form.lstLocations, location, "x");
        // Case four joins DeathReason with animal 3's moves, so '' shows that leaving Dead clears
        // both.
        EXPECT_EQ(Scalar("SELECT " + check), expected) << tags[0] << " " << location;
    }
    // Index 0 is the first case's date prompt; one animal was selected, so kNote is left out.
    EXPECT_EQ(prompts.shown()[0].text, kDatePrompt + kCancelNote) << "one animal: no note line";
}

// A death or a move off the holding deletes the animals' later records: the keeper is told
// what goes first, and No (the default) records nothing.
TEST_F(MovementsTest, ADeathOrAMoveOffBeforeLaterRecordsSaysWhatGoesAndNoKeepsThem) {
    frmMain& form = Open();
    // Seeds a treatment for animals 1 and 2 and a tag change for animal 1, all after 14/04/2024,
    // so both actions below have later records to report.
    Db().Execute(
        "INSERT INTO Treatments (TreatmentID, EventDate) VALUES (1, '2024-06-01 00:00:00');"
        "INSERT INTO TreatmentLink (TreatmentID, AnimalID) VALUES (1, 1), (1, 2);"
        "INSERT INTO TagChanges (AnimalID, OldTag, EventDate) VALUES (1, '1', '2024-05-01 00:00:00')");
    // Puts link IDs and dates, the treatment-link count and the tag-change count into one string,
    // so any deletion changes it.
    const std::string records =
                          "SELECT group_concat(LocationLinkID || EventDate) || (SELECT count(*) FROM "
                          "TreatmentLink) || (SELECT count(*) FROM TagChanges) FROM LocationLink",
                      before = Scalar(records);
    Select({"UK0123456 00001", "UK0123456 00002", "ABC"});
    // Date, cause, blank details, then No to the deletion question.
    prompts.Type("14/04/2024").Type("Bloat").Type("").Answer(Prompts::No);
    form.Assign(form.lstLocations, 2, "Dead");
    prompts.Type("14/04/2024").Type("").Answer(Prompts::No);
    form.Assign(form.lstLocations, kMarket, "Market");
    // The extra "0" checks that no animal was given a death reason.
    EXPECT_EQ(Scalar(records) + Scalar("SELECT count(*) FROM Animals WHERE DeathReason>''"), before + "0");
    // Both actions give the same counts: 2 movements, 2 treatments and 1 tag change over the three
    // animals.
    EXPECT_EQ(prompts.Messages(),
              Texts(2,
                    "This will also delete what is recorded for the selected animals after 14/04/2024: 2 "
                    "movements, 2 treatments and 1 tag change. Taking the animals out of the location again will "
                    "not bring these records back.\r\n\r\nDo you want to go on?"));
    // DefaultButton2 makes No the default answer.
    EXPECT_EQ(prompts.shown().back().style, Prompts::YesNo | Prompts::Question | Prompts::DefaultButton2);
}

// The keeper is asked about the later records outside the write: another copy of the program may
// record more before it runs. The move then writes nothing and asks again with what now goes.
TEST_F(MovementsTest, LaterRecordsAddedAfterTheQuestionAreAskedAboutAgainBeforeAnythingGoes) {
    frmMain& form = Open();
    // A second Connection on the same file adds a treatment for animal 1 after the death date. Run
    // from the Yes answer, it lands between the question and the write.
    const auto anotherCopyTreats = [&] {
        Connection other;
        other.Open(Db().Path());
        other.Execute(
            "INSERT INTO Treatments (TreatmentID, EventDate) VALUES (9, '2024-06-01 00:00:00');"
            "INSERT INTO TreatmentLink (TreatmentID, AnimalID) VALUES (9, 1)");
    };
    const std::string records =
        "SELECT (SELECT count(*) FROM LocationLink) || '/' || (SELECT count(*) FROM "
        "TreatmentLink) || '/' || (SELECT count(*) FROM Animals WHERE DeathReason>'')";
    Select({"UK0123456 00001", "ABC"});
    // Yes to the first question triggers the insert. No answers the second question, which now
    // counts the new treatment.
    prompts.Type("14/04/2024").Type("Bloat").Type("").Answer(Prompts::Yes, anotherCopyTreats).Answer(Prompts::No);
    // Starting point: 8 links, 0 treatment links, 0 dead.
    ASSERT_EQ(Scalar(records), "8/0/0");
    form.Assign(form.lstLocations, 2, "Dead");
    const std::vector<std::string> asked = prompts.Messages();
    ASSERT_EQ(asked.size(), 2u);
    // rfind(..., 0) == 0 checks that the message starts with this text.
    EXPECT_EQ(asked[1].rfind("More has been recorded for the selected animals since you were asked. This will also "
                             "delete what is recorded for the selected animals after 14/04/2024: 1 movement and 1 "
                             "treatment.",
                             0),
              0u)
        << asked[1];
    EXPECT_EQ(Scalar(records), "8/1/0") << "nothing goes on No; the other copy's treatment stays";

    prompts.Type("14/04/2024").Type("Bloat").Type("").Answer(Prompts::Yes);
    form.Assign(form.lstLocations, 2, "Dead");
    // 8 links plus 2 death moves minus 1 later movement makes 9; the treatment goes and both
    // animals die.
    EXPECT_EQ(Scalar(records), "9/0/2") << "asked about all of it, the deaths go in and the later records go";
}

TEST_F(MovementsTest, AFailingAnimalIsLeftAsItWasAndALockedFileMovesNone) {
    frmMain& form = Open();
    // Records animal 7's reason and moves so it can be checked as unchanged.
    const std::string abc = "SELECT ifnull(DeathReason, '-') || " + Moves(7) + " FROM Animals WHERE AnimalID=7",
                      before = Scalar(abc);
    // RAISE(ABORT) fails only the insert for animal 7; the other animals still die.
    Db().Execute("CREATE TRIGGER No7 INSERT ON LocationLink WHEN NEW.AnimalID=7 BEGIN SELECT RAISE(ABORT, 'no'); END");
    Select({"UK0123456 00001", "ABC", "UK0123456 00002"});
    // Yes to the later-records question, then OK to the error message.
    prompts.Type("14/06/2024").Type("B").Type("").Answer(Prompts::Yes).Answer(Prompts::OK);
    form.Assign(form.lstLocations, 2, "Dead");
    EXPECT_EQ(Scalar(abc) + Scalar("SELECT group_concat(AnimalID) FROM Animals WHERE DeathReason='B'"), before + "1,2");
    EXPECT_NE(prompts.LastText().find("in procedure AssignToORRemoveFromLocation in frmMain"), std::string::npos);

    // max(LocationLinkID) with count catches a delete and insert that keep the count the same.
    const std::string moves = "SELECT count(*) || max(LocationLinkID) FROM LocationLink", movesBefore = Scalar(moves);
    // RAISE(ROLLBACK) undoes the whole transaction, so animal 00010 must not be moved either.
    Db().Execute(
        "DROP TRIGGER No7; CREATE TRIGGER All7 BEFORE INSERT ON LocationLink WHEN NEW.AnimalID=7 BEGIN "
        "SELECT RAISE(ROLLBACK, 'disk full'); END");
    Select({"ABC", "UK0123456 00010"});
    prompts.Type("14/06/2024").Type("").Answer(Prompts::OK).Answer(Prompts::OK);
    form.Assign(form.lstLocations, 3, "Holding");
    EXPECT_EQ(Scalar(moves), movesBefore) << "an animal that undoes the whole action ends it";
    Connection other;
    other.Open(Db().Path());
    // The second connection holds the write lock until it is destroyed at the end of the test.
    other.Execute("BEGIN IMMEDIATE");
    prompts.Type("14/06/2024").Type("").Answer(Prompts::OK);
    form.Assign(form.lstLocations, 3, "Holding");
    // Only one OK was scripted, so one message covers the whole action.
    EXPECT_EQ(prompts.LastText(), kDatabaseInUse) << "one message in all";
    EXPECT_EQ(Scalar(moves), movesBefore);
}

// A database that comes to refuse every write, or that another program holds locked, ends each
// action (a restore and a backup too) at its first failure with one message in plain words; a
// refresh that cannot read leaves the lists and grid as they were.
TEST_F(MovementsTest, AFailureOfTheWholeDatabaseEndsTheActionWithOneMessage) {
    const std::string file = home.root() + "/herd.txt",
                      moves = "SELECT count(*) || max(LocationLinkID) FROM LocationLink";
    // A one-tag file for the import action.
    std::ofstream(file) << "UK0123456 00020\n";
    const std::string backup = home.root() + "/backup.mdb";
    // A database to pick in the restore action.
    DatabaseBuilder::CreateAtVersion(backup, "1.0.4");
    const std::string before = Scalar(moves) + Scalar("SELECT count(*) FROM GroupLink");
    // Runs one action and returns how many messages it added. It also checks that the form is
    // still enabled and the list and grid still hold 6 and 7 entries.
    auto messages = [&](const std::function<void(frmMain&)>& action) {
        frmMain& form = Form();
        const std::size_t shown = prompts.Messages().size();
        action(form);
        EXPECT_TRUE(form.isEnabled());
        EXPECT_EQ(form.lstLocations->count(), 6) << "the list keeps its entries";
        EXPECT_EQ(form.mrsAnimalEID().Rows(), 7) << "the grid keeps its rows";
        return prompts.Messages().size() - shown;
    };
    const std::function<void(frmMain&)> actions[] = {
        [&](frmMain& form) { form.Assign(form.lstLocations, kTopField, "Top Field"); },
        [&](frmMain& form) { form.Assign(form.lstGroups, kFlockA, "Flock A"); },
        [&](frmMain& form) { form.UpdateAfterImport(); },
        [&](frmMain& form) { form.mnuImportAnimalFromFile_Click(); },
        [&](frmMain& form) {
            prompts.ChooseFile(backup);
            form.mnuRestoreLocal->trigger();
        },
        [&](frmMain& form) {
            prompts.ChooseFile(backup + "2");
            form.mnuBackupLocal->trigger();
        },
    };
    {
        Open();
        Select({"UK0123456 00001", "ABC", "UK0123456 00002", "UK0123456 00010"});
        RestrictedFile readOnly(home.DataFolder(), 0555);  // no journal, so no write
        // The file chosen here is the herd file used by the import action.
        prompts.AcceptAllOK().Type("14/06/2024").Type("").ChooseFile(file);
        // The three actions that write records to the database.
        for (int a : {0, 1, 3}) {  // one box, not one an animal
            EXPECT_EQ(messages(actions[a]), 1u) << a;
            EXPECT_EQ(prompts.shown().back().title + ": " + prompts.LastText(),
                      "Database Cannot Be Written: Your Kelvo database cannot be written, so Kelvo cannot do this "
                      "now.\r\nCheck that its file and folder are not read-only and that the disk is not "
                      "write-protected, then try again.")
                << a;
        }
        // Unloads the form so the next block opens a fresh one.
        DefaultInstance<frmMain>::Unload();
    }
    Open();
    Select({"UK0123456 00001", "ABC"});
    {
        LockingPeer locked(home.DatabasePath(), home.root());
        prompts.ChooseFile(file);  // the location's type cannot be read: no date is asked
        for (const auto& action : actions) {
            // `&action - actions` reports the action's index when a check fails.
            EXPECT_EQ(messages(action), 1u) << &action - actions;
            EXPECT_EQ(prompts.LastText(), kDatabaseInUse);
        }
    }
    EXPECT_EQ(Scalar(moves) + Scalar("SELECT count(*) FROM GroupLink"), before);
    // Neither a restore's .bak copy nor a backup file is left behind.
    EXPECT_FALSE(FileSystem::Exists(home.DatabasePath() + ".bak") || FileSystem::Exists(backup + "2"));
}

// A new date of birth takes only the moves at the old one along; moves at the very birth are no moves before it.
// Without a mouse: a location made from its list's menu (its name holding "&"), animals picked
// in the grid by keys and moved there from the menu, the grid's own menu.
TEST_F(MovementsTest, TheKeyboardAloneCreatesALocationAndMovesAnimalsThere) {
    frmMain& form = Open();
    form.show();
    // Down and Return pick the first menu entry. The callback then fills the dialog that opens.
    NextPopup("", {Qt::Key_Down, Qt::Key_Return}, [] {
        frmLocation* dialog = frmLocation::Loaded();
        ASSERT_NE(dialog, nullptr);
        dialog->optLocationType[0]->setChecked(true);
        QTest::keyClicks(dialog->txbName, "Hill & Vale");
        QTest::keyClick(dialog->txbName, Qt::Key_Return);
        // A dialog still open after Return is closed, so the test cannot hang.
        if (dialog->isVisible()) dialog->reject();
    });
    // Key_Menu opens the list's context menu from the keyboard.
    QTest::keyClick(form.lstLocations, Qt::Key_Menu);  // no entry has the focus yet
    EXPECT_EQ(popupShown, Texts{"Create a New Location"});
    const std::string hill = Scalar("SELECT LocationID FROM Locations WHERE LocationName='Hill & Vale'");
    ASSERT_NE(hill, "<none>");

    QTableView& grid = form.grdAnimals->View();
    // Ctrl+Home goes to the first cell, Down and Space select a row, and Shift+Down adds the next
    // row.
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Space);
    QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
    // Escape closes the grid's menu once its entries are recorded.
    NextPopup("", {Qt::Key_Escape});
    QTest::keyClick(&grid, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(popupShown, (Texts{"Print Selected Animals to the Printer", "Print Selected Animals to an HTML file",
                                 "Print All Animals to the Printer", "Print All Animals to an HTML file"}));

    // Typing "Hill" moves the list to the new entry, so the menu offers to assign to it.
    QTest::keyClicks(form.lstLocations, "Hill");
    prompts.Type("14/06/2024").Type("by road");
    NextPopup("", {Qt::Key_Down, Qt::Key_Return});
    QTest::keyClick(form.lstLocations, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(popupShown.front(), "Assign Selected Animals to the Location 'Hill & Vale'");
    // Both animals picked by keys were moved, each with the typed details.
    EXPECT_EQ(Rows("SELECT AnimalID || Details FROM LocationLink WHERE LocationID=" + hill), "1by road,2by road");
}

TEST_F(MovementsTest, DateChangesAndMovesBeforeBirth) {
    // en_US reads "4/5/23" as 5 April 2023, as the stored dates below show.
    QLocale::setDefault(QLocale("en_US"));
    frmMain& form = Open();
    Db().Execute(
        "INSERT INTO LocationLink (LocationID, AnimalID, EventDate) VALUES (3, 1, '2023-03-01 00:00:00'), "
        "(4, 1, '2023-03-01 08:00:00'), (4, 2, '2023-03-02 00:00:00'), (4, 4, '2000-01-01 00:00:00')");
    Select({"UK0123456 00001", "UK0123456 00005", "UK0123456 00003"});
    // The first click gets an invalid date and ends after OK. The second sets the date of birth,
    // and the third sets the tagging date.
    prompts.Type("31/02/2005").Answer(Prompts::OK).Type("4/5/23").Type("4/6/23");
    for (QPushButton* button : {form.cmdChangeDoBs, form.cmdChangeDoBs, form.cmdChangeTaggingDates}) button->click();
    EXPECT_EQ(prompts.shown()[1].text, "'31/02/2005' is not a valid date - please try again.") << "and not asked again";
    EXPECT_EQ(prompts.shown()[2].text, "Please enter the new date of birth for the selected animals");
    // The midnight move on 2023-03-01 goes to the new birth date. The 08:00 move stays and so now
    // comes before birth.
    EXPECT_EQ(Scalar("SELECT " + Moves(1)), "4@2023-03-01 08:00:00 3@2023-04-05 00:00:00 3@2024-01-01 00:00:00");
    // Animals 1 and 3 get both dates. Animal 6, a tag only, and the animals not selected keep NULL
    // and show '-'.
    EXPECT_EQ(Scalar("SELECT group_concat(ifnull(DateOfBirth||TaggingDate,'-')) FROM Animals WHERE AnimalID<7"),
              "2023-04-05 00:00:002023-04-06 00:00:00,-,2023-04-05 00:00:002023-04-06 00:00:00,-,-,-");
    form.cmdCheckMovements->click();
    // Only animal 1 has a move before its birth, the 08:00 one.
    EXPECT_EQ(form.SelectedAnimalIDs(), (std::vector<long>{1}));
}

// A move of thousands keeps the window drawing itself and its progress while the database works,
// and lets nothing else begin meanwhile: a timer's statement and a window's closing wait for the
// move to end. A disk that fills part way through takes the whole move back.
TEST_F(MovementsTest, AMoveOfThousandsKeepsDrawingLetsNothingElseInAndFailsWhole) {
    frmMain& form = Open();
    form.show();
    // Adds 30000 animals, each with five moves alternating between locations 3 and 4, a month
    // apart from 2023-01-01.
    Db().Execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<30000) INSERT INTO Animals (AnimalType, "
        "TagNumber, TagSort, Species) SELECT 1, 'UK0654321 ' || printf('%05d', i), i, 2 FROM n;"
        "WITH RECURSIVE k(j) AS (SELECT 0 UNION ALL SELECT j+1 FROM k WHERE j<4) INSERT INTO LocationLink (LocationID, "
        "AnimalID, EventDate) SELECT 3 + j % 2, AnimalID, date('2023-01-01', '+' || j || ' months') || ' 00:00:00' "
        "FROM Animals, k WHERE AnimalID>9");
    // Refreshes the grid so all the new animals can be selected.
    form.tmrSetGridRecords_Timer();
    form.cmdSelectAll_Click();
    QCoreApplication::processEvents();
    struct Seen : QObject {
        std::set<int> progress;
        int paints = 0, statementsInTheMove = 0, statementsAfter = 0;
        bool closedInTheMove = false;
        bool eventFilter(QObject*, QEvent* event) override {
            // Counts only paints that happen while the move's transaction is open.
            paints += event->type() == QEvent::Paint && Db().InTransaction();
            return false;
        }
    } seen;
    form.lblProgress->installEventFilter(&seen);
    QWidget bystander;
    bystander.show();
    QTimer watch, other;  // the one a turn lets through, and any other
    // Only `watch` may fire during the move; `other` must wait until it ends.
    BusyWindow::LetTimerThrough(&watch);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!Db().InTransaction()) return;
        // The first tick in the move asks the bystander window to close. The check below expects
        // it to stay open until the move ends.
        if (seen.progress.empty()) QCoreApplication::postEvent(bystander.windowHandle(), new QCloseEvent);
        seen.closedInTheMove |= !bystander.isVisible();
        seen.progress.insert(form.pbrProgress->value());
        form.lblProgress->update();
    });
    QObject::connect(&other, &QTimer::timeout, [&] {
        // Counts statements by whether a transaction was open, so any statement run during the
        // move is noticed.
        ++(Db().InTransaction() ? seen.statementsInTheMove : seen.statementsAfter);
        Db().Query("SELECT count(*) FROM Animals");
    });
    watch.start(1);
    other.start(0);
    const std::string moves = "SELECT count(*) || '/' || max(LocationLinkID) FROM LocationLink";
    EventLoopGap gap;
    prompts.Type("14/06/2024").Type("");
    form.Assign(form.lstLocations, kTopField, "Top Field");
    // No pause in the event loop may reach 0.1 seconds.
    EXPECT_LT(gap.LongestSeconds(), 0.1);
    // Every selected animal gets one move on the new date.
    EXPECT_EQ(Scalar("SELECT count(*) FROM LocationLink WHERE LocationID=4 AND EventDate LIKE '2024-06-14%'"), "30006");
    // At least two different values strictly between 0 and the maximum show the bar advancing
    // during the work.
    EXPECT_GE(std::count_if(seen.progress.begin(), seen.progress.end(),
                            [&](int value) { return value > 0 && value < form.pbrProgress->maximum(); }),
              2)
        << "the bar moves through the work";
    EXPECT_GT(seen.paints, 0);
    // Runs the deferred timer statements and the close once the move is over.
    QCoreApplication::processEvents();
    EXPECT_EQ(seen.statementsInTheMove, 0);
    EXPECT_GT(seen.statementsAfter, 0);
    EXPECT_FALSE(seen.closedInTheMove || bystander.isVisible());
    EXPECT_TRUE(form.isEnabled());

    const std::string movesBefore = Scalar(moves);
    const std::size_t messages = prompts.Messages().size();
    seen.progress.clear();
    prompts.Type("15/06/2024").Type("").AcceptAllOK();
    {
        // Limits the file to its current size, so the first growth fails part way through.
        FileSizeLimit full(FileSystem::Size(home.DatabasePath()));
        form.Assign(form.lstLocations, 3, "Holding");
    }
    EXPECT_EQ(Scalar(moves), movesBefore);
    EXPECT_EQ(prompts.Messages().size(), messages + 1);
    // A progress value above 0 shows the failure came after work had started, yet nothing was
    // kept.
    EXPECT_TRUE(!seen.progress.empty() && *seen.progress.rbegin() > 0) << "it failed part way through";
}
