// The system's requests to end the program reach the event loop as one Qt signal instead
// of ending the process where it stands.
#include "platform/sys/TerminationRequests.h"
#include "support/IgnoredSignal.h"

#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(TerminationRequests, TheFirstSignalArrivesOnTheEventLoop)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sys::TerminationRequests requests;
        int seen = 0;
        QObject::connect(&requests, &sys::TerminationRequests::requested, [&] { ++seen; });
        std::raise(signal); // the test process goes on
        EXPECT_TRUE(QTest::qWaitFor([&] { return seen > 0; }, 5000)) << signal;
        EXPECT_EQ(seen, 1) << signal;
    }
}

// The init system stops a session's processes with SIGTERM and at once SIGHUP; a logout's
// SIGTERM meets the terminal's hang-up; a user presses Ctrl-C twice. Within the first
// seconds of a request, every such repeat is that same request: one signal on the event
// loop, and the process goes on to end in order.
TEST(TerminationRequests, RepeatsWithinTheFirstSecondsAreTheSameRequest)
{
    sys::TerminationRequests requests;
    int seen = 0;
    QObject::connect(&requests, &sys::TerminationRequests::requested, [&] { ++seen; });
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGHUP, SIGTERM})
        std::raise(signal);
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen > 0; }, 5000));
    std::raise(SIGHUP); // after the request reached the event loop
    QTest::qWait(100);
    EXPECT_EQ(seen, 1);
}

// `nohup` starts the program with SIGHUP ignored, so that it outlives its terminal: the
// hang-up stays ignored while the other signals still ask for the end.
TEST(TerminationRequests, ASignalIgnoredAtTheStartStaysIgnored)
{
    const IgnoredSignal nohup(SIGHUP);
    const auto disposition = [] {
        struct sigaction now = {};
        ::sigaction(SIGHUP, nullptr, &now);
        return now.sa_handler;
    };
    {
        sys::TerminationRequests requests;
        int seen = 0;
        QObject::connect(&requests, &sys::TerminationRequests::requested, [&] { ++seen; });
        ASSERT_EQ(disposition(), SIG_IGN);
        std::raise(SIGHUP);
        QCoreApplication::processEvents();
        EXPECT_EQ(seen, 0);
        std::raise(SIGTERM);
        EXPECT_TRUE(QTest::qWaitFor([&] { return seen > 0; }, 5000));
        EXPECT_EQ(seen, 1);
    }
    EXPECT_EQ(disposition(), SIG_IGN) << "given back as it was found";
}

} // namespace
