#include "register/LongWork.h"

#include <QCoreApplication>
#include <QFrame>
#include <QProgressBar>

#include "register/frmMain.h"

namespace {

// The event loop's turns come this often: the window repaints well within a quarter of a second,
// and the work loses little to them.
constexpr qint64 kTurnMs = 40;

}  // namespace

LongWork::LongWork(frmMain& window, const std::string& caption, long steps)
    : window_(window), busy_(&window), job_(window.longWork_), steps_(steps) {
    window_.InitialiseProgressbar(steps, caption);
    sinceTurn_.start();
}

LongWork::~LongWork() { window_.fraProgress->hide(); }

void LongWork::Progress(long done, long steps) {
    done_ = done;
    if (steps != steps_) window_.pbrProgress->setMaximum(static_cast<int>(steps_ = steps));
    if (sinceTurn_.elapsed() < kTurnMs) return;
    window_.pbrProgress->setValue(static_cast<int>(std::min(done, steps)));
    QCoreApplication::processEvents();
    sinceTurn_.restart();
}
