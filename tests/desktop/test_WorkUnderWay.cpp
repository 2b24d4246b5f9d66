// The windows while they work, on a real desktop: what the keeper asks meanwhile waits for the
// work and its report, what tells of the work can be read, and every question and report opens
// over the window it belongs to.
#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <fstream>

#include "fixtures/RegisterFixture.h"
#include "fixtures/StickReaderTest.h"
#include "fixtures/XDesktop.h"
#include "widgets/DesktopPrompts.h"

namespace {

// Text that is read at a glance: the contrast asked of body text.
constexpr double kReadable = 4.5;

class WorkOnX : public RegisterTest {
protected:
    void SetUp() override {
        ASSERT_X_DESKTOP();
        RegisterTest::SetUp();
        Open();
        Form().show();
        ASSERT_TRUE(X().WaitFramed(Form()));
    }
    XDesktop& X() { return *XDesktop::Running(); }
};

// Shows each box as the desktop shows it, notes where its frame stands once the window manager
// has framed it, and has the script answer it.
class FramedBoxes : public Prompts::Handler {
public:
    explicit FramedBoxes(Prompts::Handler& script) : script_(script) {}
    std::vector<std::pair<std::string, QRect>> frames;

    int MsgBox(const std::string& text, int style, const std::string& title) override {
        Frame(*Prompts::DesktopMessageBox(text, style, title), title);
        return script_.MsgBox(text, style, title);
    }
    bool InputBox(const std::string& text, const std::string& title, std::string& answer, bool masked) override {
        Frame(*Prompts::DesktopInputBox(text, title, answer, masked), title);
        return script_.InputBox(text, title, answer, masked);
    }
    bool OpenFile(Prompts::FileDialog& dialog) override { return script_.OpenFile(dialog); }
    bool SaveFile(Prompts::FileDialog& dialog) override { return script_.SaveFile(dialog); }

private:
    Prompts::Handler& script_;
    void Frame(QWidget& box, const std::string& title) {
        box.show();
        XDesktop& x = *XDesktop::Running();
        frames.emplace_back(title, x.WaitFramed(box) ? x.Frame(box) : QRect());
        box.hide();
    }
};

}  // namespace

// The keeper closes the window while the import asks about dams: the import goes on, its report
// is read with the window still there, and the window closes after it. The progress text reads
// as well meanwhile as in a window that is not at work.
TEST_F(WorkOnX, ACloseAskedWhileAFileIsImportedComesAfterTheImportsReport) {
    const std::string file = Path("herd.txt");
    std::ofstream(file) << "UK0123456 00020,no date,,,,UK0123456 00021\r\n";
    QPointer<frmMain> form = &Form();
    bool closeAsked = false, shownFirst = false;
    QTimer watch;  // sees the close come in
    QObject::connect(&watch, &QTimer::timeout, [&] { closeAsked = closeAsked || !form || !form->isVisible(); });
    struct CloseSeen : QObject {
        bool& seen;
        explicit CloseSeen(bool& s) : seen(s) {}
        bool eventFilter(QObject*, QEvent* event) override {
            seen = seen || event->type() == QEvent::Close;
            return false;
        }
    } closeSeen(closeAsked);
    form->installEventFilter(&closeSeen);
    double contrast = 0;
    prompts.ChooseFile(file)
        .Answer(Prompts::No,
                [&] {
                    contrast = X().Contrast(*form->lblProgress);
                    X().ClickClose(*form);
                    WaitUntil([&] { return closeAsked; });
                })
        .Answer(Prompts::OK, [&] { shownFirst = form && form->isVisible(); });
    form->mnuImportAnimalFromFile->trigger();
    EXPECT_TRUE(shownFirst) << "the report is read before the window closes";
    EXPECT_GE(contrast, kReadable) << "Adding Animals... while the window is disabled";
    EXPECT_EQ(Scalar("SELECT count(*) FROM Animals WHERE TagNumber IN ('UK0123456 00020', 'UK0123456 00021')"), "2");
    WaitUntil([&] { return !form; });
}

// The questions of a death, and the import's report, open over the main window wherever it
// stands, though it is disabled while it asks them.
TEST_F(WorkOnX, QuestionsAndReportsOpenOverTheWindowTheyBelongTo) {
    const QRect area = X().WorkArea();
    Form().setGeometry(area.right() - 580, area.top() + 60, 560, 520);
    ASSERT_TRUE(X().WaitFramed(Form()));
    const QRect window = X().Frame(Form());
    ASSERT_FALSE(window.contains(area.center())) << "a box centred on the screen would pass";
    std::unique_ptr<Prompts::Handler> script = Prompts::SetHandler(nullptr);
    auto framed = std::make_unique<FramedBoxes>(*script);
    FramedBoxes& boxes = *framed;
    Prompts::SetHandler(std::move(framed));
    Select({"UK0123456 00001"});
    prompts.Type(DateTime::Today().ToUserText()).Type("Bloat").Type("");
    Form().Assign(Form().lstLocations, 2, "Dead");
    prompts.Answer(Prompts::OK);
    Form().ImportAnimals("UK0123456 00020,no date\r\n");
    // Centred over the window as far as the screen allows; the window manager may count a
    // dialog's title bar in its place or not.
    std::vector<std::string> titles;
    for (const auto& [title, frame] : boxes.frames) {
        titles.push_back(title);
        QRect over(QPoint(), frame.size());
        over.moveCenter(window.center());
        over.moveLeft(std::clamp(over.left(), area.left(), area.right() + 1 - over.width()));
        over.moveTop(std::clamp(over.top(), area.top(), area.bottom() + 1 - over.height()));
        EXPECT_LE((frame.center() - over.center()).manhattanLength(), X().Extents(Form()).top() + 4) << title;
    }
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Enter Date", "Cause of Death", "Details", "Import Animal Data from File"}));
    Prompts::SetHandler(std::move(script));
}

namespace {

class StickOnX : public StickReaderTest {
protected:
    void SetUp() override { ASSERT_X_DESKTOP(); }
};

}  // namespace

// The count of the records received reads as well while the stick import works as in a window
// that is not at work.
TEST_F(StickOnX, RecordsReceivedReadsWhileTheImportWorks) {
    AddReads("0826012345678901", 200);
    Fault(Stick(), [](SimStick::Faults& f) { f.chunkSize = 256, f.chunkDelayMs = 30; });
    double contrast = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        frmStickReader* w = Window();
        if (w && !w->isEnabled() && w->lblHelp[2]->text().contains(QStringLiteral("Records received: ")))
            contrast = std::max(contrast, XDesktop::Running()->Contrast(*w->lblHelp[2]));
    });
    watch.start(50);
    ASSERT_NE(Run(), nullptr);
    EXPECT_GE(contrast, kReadable);
}
