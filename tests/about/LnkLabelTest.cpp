/*
 * Tests of TLnkLabel, a link label that changes colour under the pointer and hands its link to the
 * desktop's opener when clicked. Simulated pointer moves and clicks drive a label on a shown form,
 * while an OpenRecorder collects the open requests so that nothing really opens. The tests compare
 * two things: the colour now on the label, and the stored colour that the next leave will apply.
 * Further tests cover a label fresh from its constructor and labels whose owner is a plain widget
 * or null, where a click ends in EInvalidCast. The recorder has to exist before the click it is to
 * catch.
 */
#include "OpenRecorder.h"
#include "ParkPointer.h"
#include "Printers.h"

#include <LnkLabel.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A form with one link label set up as the about box sets its links, and a
// spot off the label for the pointer to go to.
class LinkLabelOnForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<QWidget>();
        form->resize(300, 100);
        label = new TLnkLabel(form.get());
        label->setText(QStringLiteral("https://pendral.example.org/"));
        label->setGeometry(10, 10, 200, 20);
        label->SetLink(QStringLiteral("https://pendral.example.org/"));
        label->SetEnterFontColor(clRed);
        label->SetLeaveFontColor(clBlue);
        label->SetVisitedColor(clNavy);
        // Setting the leave colour does not repaint the label, so the starting colour is given to
        // the font separately.
        SetFontColor(*label, clBlue);
        ParkPointer();
        form->show();
        // Pointer moves need a window that is on screen. A failed assertion here in SetUp also
        // keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // Positions are relative to the widget named: (20, 10) on the label is (30, 20) on the form,
    // while (250, 80) on the form lies outside the label's 10 to 209 by 10 to 29.
    void PointerOn() { QTest::mouseMove(label, QPoint(20, 10)); }
    void PointerOff() { QTest::mouseMove(form.get(), QPoint(250, 80)); }
    void ClickLabel() { QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(20, 10)); }
    QColor Shown() const { return FontColor(*label); }

    // Declared before the form, so it is destroyed after it and is still recording while the label
    // goes away.
    OpenRecorder opener;
    std::unique_ptr<QWidget> form;
    // Owned by the form as its child; never deleted here.
    TLnkLabel* label = nullptr;
};

TEST_F(LinkLabelOnForm, TakesTheEnterColourOnAndTheLeaveColourOff)
{
    PointerOn();
    EXPECT_EQ(Shown(), ToQColor(clRed));
    PointerOff();
    EXPECT_EQ(Shown(), ToQColor(clBlue));
    PointerOn();
    EXPECT_EQ(Shown(), ToQColor(clRed));
}

TEST_F(LinkLabelOnForm, ClickOpensTheLinkForTheFormAndLeavesTheVisitedColour)
{
    PointerOn();
    ClickLabel();
    // Stops the test when nothing was recorded, since indexing the empty list below would be
    // invalid.
    ASSERT_EQ(opener.Requests().size(), 1);
    EXPECT_EQ(opener.Requests()[0].link, QStringLiteral("https://pendral.example.org/"));
    EXPECT_EQ(opener.Requests()[0].owner, form.get());
    EXPECT_EQ(Shown(), ToQColor(clRed)) << "the pointer is still on the label";
    // The click overwrites the stored leave colour with the visited one, which is why every later
    // leave shows navy.
    EXPECT_EQ(label->LeaveFontColor(), clNavy);

    PointerOff();
    EXPECT_EQ(Shown(), ToQColor(clNavy));
    PointerOn();
    PointerOff();
    EXPECT_EQ(Shown(), ToQColor(clNavy)) << "visited for good";
}

TEST_F(LinkLabelOnForm, ChangedColoursShowOnlyAtTheNextEnterOrLeave)
{
    PointerOn();
    label->SetEnterFontColor(clMaroon);
    label->SetLeaveFontColor(clBlack);
    // Red is also the enter colour from SetUp. The red checked next is still that old one; the red
    // at the end can only be the visited colour, as enter is maroon and leave was black by then.
    label->SetVisitedColor(clRed);
    EXPECT_EQ(Shown(), ToQColor(clRed)) << "nothing shown changes at once";
    PointerOff();
    EXPECT_EQ(Shown(), ToQColor(clBlack));
    PointerOn();
    EXPECT_EQ(Shown(), ToQColor(clMaroon));
    ClickLabel();
    PointerOff();
    EXPECT_EQ(Shown(), ToQColor(clRed)) << "the new visited colour after the next click";
}

TEST_F(LinkLabelOnForm, PressDraggedOffAndReleasedElsewhereOpensNothing)
{
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(20, 10));
    // Relative to the label, so (260, 80) on the form: well outside its 200 by 20 area when the
    // button comes up.
    QTest::mouseMove(label, QPoint(250, 70));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(250, 70));
    EXPECT_TRUE(opener.Requests().isEmpty());
    EXPECT_EQ(label->LeaveFontColor(), clBlue);
}

TEST_F(LinkLabelOnForm, OtherButtonsOpenNothing)
{
    QTest::mouseClick(label, Qt::RightButton, {}, QPoint(20, 10));
    QTest::mouseClick(label, Qt::MiddleButton, {}, QPoint(20, 10));
    EXPECT_TRUE(opener.Requests().isEmpty());
    EXPECT_EQ(label->LeaveFontColor(), clBlue);
}

