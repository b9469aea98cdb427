/*
 * Checks the text made for an error box, and that Guarded shows an escaped error in a modal box
 * and then returns to its caller. A box holds up the code that opened it, so each test that
 * expects one queues a timer beforehand; the timer fires in the box's own event loop, reads the
 * box and gets it closed.
 */
#include "ErrorGuard.h"
#include "Exception.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

PENDRAL_DECLARE_ERROR(ETestError, Exception);

TEST(ErrorBoxTextTest, EndsTheMessageWithOnePeriod)
{
    EXPECT_EQ(ErrorBoxText(ETestError("Unable to write to /x/pendral.ini")), "Unable to write to /x/pendral.ini.");
    EXPECT_EQ(ErrorBoxText(ETestError("Already a sentence.")), "Already a sentence.");
    EXPECT_EQ(ErrorBoxText(std::runtime_error("plain")), "plain.");
}

// Values copied out of the box while it is up, for checking after it has gone. The default icon
// and format differ from the expected ones, so a box that was never seen fails the checks.
struct ShownBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
};

TEST(GuardedTest, ShowsAnEscapedErrorInTheStandardBoxAndGoesOn)
{
    QApplication::setApplicationDisplayName(QStringLiteral("Pendral"));
    ShownBox shown;
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A failed assertion leaves only this lambda, before the null pointer would be used.
        ASSERT_NE(box, nullptr);
        shown = ShownBox{box->windowTitle(), box->text(), box->icon(), box->textFormat()};
        // The click ends the box and lets Guarded return, so it comes after everything has been
        // read.
        box->button(QMessageBox::Ok)->click();
    });
    bool after = false;
    // The message contains tags on purpose: as plain text they must appear as typed, not as bold
    // type.
    Guarded([] { throw ETestError("<b>Image 'x' not found</b>"); });
    after = true;

    EXPECT_TRUE(after);
    EXPECT_EQ(shown.title, "Pendral");
    EXPECT_EQ(shown.text, "<b>Image 'x' not found</b>.");
    EXPECT_EQ(shown.icon, QMessageBox::Critical);
    EXPECT_EQ(shown.format, Qt::PlainText);
}

TEST(GuardedTest, RunsTheStepWithoutABoxWhenNothingEscapes)
{
    int runs = 0;
    Guarded([&runs] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

QString TextOfTheBoxUp()
{
    const auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The placeholder goes into the list of texts seen, so a missing box shows up in the
    // comparison instead of crashing.
    return box ? box->text() : QStringLiteral("(no box)");
}

// A program told to end answers every box that waits, one opened while
// another was up included, and goes on after each.
TEST(GuardedTest, DismissingAnswersEveryBoxThatWaits)
{
    QStringList seen;
    bool fellBack = false;
    // Without the dismissal the boxes would wait for ever; close them
    // anyway so that the failure is reported.
    QTimer::singleShot(5000, [&fellBack] {
        fellBack = true;
        // Closing one box can make the one beneath it the active one, so the loop goes on until
        // none is left.
        while (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    // This runs inside the first box's loop. It notes "First.", queues the inner timer and opens
    // the second box; that timer then runs in the second box's loop, notes "Second." and dismisses
    // both. The inner Guarded returns first, which adds the last entry, and then the outer one can
    // return.
    QTimer::singleShot(0, [&seen] {
        seen += TextOfTheBoxUp();
        QTimer::singleShot(0, [&seen] {
            seen += TextOfTheBoxUp();
            DismissErrorBoxes();
        });
        Guarded([] { throw ETestError("Second"); });
        seen += QStringLiteral("after the second");
    });
    Guarded([] { throw ETestError("First"); });

    EXPECT_FALSE(fellBack) << "a box was left waiting";
    EXPECT_EQ(seen, (QStringList{"First.", "Second.", "after the second"}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
