// The main of every test executable: a real QApplication on the offscreen platform, the
// program's look, message boxes and the main window's dialogs that never block, and the
// system's requests to end at their default however the executable was started.
#include "platform/ui/AppLook.h"
#include "platform/ui/ModalDialog.h"
#include "support/MessageBoxRecorder.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

#include <csignal>

#ifdef NIMBRA_TEST_PROGRAM_APPLICATION
// The program's own application object, so that its event-loop boundary is tested too.
#include "app/NimbraApplication.h"
using TestApplication = NimbraApplication;
#else
using TestApplication = QApplication;
#endif

namespace {

// The tests send SIGTERM, SIGINT and SIGHUP to themselves and to the program they start,
// and the program keeps a signal ignored that its starter ignored. A script's background
// job is started with SIGINT ignored, a `nohup` with SIGHUP ignored: started so, a test's
// request would never arrive and the run waiting for it would never end. CTest starts its
// tests with these signals at their default; started otherwise (`make test-shuffled`, by
// hand), a test executable takes them back here.
void takeEndSignalsAtTheirDefault()
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, SIG_DFL);
}

} // namespace

int main(int argc, char **argv)
{
    takeEndSignalsAtTheirDefault();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    ui::setupApplicationLook();
    ::testing::InitGoogleTest(&argc, argv);
    MessageBoxRecorder::installDefault();
    // A dialog the main window opens at load is closed at once, as if without input.
    ui::setModalHook([](QDialog &) { return int(QDialog::Rejected); });
    return RUN_ALL_TESTS();
}
