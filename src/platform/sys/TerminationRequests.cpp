#include "platform/sys/TerminationRequests.h"

#include "platform/sys/UnfinishedFile.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <iterator>

#include <sys/socket.h>
#include <unistd.h>

namespace sys {
namespace {

// The signal handler may only touch these: it writes one byte to the first socket, and the
// event loop reads it from the second.
int requestSockets[2] = {-1, -1};
// When the first request came, on the monotonic clock, in nanoseconds; 0 before it. One
// atomic, so that two signals taken on two threads at once agree on which came first.
std::atomic<std::int64_t> firstRequestNs{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free, "used in a signal handler");
constexpr std::int64_t kSameRequestNs = std::chrono::nanoseconds(kSameRequestWindow).count();
// Set on the event loop when the first request is read, for the work that asks; transfers
// on worker threads read it too.
std::atomic<bool> requestRead{false};

// SIGHUP is the hang-up of the terminal the program was started from.
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Which of kSignals the object took over; a signal ignored at exec (`nohup` ignores
// SIGHUP so that the program outlives its terminal) is left ignored.
bool taken[std::size(kSignals)] = {};

// clock_gettime may be called from a signal handler; never 0 on a running system.
std::int64_t monotonicNs()
{
    timespec now = {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

extern "C" void onTerminationSignal(int signal)
{
    const std::int64_t now = monotonicNs();
    std::int64_t first = 0;
    if (!firstRequestNs.compare_exchange_strong(first, now)) {
        if (now - first < kSameRequestNs)
            return; // the request being carried out
        // Repeated once the close has had its time: end now, with the signal's own default,
        // leaving no unfinished file behind.
        removeUnfinishedFile();
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(requestSockets[0], &byte, 1);
}

} // namespace

TerminationRequests::TerminationRequests(QObject *parent) : QObject(parent)
{
    // Without the sockets the signals keep their default: they end the program at once.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, requestSockets) != 0)
        return;
    firstRequestNs = 0;
    requestRead = false;
    m_notifier = std::make_unique<QSocketNotifier>(requestSockets[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationRequests::readRequest);
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction inherited = {};
        taken[i] = ::sigaction(kSignals[i], nullptr, &inherited) == 0 && inherited.sa_handler != SIG_IGN &&
                   ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

TerminationRequests::~TerminationRequests()
{
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (taken[i])
            std::signal(kSignals[i], SIG_DFL);
        taken[i] = false;
    }
    m_notifier.reset();
    requestRead = false;
    for (int &socket : requestSockets) {
        ::close(socket);
        socket = -1;
    }
}

void TerminationRequests::readRequest()
{
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(requestSockets[1], &byte, 1);
    m_notifier->setEnabled(false); // one request is all it passes on
    requestRead = true;
    emit requested();
}

bool endRequested()
{
    return requestRead;
}

} // namespace sys
