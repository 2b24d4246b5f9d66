#include "register/LongWork.h"

#include <QFrame>
#include <QProgressBar>

#include "register/frmMain.h"

LongWork::LongWork(frmMain& window, const std::string& caption, long steps)
    : window_(window), busy_(&window), job_(window.longWork_), steps_(steps) {
    window_.InitialiseProgressbar(steps, caption);
}

LongWork::~LongWork() { window_.fraProgress->hide(); }

// The bar is drawn again as its share grows by a hundredth, not for each of 200,000 animals.
void LongWork::Progress(long done, long steps) {
    if (steps != steps_) window_.pbrProgress->setMaximum(static_cast<int>(steps_ = steps));
    if (steps > 0 && done * 100 / steps != done_ * 100 / steps)
        window_.pbrProgress->setValue(static_cast<int>(std::min(done, steps)));
    done_ = done;
    BusyWindow::Turn();
}
