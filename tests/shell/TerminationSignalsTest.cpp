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
// can tell that the program is to end.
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
