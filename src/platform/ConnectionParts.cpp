// A query's rows read in parts at the same time, each part on a reading connection of its own.
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <iterator>
#include <system_error>
#include <thread>

#include "platform/Connection.h"
#include "platform/RuntimeError.h"

// ---- Reading in parts --------------------------------------------------------------------------

// Readers as many as the parts, each in a read transaction that holds its lock. A reader waits for
// no lock: while one of them holds its own, a program that has begun to commit waits for it, so
// waiting would only hold both up; the caller then reads here. Every function registered here is
// one answer a statement (Now), asked here once and given to the readers as that answer.
bool Connection::OpenReaders(std::size_t count) {
    for (const Registered& registered : registered_)
        if (!registered.oncePerStatement || registered.argCount != 0) return false;
    std::vector<Value> answers;
    std::size_t locked = 0;
    try {
        for (const Registered& registered : registered_) answers.push_back((*registered.function)({}));
        while (readers_.size() < count) {
            auto reader = std::make_unique<Connection>();
            reader->Open(path_, false, true);
            readers_.push_back(std::move(reader));
        }
        for (; locked < count; ++locked) {
            Connection& reader = *readers_[locked];
            reader.SetBusyTimeout(0);
            for (std::size_t f = 0; f < registered_.size(); ++f)
                reader.RegisterFunction(
                    registered_[f].name, 0, [answer = answers[f]](const std::vector<Value>&) { return answer; }, true);
            reader.Execute("BEGIN");
            reader.Execute("SELECT count(*) FROM sqlite_master");  // takes the read lock
        }
        return true;
    } catch (const std::exception&) {
        EndReading(locked + 1);
        return false;
    }
}

void Connection::EndReading(std::size_t count) {
    for (std::size_t i = 0; i < count && i < readers_.size(); ++i) {
        try {
            if (readers_[i]->InTransaction()) readers_[i]->Execute("COMMIT");
        } catch (const std::exception&) {
            readers_[i].reset();  // opened afresh the next time
        }
    }
    readers_.erase(std::remove(readers_.begin(), readers_.end(), nullptr), readers_.end());
}

Recordset Connection::QueryInParts(const std::string& whole, const std::vector<std::string>& parts) {
    Ready();
    if (parts.size() < 2 || InTransaction() || path_.empty() || path_ == ":memory:" || !OpenReaders(parts.size()))
        return Query(whole);
    std::vector<Recordset> read(parts.size());
    std::vector<std::exception_ptr> failed(parts.size());
    std::atomic<std::size_t> unread{parts.size()};
    {
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const auto part = [&, i] {
                try {
                    read[i] = readers_[i]->Query(parts[i]);
                } catch (...) {
                    failed[i] = std::current_exception();
                }
                --unread;
            };
            try {
                // This thread reads the last part; with no thread to be had, any other too.
                if (i + 1 < parts.size()) threads.emplace_back(part);
                else part();
            } catch (const std::system_error&) {
                part();
            }
        }
        // The parts of the other threads are waited for with the turns this thread owes.
        while (unread > 0 && Yielding::Active()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Yielding::TurnFromSqlite();
        }
        for (std::thread& thread : threads) thread.join();
    }
    EndReading(parts.size());
    Yielding::RaiseKeptFailure();
    // A part the database failed runs again as the whole; anything else (a turn's failure) raises.
    for (const std::exception_ptr& failure : failed) {
        if (!failure) continue;
        try {
            std::rethrow_exception(failure);
        } catch (const RuntimeError&) {
            return Query(whole);
        }
    }
    // One recordset of the parts' rows, as the whole query's: written back through this connection.
    Recordset rows = std::move(read[0]);
    auto& table = *rows.table_;
    std::size_t count = table.rows.size();
    for (std::size_t i = 1; i < read.size(); ++i) count += read[i].table_->rows.size();
    table.rows.reserve(count);
    for (std::size_t i = 1; i < read.size(); ++i) {
        Yielding::TurnIfDue();
        auto& more = read[i].table_->rows;
        std::move(more.begin(), more.end(), std::back_inserter(table.rows));
        more.clear();
    }
    table.connection = self_;
    table.sql = whole;
    rows.Open();
    return rows;
}
