#pragma once
#include <QElapsedTimer>

#include <string>

#include "core/JobGuard.h"
#include "widgets/WaitPointer.h"

class frmMain;

// Long work that the main window does on its own thread, row by row or page by page (an export,
// a print): for its length the window takes no input and shows the busy pointer, its progress
// frame shows the work's caption and moves through its steps, and the window cannot be closed.
// Now and then the event loop has its turn, so that the window keeps painting; nothing else can
// start meanwhile, the window taking no input. The frame goes with the object.
class LongWork {
public:
    LongWork(frmMain& window, const std::string& caption, long steps);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // One more step is done.
    void Step() { Progress(done_ + 1, steps_); }
    // `done` of `steps` steps are done (the count of steps may change as the work goes).
    void Progress(long done, long steps);

private:
    frmMain& window_;
    WaitPointer busy_;
    JobGuard::Job job_;
    long done_ = 0, steps_ = 0;
    QElapsedTimer sinceTurn_;
};
