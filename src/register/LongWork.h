#pragma once
#include <string>

#include "core/JobGuard.h"
#include "widgets/BusyWindow.h"

class frmMain;

// Long work of the main window done a row or a page at a time (an export, a print): for its
// length the window is busy (BusyWindow: it takes no input, shows the hourglass and keeps drawing
// itself), its progress frame shows the work's caption and moves through its steps, and a close
// asked of it waits for the work's end. Nothing else can start meanwhile. The frame goes with the
// object.
class LongWork {
public:
    LongWork(frmMain& window, const std::string& caption, long steps);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // One more step is done.
    void Step() { Progress(done_ + 1, steps_); }
    // `done` of `steps` steps are done (the count of steps may change as the work goes); the
    // window has a turn to draw itself when one is due.
    void Progress(long done, long steps);

private:
    frmMain& window_;
    BusyWindow busy_;
    JobGuard::Job job_;
    long done_ = 0, steps_ = 0;
};
