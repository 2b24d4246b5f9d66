#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class Connection;

// SQLite's check of every page of a database file, on a reading connection and a thread of its
// own, so that whoever opened the file carries on while it runs: a large file takes a second or
// more. The file's other connections may read and write meanwhile, under SQLite's locks.
class WholeCheck {
public:
    enum class Answer {
        Pending,  // still checking
        Sound,    // every page checked and found whole
        Damaged,  // SQLite found a page damaged (Problem says where), or the file is no database
        Unknown,  // the check could not be made (the file was locked past the busy time-out, a
                  // read failed) or was stopped
    };

    // Starts checking the file at `path`. `answered`, when given, is called on the checking thread
    // as soon as the answer is known, unless the check was stopped.
    explicit WholeCheck(std::string path, std::function<void()> answered = {});
    ~WholeCheck();  // stops a check still running and waits for its thread
    WholeCheck(const WholeCheck&) = delete;
    WholeCheck& operator=(const WholeCheck&) = delete;

    Answer Peek() const;
    // Waits for the answer.
    Answer Wait();
    // What the check found damaged, or why it could not check; "" while pending or when sound.
    std::string Problem() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Answer answer_ = Answer::Pending;
    std::string problem_;
    bool stopping_ = false;
    Connection* reading_ = nullptr;  // the checking thread's connection, while it is open
    std::function<void()> answered_;
    std::thread thread_;
    void Run(const std::string& path);
    void Give(Answer answer, const std::string& problem);
};
