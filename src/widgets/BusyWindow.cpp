#include "widgets/BusyWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <algorithm>
#include <vector>

#include "platform/Program.h"

namespace {

// Often enough that the window follows the window manager without a visible wait, seldom enough
// that the turns cost the work nothing worth measuring.
constexpr int kTurnIntervalMs = 50;

std::vector<QPointer<QObject>>& TimersLetThrough() {
    static std::vector<QPointer<QObject>> objects;
    return objects;
}

// The windows asked to close in a turn: asked again once the work is done.
std::vector<QPointer<QObject>>& ClosesHeldBack() {
    static std::vector<QPointer<QObject>> windows;
    return windows;
}

bool LetThrough(const QObject* object) {
    const auto& objects = TimersLetThrough();
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

// What the keeper does with the mouse, the keys, a pen or a finger: it waits until the work is done
// (a window that is disabled would drop it anyway).
bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::HoverMove:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::Gesture:
        case QEvent::NativeGesture: return true;
        default: return false;
    }
}

// Holds back, for the length of one turn, whatever could begin other work: timers (which tick
// again after it), the keeper's input, the sockets and a window's closing (asked again after the
// work). An event that a handler's own processEvents fetches in the turn meets it too.
class TurnFilter : public QObject {
public:
    TurnFilter() { QCoreApplication::instance()->installEventFilter(this); }
    ~TurnFilter() override { QCoreApplication::instance()->removeEventFilter(this); }
    TurnFilter(const TurnFilter&) = delete;
    TurnFilter& operator=(const TurnFilter&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Timer: return !LetThrough(watched);
            case QEvent::Close:
                event->ignore();
                ClosesHeldBack().emplace_back(watched);
                return true;
            case QEvent::SockAct:
            case QEvent::SockClose: return true;
            default: return IsInput(event->type());
        }
    }
};

void TakeTurn() {
    if (!QCoreApplication::instance()) return;
    TurnFilter filter;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

}  // namespace

BusyWindow::BusyWindow(QWidget* window)
    : pointer_(window), yielding_(std::chrono::milliseconds(Program::ScaledMs(kTurnIntervalMs)), TakeTurn) {}

BusyWindow::~BusyWindow() {
    std::vector<QPointer<QObject>> asked;
    asked.swap(ClosesHeldBack());
    for (const QPointer<QObject>& window : asked)
        if (window) QCoreApplication::postEvent(window, new QCloseEvent);
}

void BusyWindow::LetTimerThrough(QObject* object) {
    auto& objects = TimersLetThrough();
    objects.erase(std::remove(objects.begin(), objects.end(), nullptr), objects.end());
    objects.emplace_back(object);
}
