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
        ASSERT_NE(box, nullptr);
        shown = ShownBox{box->windowTitle(), box->text(), box->icon(), box->textFormat()};
        box->button(QMessageBox::Ok)->click();
    });
    bool after = false;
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

} // namespace
