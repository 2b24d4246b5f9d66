// Turns for the thread's other duties while it does database work (Connection::Yielding).
#include <chrono>
#include <exception>
#include <future>

#include "platform/Connection.h"

namespace {

// The thread's own: the innermost Yielding, whether a turn is under way, and a failure of one
// that is still to be raised.
thread_local Connection::Yielding* tInnermost = nullptr;
thread_local bool tTurning = false;
thread_local std::exception_ptr tTurnFailed;

}  // namespace

Connection::Yielding::Yielding(std::chrono::milliseconds interval, std::function<void()> turn)
    : interval_(interval), turn_(std::move(turn)), last_(std::chrono::steady_clock::now()), outer_(tInnermost) {
    tInnermost = this;
}

Connection::Yielding::~Yielding() { tInnermost = outer_; }

bool Connection::Yielding::Turning() { return tTurning; }

void Connection::Yielding::Aside(const std::function<void()>& work) {
    if (!tInnermost) return work();
    std::future<void> done = std::async(std::launch::async, work);
    while (done.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) TurnIfDue();
    done.get();
}

void Connection::Yielding::TurnIfDue() {
    Yielding* yielding = tInnermost;
    if (!yielding || tTurning || tTurnFailed) return;
    if (std::chrono::steady_clock::now() - yielding->last_ < yielding->interval_) return;
    struct Turn {
        Turn() { tTurning = true; }
        ~Turn() { tTurning = false; }
    } turning;
    yielding->turn_();
    yielding->last_ = std::chrono::steady_clock::now();
}

bool Connection::Yielding::TurnFromSqlite() noexcept {
    try {
        TurnIfDue();
    } catch (...) {
        tTurnFailed = std::current_exception();
    }
    return !tTurnFailed;
}

void Connection::Yielding::RaiseKeptFailure() {
    if (!tTurnFailed) return;
    std::exception_ptr failed = tTurnFailed;
    tTurnFailed = nullptr;
    std::rethrow_exception(failed);
}

bool Connection::Yielding::Active() { return tInnermost != nullptr; }
