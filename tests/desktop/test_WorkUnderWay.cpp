// The windows at work on a real desktop: a close asked meanwhile waits for the import's report,
// the texts that tell of the work read well, and boxes open over the window that asks them.
#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>

#include <fstream>

#include "fixtures/RegisterFixture.h"
#include "fixtures/StickReaderTest.h"
#include "fixtures/XDesktop.h"
#include "widgets/DesktopPrompts.h"

namespace {

constexpr double kReadable = 4.5;  // the contrast asked of body text

class WorkOnX : public RegisterTest {
protected:
    void SetUp() override {
        ASSERT_X_DESKTOP();
        RegisterTest::SetUp();
        Open().show();
        ASSERT_TRUE(X().WaitFramed(Form()));
    }
    XDesktop& X() { return *XDesktop::Running(); }
};

class StickOnX : public StickReaderTest {
protected:
    void SetUp() override { ASSERT_X_DESKTOP(); }
};

}  // namespace

// Closed while the import asks about dams, the window stays until its report has been read.
TEST_F(WorkOnX, ACloseAskedWhileAFileIsImportedComesAfterTheImportsReport) {
    std::ofstream(Path("herd.txt")) << "UK0123456 00020,no date,,,,UK0123456 00021\r\n";
    QPointer<frmMain> form = &Form();
    double contrast = 0;
    bool shownFirst = false;
    prompts.ChooseFile(Path("herd.txt"))
        .Answer(Prompts::No,
                [&] {
                    contrast = X().Contrast(*form->lblProgress);  // on the window disabled for the import
                    X().ClickClose(*form);
                    X().WaitFramed(*form);
                })
        .Answer(Prompts::OK, [&] { shownFirst = form && form->isVisible(); });
    form->mnuImportAnimalFromFile->trigger();
    EXPECT_TRUE(shownFirst);
    EXPECT_GE(contrast, kReadable);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Animals WHERE TagNumber LIKE 'UK0123456 0002_'"), "2");
    WaitUntil([&] { return !form; });
}

// A box asked while its window is disabled for its work opens over that window, wherever it is.
TEST_F(WorkOnX, ABoxOfAWindowAtWorkOpensOverIt) {
    const QRect area = X().WorkArea();
    Form().setGeometry(area.right() - 580, area.top() + 60, 560, 520);
    ASSERT_TRUE(X().WaitFramed(Form()));
    const QRect window = X().Frame(Form());
    ASSERT_FALSE(window.contains(area.center())) << "a box centred on the screen would pass";
    Form().setEnabled(false);
    // The first box takes the keyboard from the window, which cannot take it back while disabled.
    for (const char* title : {"Enter Date", "Cause of Death", "Import Animal Data from File"}) {
        std::unique_ptr<QDialog> box = Prompts::DesktopInputBox("", title, "", false);
        if (title[0] == 'I') box = Prompts::DesktopMessageBox("", Prompts::OKOnly, title);
        box->show();
        ASSERT_TRUE(X().WaitFramed(*box));
        // The window manager may count a dialog's title bar in its place or not.
        EXPECT_LE((X().Frame(*box).center() - window.center()).manhattanLength(), X().Extents(Form()).top() + 4)
            << title;
    }
    Form().setEnabled(true);
}

TEST_F(StickOnX, RecordsReceivedReadsWellWhileTheImportWorks) {
    AddReads("0826012345678901", 200);
    Fault(Stick(), [](SimStick::Faults& f) { f.chunkSize = 256, f.chunkDelayMs = 30; });
    double contrast = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (Window() && !Window()->isEnabled() && Window()->lblHelp[2]->text().contains("Records received: "))
            contrast = std::max(contrast, XDesktop::Running()->Contrast(*Window()->lblHelp[2]));
    });
    watch.start(50);
    ASSERT_NE(Run(), nullptr);
    EXPECT_GE(contrast, kReadable);
}
