/*
 * Arms a timer thread per RunWatchdog. If the destructor has not marked the run ended within the
 * limit, the thread posts the report to the application thread's event loop. If the process has
 * still not ended kAnswerWait later, the thread reports from itself. Either path prints the lines
 * to standard error and ends the process at once with status 1. The Shared block is held by the
 * watchdog and by both lambdas, so a report queued earlier can still run after the watchdog is
 * gone. Its mutex and ended flag decide between a report and a quiet end.
 */
#include "support/RunWatchdog.h"

#include "platform/sys/TerminationRequests.h"
#include "platform/sys/Yield.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace {

// How long the application thread is given to make the report once the limit has passed.
constexpr std::chrono::seconds kAnswerWait{10};

QString describe(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("none");
    return QStringLiteral("%1 \"%2\" titled \"%3\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), widget->windowTitle());
}

QString signalHandling()
{
    QStringList handling;
    // A null new action only reads each signal's present handling without changing it.
    for (const auto &[signal, name] : {std::pair{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}}) {
        struct sigaction action = {};
        ::sigaction(signal, nullptr, &action);
        const char *how = action.sa_handler == SIG_IGN   ? "ignored"
                          : action.sa_handler == SIG_DFL ? "at its default"
                                                         : "handled";
        handling << QStringLiteral("%1 %2").arg(QLatin1String(name), QLatin1String(how));
    }
    return handling.join(QStringLiteral(", "));
}

void writeAndEnd(const QStringList &lines)
{
    for (const QString &line : lines)
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    std::fflush(stderr);
    // _Exit skips atexit handlers and static destructors, so a held run cannot also hold the exit;
    // that is why stderr is flushed by hand just before it.
    std::_Exit(1);
}

} // namespace

QStringList runState()
{
    QStringList windows;
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            windows << QStringLiteral("  ") + describe(window);
    }
    windows.sort(); // the application keeps them in no order
    QStringList lines = QStringList{QStringLiteral("shown top-level windows:")} + windows;
    lines << QStringLiteral("active modal window: ") + describe(QApplication::activeModalWidget())
          << QStringLiteral("active popup: ") + describe(QApplication::activePopupWidget())
          << QStringLiteral("nested event loops: %1; the program's yields in progress: %2")
                 .arg(QThread::currentThread()->loopLevel())
                 .arg(sys::yieldDepth())
          << QStringLiteral("the system's request to end: %1; %2")
                 .arg(sys::endRequested() ? QStringLiteral("taken") : QStringLiteral("not taken"), signalHandling());
    return lines;
}

struct RunWatchdog::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false; // the run ended: nothing is reported
};

RunWatchdog::RunWatchdog(QString headline, std::chrono::seconds limit, std::function<QStringList()> testNotes)
    : m_shared(std::make_shared<Shared>())
{
    // The lambda owns copies of the shared block, headline and notes, so it uses nothing of the
    // watchdog object itself.
    m_thread = std::thread([shared = m_shared, headline = std::move(headline), limit, notes = std::move(testNotes)] {
        std::unique_lock lock(shared->mutex);
        // With the predicate, wait_for returns true once ended is set, so a run ended within the
        // limit ends this thread without a report.
        if (shared->changed.wait_for(lock, limit, [&] { return shared->ended; }))
            return;
        // Queued, the report runs from whatever event loop the application thread is in, nested
        // loops included. The wait below releases the lock, which lets the posted report take the
        // mutex.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [shared, headline, notes] {
                const std::lock_guard held(shared->mutex);
                // Checked again because the run may have ended between the post and the call.
                if (!shared->ended)
                    writeAndEnd(QStringList{headline} + runState() + notes());
            },
            Qt::QueuedConnection);
        if (shared->changed.wait_for(lock, kAnswerWait, [&] { return shared->ended; }))
            return;
        // Reached only when the posted report never ran: the application thread has not entered
        // any event loop for kAnswerWait.
        writeAndEnd(
            QStringList{headline, QStringLiteral("the application thread has not answered for %1 s: it is blocked "
                                                 "outside every event loop")
                                      .arg(kAnswerWait.count())} +
            notes());
    });
}

RunWatchdog::~RunWatchdog()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        // Set under the mutex, so a report that already holds it ends the process before the run
        // can count as ended.
        m_shared->ended = true;
    }
    m_shared->changed.notify_all();
    // The notify wakes the thread, which sees ended and returns, so this join does not wait out
    // the limit.
    m_thread.join();
}
