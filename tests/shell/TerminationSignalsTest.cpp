#include "ErrorGuard.h"
#include "TerminationSignals.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace {

class SignalDuringAnErrorBox : public ::testing::TestWithParam<int> {};

// The signal comes while an error box waits, as after a failed write at
// exit: the box is answered and the window closed, and the start-up code
// can tell that the program is to end. An error after the signal opens no
// box: it is one line on standard error.
TEST_P(SignalDuringAnErrorBox, AnswersTheBoxAndClosesTheWindow)
{
    CatchTerminationSignals();
    QWidget window;
    window.show();
    CloseOnTerminationSignals(&window);

    bool boxWasUp = false;
    bool fellBack = false;
    QTimer::singleShot(0, [&boxWasUp] {
        boxWasUp = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
        raise(GetParam());
    });
    QTimer::singleShot(5000, [&fellBack] {
        fellBack = true;
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    Guarded([] { throw std::runtime_error("Unable to write to /x/pendral.ini"); });
    CloseOnTerminationSignals(nullptr);
    // Fires only inside a box's own loop; gone with the test otherwise.
    bool boxAfterTheSignal = false;
    QTimer closeABox;
    closeABox.setSingleShot(true);
    QObject::connect(&closeABox, &QTimer::timeout, [&boxAfterTheSignal] {
        boxAfterTheSignal = QApplication::activeModalWidget() != nullptr;
        if (boxAfterTheSignal)
            QApplication::activeModalWidget()->close();
    });
    closeABox.start(0);
    ::testing::internal::CaptureStderr();
    Guarded([] { throw std::runtime_error("Unable to write to /y/pendral.ini"); });
    const std::string said = ::testing::internal::GetCapturedStderr();
    ReportErrorsOnStandardError(false);   // the next case's box comes up again

    EXPECT_FALSE(boxAfterTheSignal) << "an error after the signal opened a box";
    EXPECT_EQ(said, "pendral: Unable to write to /y/pendral.ini.\n");
    EXPECT_TRUE(boxWasUp);
    EXPECT_FALSE(fellBack) << "the signal left the box waiting";
    EXPECT_TRUE(TerminationRequested());
    EXPECT_FALSE(window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(TermHupAndInt, SignalDuringAnErrorBox, ::testing::Values(SIGTERM, SIGHUP, SIGINT));

// The handler's own write fails once the pipe to the event loop is full,
// which sets errno under whatever code the signal interrupted.
TEST(TerminationSignalsTest, TheHandlerLeavesErrnoAsItWas)
{
    CatchTerminationSignals();
    // More signals than a pipe holds bytes, with no event loop to drain it.
    for (int i = 0; i < 70000; ++i)
        raise(SIGTERM);
    errno = ERANGE;
    raise(SIGTERM);
    EXPECT_EQ(errno, ERANGE);
}

} // namespace
