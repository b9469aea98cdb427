#include "OpenRecorder.h"
#include "ParkPointer.h"
#include "Printers.h"

#include <Colors.h>
#include <LnkLabel.h>
#include <Shape.h>
#include <sobre.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The fill expected inside the frame, compared exactly, so a style or palette that tints the
// background fails the pixel test.
const QColor kBoxColor(237, 236, 227);

class AboutBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        ParkPointer();
        box = std::make_unique<Tfsobre>(nullptr);
    }

    // show() returns before the window system has put the window up, so positions and mouse events
    // are used only after the wait for exposure.
    void Show()
    {
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    }

    // Presses the left button on a control and moves the pointer through the
    // given offsets from the press point, on the screen, then lets go.
    void DragFrom(QWidget* control, QPoint pressAt, std::initializer_list<QPoint> travels)
    {
        // Kept in screen coordinates because the box, and the control with it, moves during the
        // drag; a point local to the control would shift along with it.
        const QPoint start = control->mapToGlobal(pressAt);
        QTest::mousePress(control, Qt::LeftButton, {}, pressAt);
        QPoint last = start;
        for (const QPoint travel : travels) {
            last = start + travel;
            // Mapped afresh for each step. With a press at (200, 20) on the background, travel (5,
            // 3) is sent as (205, 23); once the box has followed, travel (40, 25) is sent as (235,
            // 42), not (240, 45).
            QTest::mouseMove(control, control->mapFromGlobal(last));
        }
        QTest::mouseRelease(control, Qt::LeftButton, {}, control->mapFromGlobal(last));
    }

    std::unique_ptr<Tfsobre> box;
};

