#pragma once

// SQLite's files, read and written as the system's own VFS does, with a turn for the thread's other
// duties (Connection::Yielding) before each read or write, and a sync to the disk made on another
// thread while the thread that asked for it takes its turns: a commit of many pages, a copy of a
// whole database and a sync that takes its time hold the thread no longer than a long statement.
namespace YieldingFiles {

// What the files ask of the thread that uses them.
struct Turns {
    void (*turnIfDue)();  // a turn when one is due; never raises
    bool (*yielding)();   // whether the thread wants its turns (a sync then waits on another thread)
};

// The name of the VFS to open connections with; registered on first use, with these turns.
const char* VfsName(Turns turns);

}  // namespace YieldingFiles
