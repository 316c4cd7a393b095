#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

// Ends the test program when a run it waits for (the program's whole run, a window's loop)
// has not ended within a limit, so that a hold fails the test program instead of holding
// it, and writes first to standard error what it saw: `headline`, the application's state
// (runState) and the test's own notes. The limit is kept on a thread of its own: the
// report is made on the application thread from whatever event loop runs there, and an
// application thread that does not answer is named as blocked outside every event loop.
class RunWatchdog {
public:
    // `testNotes` is called on either thread: what the test has done (the request it sent,
    // the log's last lines).
    RunWatchdog(QString headline, std::chrono::seconds limit, std::function<QStringList()> testNotes);
    ~RunWatchdog();
    RunWatchdog(const RunWatchdog &) = delete;
    RunWatchdog &operator=(const RunWatchdog &) = delete;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

// What the application shows of a run, one line each: the shown top-level windows, the
// active modal window and popup, the depth of nested event loops and of the program's
// yields, whether the system's request to end has been taken, and how each end signal is
// handled. Called on the application thread.
QStringList runState();