TEST_F(AboutBox, IsABorderlessWindowOfItsOwnSize)
{
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Sobre..."));
    EXPECT_TRUE(box->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(box->size(), QSize(271, 109));
    // Equal limits are what keep the box from being resized.
    EXPECT_EQ(box->minimumSize(), box->maximumSize());
    EXPECT_FALSE(box->isVisible()) << "created hidden";
}

TEST_F(AboutBox, BackgroundFillsTheBoxWithABlackOnePixelFrame)
{
    EXPECT_EQ(box->Shape1->geometry(), QRect(0, 0, 271, 109));
    const QImage picture = box->grab().toImage();
    // The last pixel of a 271 by 109 box is (270, 108). Black there and the fill colour at (269,
    // 107) together prove a frame exactly one pixel thick.
    for (const QPoint corner : {QPoint(0, 0), QPoint(270, 0), QPoint(0, 108), QPoint(270, 108), QPoint(135, 0), QPoint(0, 54)})
        EXPECT_EQ(picture.pixelColor(corner), QColor(Qt::black)) << corner.x() << "," << corner.y();
    for (const QPoint inside : {QPoint(1, 1), QPoint(269, 1), QPoint(1, 107), QPoint(269, 107), QPoint(200, 50)})
        EXPECT_EQ(picture.pixelColor(inside), kBoxColor) << inside.x() << "," << inside.y();
}

// One row of expected looks. The label is a pointer to member, so the table can name it before any
// box exists.
struct LabelLook {
    const char* name;
    QLabel* Tfsobre::*label;
    QPoint at;
    int pixelSize;
    bool bold;
    bool underline;
    TColor color;
};

const LabelLook kLabels[] = {
    {"Label1", &Tfsobre::Label1, {48, 8}, 16, true, false, clWindowText},
    {"Label4", &Tfsobre::Label4, {48, 32}, 11, true, false, clMaroon},
    {"Label5", &Tfsobre::Label5, {48, 52}, 11, true, false, clWindowText},
};

TEST_F(AboutBox, LabelsHaveTheirPlacesFontsAndColours)
{
    for (const LabelLook& look : kLabels) {
        SCOPED_TRACE(look.name);
        // The box is dereferenced first because unique_ptr has no ->* operator.
        const QLabel* label = (*box).*look.label;
        EXPECT_EQ(label->pos(), look.at);
        EXPECT_EQ(label->font().pixelSize(), look.pixelSize);
        EXPECT_EQ(label->font().bold(), look.bold);
        EXPECT_EQ(label->font().underline(), look.underline);
        EXPECT_EQ(FontColor(*label), ToQColor(look.color));
        EXPECT_FALSE(label->autoFillBackground()) << "transparent";
        EXPECT_GE(label->width(), label->sizeHint().width()) << "sized to its text";
    }
    EXPECT_EQ(box->Label1->text(), QStringLiteral("Pendral"));
    EXPECT_FALSE(box->Label5->text().isEmpty());
}

// Where "MS Sans Serif" is missing the desktop's sans-serif font stands in,
// at the height in pixels the box was laid out for.
TEST_F(AboutBox, TextsUseTheFormsFontOrTheDesktopsSansSerif)
{
    // The expected family depends on the fonts of the machine running the test, so it is worked
    // out here the same way and not written down.
    const QString wanted = QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"))
        ? QStringLiteral("MS Sans Serif")
        : QFontInfo(QFont(QStringLiteral("sans-serif"))).family();
    // The list type is spelled out because the elements are pointers to different classes, from
    // which the loop could not deduce one.
    for (const QWidget* control : std::initializer_list<const QWidget*>{box->Label1, box->Label4, box->LnkLabel1, box->Button1}) {
        SCOPED_TRACE(control->objectName().toStdString() + control->metaObject()->className());
        // QFontInfo tells the font really used after matching; font().family() would only repeat
        // what was asked for.
        EXPECT_EQ(QFontInfo(control->font()).family(), wanted);
    }
    EXPECT_EQ(QFontInfo(box->Label1->font()).pixelSize(), 16);
    EXPECT_EQ(QFontInfo(box->Label4->font()).pixelSize(), 11);
    EXPECT_EQ(QFontInfo(box->Button1->font()).pixelSize(), 11);
}

TEST_F(AboutBox, LinksOpenTheMakersPageAndMailAddress)
{
    const TLnkLabel* links[] = {box->LnkLabel1, box->LnkLabel2};
    const QPoint places[] = {{48, 68}, {48, 84}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TLnkLabel* link = links[i];
        EXPECT_EQ(link->pos(), places[i]);
        EXPECT_EQ(link->font().pixelSize(), 11);
        EXPECT_TRUE(link->font().underline());
        EXPECT_FALSE(link->font().bold());
        EXPECT_EQ(FontColor(*link), ToQColor(clBlue));
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(link->EnterFontColor(), clRed);
        EXPECT_EQ(link->LeaveFontColor(), clBlue);
        EXPECT_EQ(link->VisitedColor(), clBlue);
    }
    // Only the scheme is checked, so http and https both pass; the next check ties the visible
    // text to the full target.
    EXPECT_TRUE(box->LnkLabel1->Link().startsWith(QLatin1String("http")));
    EXPECT_EQ(box->LnkLabel1->text(), box->LnkLabel1->Link());
    EXPECT_EQ(box->LnkLabel2->Link(), QStringLiteral("mailto:") + box->LnkLabel2->text());
}

// The links take the keyboard too, so that a user without a mouse can
// open them; nothing else does.
TEST_F(AboutBox, OkButtonIsDefaultAndOnlyItAndTheLinksTakeFocus)
{
    EXPECT_EQ(box->Button1->geometry(), QRect(216, 76, 47, 25));
    EXPECT_EQ(box->Button1->text(), QStringLiteral("&OK"));
    EXPECT_TRUE(box->Button1->isDefault());
    for (QWidget* child : box->findChildren<QWidget*>()) {
        if (child != box->Button1 && child != box->LnkLabel1 && child != box->LnkLabel2) {
            EXPECT_EQ(child->focusPolicy(), Qt::NoFocus) << child->metaObject()->className();
        }
    }
}

// From OK, Tab goes to each link in turn and back to OK, Shift+Tab the
// other way. Enter, Return or Space on a link opens it, the box staying
// open; the link that has the keyboard shows it.
TEST_F(AboutBox, TabReachesEachLinkAndEnterOrSpaceOpensIt)
{
    OpenRecorder opener;
    Show();
    box->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(box.get()));
    ASSERT_EQ(QApplication::focusWidget(), box->Button1);
    const QImage unfocused = box->LnkLabel2->grab().toImage();

    const struct {
        const char* name;
        Qt::Key move;
        QWidget* reached;
        Qt::Key open;   // Key_unknown: none
    } steps[] = {
        {"Tab to the web link", Qt::Key_Tab, box->LnkLabel1, Qt::Key_Return},
        {"Tab to the mail link", Qt::Key_Tab, box->LnkLabel2, Qt::Key_Space},
        {"Tab back to OK", Qt::Key_Tab, box->Button1, Qt::Key_unknown},
        {"Shift+Tab to the mail link", Qt::Key_Backtab, box->LnkLabel2, Qt::Key_Enter},
    };
    QStringList opened;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        QTest::keyClick(box->windowHandle(), step.move, step.move == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        ASSERT_EQ(QApplication::focusWidget(), step.reached);
        if (step.open == Qt::Key_unknown)
            continue;
        // Enter is the keypad's key.
        QTest::keyClick(box->windowHandle(), step.open, step.open == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        opened += static_cast<TLnkLabel*>(step.reached)->Link();
        EXPECT_TRUE(box->isVisible());
    }
    QStringList requested;
    for (const OpenRecorder::Request& request : opener.Requests()) {
        requested += request.link;
        EXPECT_EQ(request.owner, box.get());
    }
    EXPECT_EQ(requested, opened);
    EXPECT_NE(box->LnkLabel2->grab().toImage(), unfocused) << "the focused link looks as it did unfocused";
}

// The picture's background, the colour of its bottom left pixel, is left
// out; the clock face is drawn.
TEST_F(AboutBox, PictureIsTransparentAroundTheClock)
{
    EXPECT_EQ(box->Image2->geometry(), QRect(7, 6, 32, 32));
    // Converted to one known format with an alpha channel, so that pixel() can be read the same
    // way whatever format the pixmap has.
    const QImage picture = box->Image2->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    // Fatal on a mismatch, since the pixels read next would lie outside a smaller picture.
    ASSERT_EQ(picture.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(picture.pixel(0, 31)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(16, 16)), 255);
}

// Stacked as created: the background beneath all, the button on top.
TEST_F(AboutBox, ControlsLieOverTheBackgroundInCreationOrder)
{
    // Qt paints later siblings over earlier ones and keeps children() in that order, so comparing
    // the lists checks the stacking too.
    const QList<QWidget*> expected = {box->Shape1, box->Label4, box->LnkLabel1, box->LnkLabel2,
                                      box->Label5, box->Image2, box->Label1, box->Button1};
    QList<QWidget*> stacked;
    // children() may also hold objects that are no widgets; these have no place in the stack.
    for (QObject* child : box->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child))
            stacked.append(widget);
    }
    EXPECT_EQ(stacked, expected);
}

