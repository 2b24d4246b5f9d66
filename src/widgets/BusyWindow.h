#pragma once
#include <QWidget>

#include "platform/Connection.h"
#include "widgets/WaitPointer.h"

// A window busy with long database work on its own thread that keeps drawing itself: for as long as
// it lives the window (when given) takes no input under the hourglass (a WaitPointer), and the
// thread's database work gives the event loop a turn about every twentieth of a second
// (Connection::Yielding): inside long statements, through a commit's writes and syncs, while waiting
// for another program's lock, and between statements. Work of its own between statements that
// takes time calls Turn now and then.
//
// The work is in the middle of a statement or a transaction when a turn comes, so a turn runs only
// what cannot disturb it: the windows draw, follow the window manager (shown, exposed, moved,
// resized, activated) and run what those ask for after them (layouts, repaints). The keeper's input
// and the sockets wait in their queues, a timer waits for its next tick after the work (unless let
// through), and a window asked to close is asked again after it. A statement begun in a turn raises
// rather than run inside the work's.
class BusyWindow {
public:
    explicit BusyWindow(QWidget* window = nullptr);
    ~BusyWindow();
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

    // A turn when one is due, for the work's own steps between statements.
    static void Turn() { Connection::Yielding::TurnIfDue(); }
    // The timer events of `object` reach it in the turns too: for a timer that runs no statement and
    // changes nothing the work reads (a clock that watches the turns come).
    static void LetTimerThrough(QObject* object);

private:
    WaitPointer pointer_;
    Connection::Yielding yielding_;
};
