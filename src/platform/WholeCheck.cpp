/*
 * Runs SQLite's quick check on a thread started by the constructor and keeps the answer and
 * problem under one mutex. Give records the result, wakes Wait and calls the callback. The
 * destructor sets stopping_ and interrupts the connection the thread reads through, then joins it.
 */
#include "platform/WholeCheck.h"

#include "platform/Connection.h"
#include "platform/RuntimeError.h"

WholeCheck::WholeCheck(std::string path, std::function<void()> answered) : answered_(std::move(answered)) {
    // The thread starts in the body, once every member it uses is built.
    thread_ = std::thread([this, path = std::move(path)] { Run(path); });
}

WholeCheck::~WholeCheck() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // A thread still opening the file sees stopping_ at its first lock instead.
        if (reading_) reading_->Interrupt();
    }
    thread_.join();
}

void WholeCheck::Run(const std::string& path) {
    Connection reader;
    try {
        reader.Open(path, false, true);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Give then records Unknown, since stopping_ is set.
            if (stopping_) throw RuntimeError(ErrorNumber::DatabaseFailure, "interrupted");
            reading_ = &reader;
        }
        const std::string problem = reader.QuickCheck();
        if (problem == "ok") Give(Answer::Sound, "");
        else Give(Answer::Damaged, problem);
    } catch (const RuntimeError& error) {
        Give(error.Damaged() ? Answer::Damaged : Answer::Unknown, error.description);
    } catch (const std::exception& error) {
        Give(Answer::Unknown, error.what());
    }
}

void WholeCheck::Give(Answer answer, const std::string& problem) {
    bool stopped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Cleared before the connection leaves scope, so the destructor never interrupts a closed
        // connection.
        reading_ = nullptr;
        stopped = stopping_;
        answer_ = stopped ? Answer::Unknown : answer;
        problem_ = problem;
    }
    changed_.notify_all();
    // Called outside the lock, so the callback may call Peek or Problem.
    if (!stopped && answered_) answered_();
}

WholeCheck::Answer WholeCheck::Peek() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return answer_;
}

WholeCheck::Answer WholeCheck::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return answer_ != Answer::Pending; });
    return answer_;
}

std::string WholeCheck::Problem() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return problem_;
}