// Opened from no window, the box takes the primary monitor's middle.
TEST_F(AboutBox, FirstShowingCentresItOnThePrimaryMonitor)
{
    Show();
    const QRect monitor = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(box->pos(), monitor.topLeft() + QPoint((monitor.width() - 271) / 2, (monitor.height() - 109) / 2));
}

// One place to drag from. The surface is fetched by a function because each test has its own box;
// pressAt is in the surface's own coordinates.
struct DragSurface {
    const char* name;
    std::function<QWidget*(Tfsobre&)> surface;
    QPoint pressAt;
};

// GoogleTest finds this by argument type, so it must stay in the struct's namespace; without it a
// failure would print the parameter as raw bytes.
void PrintTo(const DragSurface& surface, std::ostream* out) { *out << surface.name; }

class DragFromSurface : public AboutBox, public ::testing::WithParamInterface<DragSurface> {};

TEST_P(DragFromSurface, MovesTheBoxByThePointersTravel)
{
    Show();
    const QPoint before = box->pos();
    QWidget* surface = GetParam().surface(*box);
    // Each travel counts from the press point, so only the last decides the end: (-60, 90). A box
    // that added the steps up would end at (-15, 118).
    DragFrom(surface, GetParam().pressAt, {{5, 3}, {40, 25}, {-60, 90}});
    EXPECT_EQ(box->pos(), before + QPoint(-60, 90));

    // The drag has ended: moving the pointer now leaves the box in place.
    QTest::mouseMove(surface, GetParam().pressAt + QPoint(10, 10));
    EXPECT_EQ(box->pos(), before + QPoint(-60, 90));
}

