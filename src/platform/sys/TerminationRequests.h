#pragma once

#include <QObject>

#include <chrono>
#include <memory>

class QSocketNotifier;

namespace sys {

// Signals that come within this time of the first request are that same request: the init
// system follows SIGTERM at once with SIGHUP when it stops a session's processes, a logout's
// SIGTERM and the terminal's hang-up come together, a user presses Ctrl-C twice. It is the
// longest an orderly end takes at any stage, so a request repeated after it finds the close
// stuck.
inline constexpr std::chrono::seconds kSameRequestWindow{5};

// The system's requests to end the program, SIGTERM (a logout, a shutdown, `kill`, the
// updater's stop), SIGINT (Ctrl-C in a terminal) and SIGHUP (that terminal closed), turned
// into a Qt signal on the event loop, so that the program can end in order instead of where
// it stands. A request repeated kSameRequestWindow or more after the first, while the
// program has still not ended, ends it at once, as the signal itself would, after removing
// the living UnfinishedFile; repeats before that change nothing.
//
// A signal ignored when the program was started (SIGHUP under `nohup`) stays ignored: the
// one who started it asked for that.
//
// One object at a time: it takes the other signals over while it lives and gives them back
// to their default when destroyed.
class TerminationRequests : public QObject {
    Q_OBJECT
public:
    explicit TerminationRequests(QObject *parent = nullptr);
    ~TerminationRequests() override;
    TerminationRequests(const TerminationRequests &) = delete;
    TerminationRequests &operator=(const TerminationRequests &) = delete;

signals:
    // Emitted once, for the first request.
    void requested();

private:
    void readRequest();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

// Whether a request has reached the event loop while the TerminationRequests object lives:
// work that asks begins nothing new (no download, no broker step, no automatic start), and
// a transfer in hand on a worker thread ends early (net, mail). Safe on any thread.
bool endRequested();

} // namespace sys