TEST_F(LinkLabelOnForm, EmptyLinkIsStillHandedOnAndTheLabelBecomesVisited)
{
    label->SetLink(QString());
    ClickLabel();
    ASSERT_EQ(opener.Requests().size(), 1);
    EXPECT_EQ(opener.Requests()[0].link, QString());
    EXPECT_EQ(label->LeaveFontColor(), clNavy);
}

TEST_F(LinkLabelOnForm, FourPropertiesAreReachableByName)
{
    EXPECT_EQ(label->property("Link").toString(), QStringLiteral("https://pendral.example.org/"));
    EXPECT_EQ(label->property("EnterFontColor").value<TColor>(), clRed);
    EXPECT_EQ(label->property("LeaveFontColor").value<TColor>(), clBlue);
    EXPECT_EQ(label->property("VisitedColor").value<TColor>(), clNavy);
    // setProperty returns true only for a declared property; an unknown name would become a
    // dynamic property and give false.
    ASSERT_TRUE(label->setProperty("VisitedColor", QVariant::fromValue<TColor>(clMaroon)));
    EXPECT_EQ(label->VisitedColor(), clMaroon);
}

// The label adds no signals to those of a plain label: nothing outside it can
// hook the click, enter or leave.
TEST(LinkLabelClass, HasNoEventsOfItsOwn)
{
    // methodCount includes inherited methods, so a signal, slot or invokable added by the label
    // would make its count the larger.
    EXPECT_EQ(TLnkLabel::staticMetaObject.methodCount(), QLabel::staticMetaObject.methodCount());
}

TEST(LinkLabelMadeByCode, StartsEmptyAndBlack)
{
    QWidget form;
    // Declared after its parent, so it is destroyed first and leaves the form's children before
    // the form deletes them.
    TLnkLabel label(&form);
    EXPECT_EQ(label.Link(), QString());
    EXPECT_EQ(label.EnterFontColor(), clBlack);
    EXPECT_EQ(label.LeaveFontColor(), clBlack);
    EXPECT_EQ(label.VisitedColor(), clBlack);
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(label.font().underline());
}

TEST(LinkLabelMadeByCode, EnterAndLeaveBothTurnTheTextBlack)
{
    QWidget form;
    form.resize(200, 60);
    auto* label = new TLnkLabel(&form);
    label->setText(QStringLiteral("pendral@example.org"));
    label->setGeometry(0, 0, 150, 20);
    SetFontColor(*label, clRed);
    ParkPointer();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mouseMove(label, QPoint(5, 5));
    EXPECT_EQ(FontColor(*label), ToQColor(clBlack));
    // Red again, so that the black below must come from the leave and not remain from the enter.
    SetFontColor(*label, clRed);
    QTest::mouseMove(&form, QPoint(190, 50));
    EXPECT_EQ(FontColor(*label), ToQColor(clBlack));
}

// A label whose owner is not a form cannot tell whose window the link opens
// for: the click fails before anything is opened and leaves it unvisited.
TEST(LinkLabelOwnedByAControl, ClickRaisesInvalidCastBeforeOpening)
{
    OpenRecorder opener;
    QWidget form;
    auto* panel = new QWidget(&form);
    TLnkLabel label(panel);
    label.SetLink(QStringLiteral("mailto:pendral@example.org"));
    label.SetLeaveFontColor(clBlue);
    label.SetVisitedColor(clNavy);
    // Caught by hand rather than with EXPECT_THROW so that the message can be checked too.
    try {
        label.Click();
        FAIL() << "no error raised";
    } catch (const EInvalidCast& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Invalid class typecast"));
    }
    EXPECT_TRUE(opener.Requests().isEmpty());
    EXPECT_EQ(label.LeaveFontColor(), clBlue);
}

TEST(LinkLabelWithoutOwner, ClickRaisesInvalidCast)
{
    OpenRecorder opener;
    // A null owner fails the cast just as an owner of the wrong type does.
    TLnkLabel label(nullptr);
    EXPECT_THROW(label.Click(), EInvalidCast);
    EXPECT_TRUE(opener.Requests().isEmpty());
}

// A mouse click on such a label ends in the error box, as any error that
// escapes a handler does, and the program goes on.
TEST(LinkLabelOwnedByAControl, MouseClickShowsTheErrorBox)
{
    OpenRecorder opener;
    QWidget form;
    form.resize(200, 60);
    auto* panel = new QWidget(&form);
    panel->setGeometry(0, 0, 200, 60);
    auto* label = new TLnkLabel(panel);
    label->setText(QStringLiteral("pendral@example.org"));
    label->setGeometry(0, 0, 150, 20);
    ParkPointer();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    QString shownText;
    // Queued before the click because the modal box holds up mouseClick until it is closed. The
    // timer fires in the box's own event loop, notes the text and accepts the box. If no box is
    // up, the text stays empty and the comparison below fails.
    QTimer::singleShot(0, [&shownText] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shownText = box->text();
            box->accept();
        }
    });
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
    // The box ends the text with a full stop, which the exception's own message lacks.
    EXPECT_EQ(shownText, QStringLiteral("Invalid class typecast."));
    EXPECT_TRUE(opener.Requests().isEmpty());
}

} // namespace