const DragSurface kDragSurfaces[] = {
    {"Background", [](Tfsobre& b) -> QWidget* { return b.Shape1; }, {200, 20}},
    {"Picture", [](Tfsobre& b) -> QWidget* { return b.Image2; }, {16, 16}},
};
// The names end up in test names, so they must be unique and made of letters, digits or
// underscores, as in "MovesTheBoxByThePointersTravel/Background".
INSTANTIATE_TEST_SUITE_P(Surfaces, DragFromSurface, ::testing::ValuesIn(kDragSurfaces),
                         [](const auto& info) { return std::string(info.param.name); });

struct PressedControl {
    const char* name;
    std::function<QWidget*(Tfsobre&)> control;
};

void PrintTo(const PressedControl& control, std::ostream* out) { *out << control.name; }

class PressOnControl : public AboutBox, public ::testing::WithParamInterface<PressedControl> {};

TEST_P(PressOnControl, DoesNotStartADrag)
{
    OpenRecorder opener;
    Show();
    const QPoint before = box->pos();
    QWidget* control = GetParam().control(*box);
    // The release is 40 pixels below the centre, outside the button and the one-line links. It is
    // therefore no click: the box stays open and no link is opened.
    DragFrom(control, control->rect().center(), {{20, 10}, {70, 40}});
    EXPECT_EQ(box->pos(), before);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(opener.Requests().isEmpty());
}

const PressedControl kPressedControls[] = {
    {"ProductName", [](Tfsobre& b) -> QWidget* { return b.Label1; }},
    {"VersionLine", [](Tfsobre& b) -> QWidget* { return b.Label4; }},
    {"Copyright", [](Tfsobre& b) -> QWidget* { return b.Label5; }},
    {"WebLink", [](Tfsobre& b) -> QWidget* { return b.LnkLabel1; }},
    {"MailLink", [](Tfsobre& b) -> QWidget* { return b.LnkLabel2; }},
    {"OkButton", [](Tfsobre& b) -> QWidget* { return b.Button1; }},
};
INSTANTIATE_TEST_SUITE_P(Controls, PressOnControl, ::testing::ValuesIn(kPressedControls),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutBox, RightButtonDoesNotDrag)
{
    Show();
    const QPoint before = box->pos();
    QTest::mousePress(box->Shape1, Qt::RightButton, {}, {200, 20});
    QTest::mouseMove(box->Shape1, {240, 50});
    QTest::mouseRelease(box->Shape1, Qt::RightButton, {}, {240, 50});
    EXPECT_EQ(box->pos(), before);
}

// Only the left button's release ends a drag.
TEST_F(AboutBox, RightButtonReleaseDoesNotEndALeftDrag)
{
    Show();
    const QPoint before = box->pos();
    // The handlers are called directly, which gives full control over which button each event
    // reports. The move to (230, 35) is 30 right and 15 down of the press.
    box->Shape1MouseDown(Qt::LeftButton, {}, 200, 20);
    box->Shape1MouseUp(Qt::RightButton, {}, 200, 20);
    box->Shape1MouseMove({}, 230, 35);
    EXPECT_EQ(box->pos(), before + QPoint(30, 15));
    box->Shape1MouseUp(Qt::LeftButton, {}, 200, 20);
    // A drag still going on would move the box again here; after the left release it must stay.
    box->Shape1MouseMove({}, 260, 60);
    EXPECT_EQ(box->pos(), before + QPoint(30, 15));
}

TEST_F(AboutBox, CanBeDraggedOffTheScreen)
{
    Show();
    const QPoint before = box->pos();
    // Chosen so that before + travel is (-150, -80) wherever the box was centred; from (824, 485)
    // it is (-974, -565). Pressed at (200, 90), the pointer itself ends at (50, 10), still on a
    // desktop that starts at (0, 0).
    const QPoint travel = -before - QPoint(150, 80);
    DragFrom(box->Shape1, {200, 90}, {travel});
    EXPECT_EQ(box->pos(), QPoint(-150, -80));
}

TEST_F(AboutBox, NextShowingKeepsTheDraggedPlace)
{
    Show();
    DragFrom(box->Shape1, {200, 20}, {{-100, -70}});
    // Read after the drag, which took the box off the centre, so centring it again at the second
    // showing would be noticed.
    const QPoint dragged = box->pos();
    box->Button1->click();
    ASSERT_FALSE(box->isVisible());
    Show();
    EXPECT_EQ(box->pos(), dragged);
}

TEST_F(AboutBox, LinkTakesTheEnterColourAndClickOpensItWithTheBoxStillOpen)
{
    OpenRecorder opener;
    Show();
    QTest::mouseMove(box->LnkLabel2, {5, 5});
    EXPECT_EQ(FontColor(*box->LnkLabel2), ToQColor(clRed));
    QTest::mouseClick(box->LnkLabel2, Qt::LeftButton, {}, {5, 5});
    ASSERT_EQ(opener.Requests().size(), 1);
    EXPECT_EQ(opener.Requests()[0].link, QStringLiteral("mailto:pendral@example.org"));
    EXPECT_EQ(opener.Requests()[0].owner, box.get());
    // Leaving the link must restore its colour. The visited colour is blue as well, so the click
    // before makes no difference to the result.
    QTest::mouseMove(box->Shape1, {200, 20});
    EXPECT_EQ(FontColor(*box->LnkLabel2), ToQColor(clBlue));
    EXPECT_TRUE(box->isVisible());
}

// How the box is closed while it is shown modally.
struct Closing {
    const char* name;
    std::function<void(Tfsobre&)> close;
};

// Needs an active window, since focusWidget() is null without one; the modal test waits for
// activation before it calls this.
void PressKey(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

void PrintTo(const Closing& closing, std::ostream* out) { *out << closing.name; }

class CloseModalBox : public AboutBox, public ::testing::WithParamInterface<Closing> {};

TEST_P(CloseModalBox, EndsTheModalShowingAndHidesTheBox)
{
    QWidget* focusWhileShown = nullptr;
    bool visibleWhileShown = false;
    // exec() blocks in its own event loop, so the closing is queued beforehand and runs once that
    // loop turns. What it sees is stored and checked after exec() returns.
    QTimer::singleShot(0, box.get(), [&] {
        // Keys go to the focused control of the active window, as the user
        // types them.
        EXPECT_TRUE(QTest::qWaitForWindowActive(box.get()));
        focusWhileShown = QApplication::focusWidget();
        visibleWhileShown = box->isVisible();
        GetParam().close(*box);
    });
    // Ends a showing that the tested way failed to end.
    QTimer::singleShot(5000, box.get(), [&] { box->done(-1); });
    // Both timers have the box as context object, so the five-second one is dropped when the box
    // is destroyed at the end of the test.
    const int result = box->exec();
    EXPECT_TRUE(visibleWhileShown);
    EXPECT_EQ(focusWhileShown, box->Button1);
    // The OK button too must end with Rejected. The fallback timer ends with -1 instead, so a way
    // of closing that does nothing fails here and does not hang.
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(box->isVisible());
}

// Enter is the keypad's key and Return the main one; Qt reports them as different keys, so each
// has its own row.
const Closing kClosings[] = {
    {"Escape", [](Tfsobre&) { PressKey(Qt::Key_Escape); }},
    {"Enter", [](Tfsobre&) { PressKey(Qt::Key_Enter); }},
    {"Return", [](Tfsobre&) { PressKey(Qt::Key_Return); }},
    {"OkClick", [](Tfsobre& b) { QTest::mouseClick(b.Button1, Qt::LeftButton); }},
};
INSTANTIATE_TEST_SUITE_P(Ways, CloseModalBox, ::testing::ValuesIn(kClosings),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
