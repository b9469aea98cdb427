#include "ClockFrame.h"
#include "PixelFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <variant>

namespace {

const double Pi = 3.14159265358979323846;

// One call the frame made to the layer, with the arguments that decide the
// picture.
struct Call {
    std::string what;            // "Clear", "Stretched", "Rotated", "RotatedSteps", "Present"
    std::string item;
    TRect rect{};
    int x = 0, y = 0, width = 0, height = 0, pattern = 0;
    double centerX = 0, centerY = 0, angle = 0;
    // The value given to ClearSurface(); the other calls leave it at 0.
    std::uint32_t value = 0;
};

// A layer that draws nothing and writes down what it was asked, over a
// catalogue of blank pictures of the real pictures' sizes. Any call can be
// made to fail.
class RecordingLayer : public TFrameLayer {
public:
    RecordingLayer(int surfaceWidth, int surfaceHeight, std::set<std::string> missing = {})
        : TFrameLayer(m_items), m_surfaceWidth(surfaceWidth), m_surfaceHeight(surfaceHeight)
    {
        const struct {
            const char* name;
            int width, height;
        } catalogue[] = {{"pendral", 1344, 1344}, {"eixo", 81, 81}, {"h", 129, 440}, {"m", 107, 526}, {"s", 107, 526}};
        for (const auto& entry : catalogue) {
            if (missing.count(entry.name))
                continue;
            TPictureCollectionItem& item = m_items.Add();
            item.Name = QString::fromLatin1(entry.name);
            item.Picture = QImage(entry.width, entry.height, QImage::Format_RGB32);
        }
    }

    std::vector<Call> calls;
    bool ready = true;
    int readyQuestions = 0;
    // Optional and not owned: when set, it takes each step in order, and a test's tick can write
    // to the same list to show what came first. It must outlive the calls made to the layer.
    std::vector<std::string>* timeline = nullptr;
    // The call, and for draws the item, that raises instead of drawing.
    std::string failing;

    bool IsReadyToDraw() override
    {
        ++readyQuestions;
        Note("IsReadyToDraw");
        if (failing == "IsReadyToDraw")
            throw EPictureCollectionError(QStringLiteral("Surface cannot be made"));
        return ready;
    }
    void ClearSurface(std::uint32_t value) override { Record(Call{"Clear", "", {}, 0, 0, 0, 0, 0, 0, 0, 0, value}); }
    int SurfaceWidth() override { return m_surfaceWidth; }
    int SurfaceHeight() override { return m_surfaceHeight; }
    void DrawStretched(TPictureCollectionItem& item, const TRect& rect, int pattern) override
    {
        Record(Call{"Stretched", item.Name.toStdString(), rect, 0, 0, 0, 0, pattern});
    }
    void DrawRotated(TPictureCollectionItem& item, int X, int Y, int Width, int Height, int pattern, double CenterX,
                     double CenterY, double Angle) override
    {
        Record(Call{"Rotated", item.Name.toStdString(), {}, X, Y, Width, Height, pattern, CenterX, CenterY, Angle});
    }
    void DrawRotatedSteps(TPictureCollectionItem& item, int X, int Y, int Width, int Height, int pattern,
                          double CenterX, double CenterY, int Angle) override
    {
        Record(Call{"RotatedSteps", item.Name.toStdString(), {}, X, Y, Width, Height, pattern, CenterX, CenterY,
                    double(Angle)});
    }
    void PresentFrame() override { Record(Call{"Present", ""}); }
    QPoint CentreOffset() override { return offset; }
    QPoint offset;

    // Turns the calls into short texts such as "Clear" or "Rotated h", so that a whole frame can
    // be compared with a list in one check.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Call& call : calls)
            names.push_back(call.item.empty() ? call.what : call.what + " " + call.item);
        return names;
    }
    // Gives the first call that matches. The reference points into calls and is good only until
    // another call is recorded. A missing call throws, which fails the test with the name in the
    // message instead of returning an empty Call.
    const Call& Drawn(const std::string& what, const std::string& item) const
    {
        for (const Call& call : calls)
            if (call.what == what && call.item == item)
                return call;
        throw std::runtime_error("not drawn: " + what + " " + item);
    }

private:
    void Note(const std::string& step)
    {
        if (timeline)
            timeline->push_back(step);
    }
    void Record(const Call& call)
    {
        // The step is noted before it may fail and stored only after it succeeded, so the timeline
        // shows attempts and calls shows what was carried out.
        Note(call.what);
        // The name in failing can be a kind of call, such as "Stretched", or an item, such as "m".
        // The check for an empty item is needed because failing is empty by default and would
        // otherwise match Clear and Present, which have no item.
        if (call.what == failing || (!call.item.empty() && call.item == failing))
            throw EPictureCollectionError(QStringLiteral("failed on purpose"));
        calls.push_back(call);
    }

    int m_surfaceWidth, m_surfaceHeight;
    TPictureCollection m_items;
};

// One frame at the given time, from a state where the last second seen was
// another one.
void DrawFrame(RecordingLayer& layer, TimeOfDay now)
{
    // Any other second would do. The remainder keeps it in range: 59 gives 0.
    int lastSecond = (now.Sec + 1) % 60;
    // The empty braces stand for a frame without a tick.
    RunClockFrame(now, lastSecond, {}, layer);
}

// The order is part of the result: later pictures cover earlier ones, so the dial comes first and
// the axle cap last, over the pivots of the hands.
const std::vector<std::string> WholeFrame = {"Clear",     "Stretched pendral", "Rotated h",
                                             "Rotated m", "Rotated s",         "RotatedSteps eixo",
                                             "Present"};

// A surface size with the dial rectangle and picture sizes expected for it. The second hand has no
// field of its own, as its picture is as large as the minute hand's.
struct GeometryCase {
    int surfaceWidth, surfaceHeight;
    TRect dial;
    QSize hour, minute, axle;
};

std::ostream& operator<<(std::ostream& out, const GeometryCase& c)
{
    return out << c.surfaceWidth << "x" << c.surfaceHeight;
}

class FrameGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(FrameGeometry, FitsTheDialToTheSurfaceAndScalesEveryPictureAlike)
{
    const GeometryCase& c = GetParam();
    RecordingLayer layer(c.surfaceWidth, c.surfaceHeight);
    DrawFrame(layer, TimeOfDay{10, 10, 30});
    ASSERT_EQ(layer.Names(), WholeFrame);
    EXPECT_EQ(layer.calls[0].value, 0u);

    const Call& dial = layer.Drawn("Stretched", "pendral");
    EXPECT_EQ(dial.rect.Left, c.dial.Left);
    EXPECT_EQ(dial.rect.Top, c.dial.Top);
    EXPECT_EQ(dial.rect.Right, c.dial.Right);
    EXPECT_EQ(dial.rect.Bottom, c.dial.Bottom);
    EXPECT_EQ(dial.pattern, 0);
    // The size the dial is scaled to beforehand, at start-up.
    EXPECT_EQ(DialSizeOnSurface(QSize(1344, 1344), QSize(c.surfaceWidth, c.surfaceHeight)),
              QSize(c.dial.Right - c.dial.Left, c.dial.Bottom - c.dial.Top));

    const struct {
        const char* what;
        const char* name;
        QSize size;
        double centerY;
    } pictures[] = {{"Rotated", "h", c.hour, 1 - 64.5 / 440},
                    {"Rotated", "m", c.minute, 1 - 53.5 / 526},
                    {"Rotated", "s", c.minute, 1 - 53.5 / 526},
                    {"RotatedSteps", "eixo", c.axle, 0.5}};
    for (const auto& picture : pictures) {
        const Call& call = layer.Drawn(picture.what, picture.name);
        EXPECT_EQ(call.x, c.surfaceWidth / 2) << picture.name;
        EXPECT_EQ(call.y, c.surfaceHeight / 2) << picture.name;
        EXPECT_EQ(QSize(call.width, call.height), picture.size) << picture.name;
        EXPECT_EQ(call.pattern, 0) << picture.name;
        EXPECT_EQ(call.centerX, 0.5) << picture.name;
        EXPECT_DOUBLE_EQ(call.centerY, picture.centerY) << picture.name;
    }
    EXPECT_EQ(layer.Drawn("RotatedSteps", "eixo").angle, 0.0);
}

// In the 400 by 400 case the hour hand's 129 by 440 becomes 38.4 by 130.95, rounded to 38 by 131,
// and the minute hand's 107 by 526 becomes 31.8 by 156.5, rounded to 32 by 157.
INSTANTIATE_TEST_SUITE_P(
    Surfaces, FrameGeometry,
    ::testing::Values(
        // Scale 1/2: 64.5 and 53.5 round to the even 64 and 54, 40.5 to 40.
        GeometryCase{672, 672, {0, 0, 672, 672}, QSize(64, 220), QSize(54, 263), QSize(40, 40)},
        // The start-up size: Scale 400/1344.
        GeometryCase{400, 400, {0, 0, 400, 400}, QSize(38, 131), QSize(32, 157), QSize(24, 24)},
        // Wider than high: the height decides, the dial is centred across.
        GeometryCase{600, 400, {100, 0, 500, 400}, QSize(38, 131), QSize(32, 157), QSize(24, 24)},
        // An odd height: the centre is cut toward zero.
        GeometryCase{500, 801, {0, 150, 500, 650}, QSize(48, 164), QSize(40, 196), QSize(30, 30)}));

// The layer's centre offset moves the dial and every pivot alike, past the
// surface's edge too; sizes and turns stay the centred frame's.
TEST(FrameGeometry_, TheCentreOffsetMovesTheDialAndEveryPivotAlike)
{
    for (const QPoint offset : {QPoint(-3, 2), QPoint(5, -5)}) {
        RecordingLayer centred(600, 400), moved(600, 400);
        moved.offset = offset;
        DrawFrame(centred, TimeOfDay{10, 10, 30});
        DrawFrame(moved, TimeOfDay{10, 10, 30});
        ASSERT_EQ(moved.Names(), WholeFrame);
        const Call& dial = moved.Drawn("Stretched", "pendral");
        EXPECT_EQ(QRect(QPoint(dial.rect.Left, dial.rect.Top), QPoint(dial.rect.Right, dial.rect.Bottom)),
                  QRect(QPoint(100, 0), QPoint(500, 400)).translated(offset));
        for (std::size_t i = 2; i < 6; ++i) {
            const Call& was = centred.calls[i];
            const Call& is = moved.calls[i];
            EXPECT_EQ(QPoint(is.x, is.y), QPoint(300, 200) + offset) << is.item;
            EXPECT_EQ(QSize(is.width, is.height), QSize(was.width, was.height)) << is.item;
            EXPECT_EQ(is.angle, was.angle) << is.item;
            EXPECT_EQ(is.centerY, was.centerY) << is.item;
        }
    }
}

TEST(FrameGeometry_, TheCentreYOfTheHandsIsTheirBossesCentre)
{
    RecordingLayer layer(672, 672);
    DrawFrame(layer, TimeOfDay{1, 2, 3});
    // Written out as plain decimals, so this check does not share a formula with the test above.
    EXPECT_NEAR(layer.Drawn("Rotated", "h").centerY, 0.853409, 1e-6);
    EXPECT_NEAR(layer.Drawn("Rotated", "m").centerY, 0.898289, 1e-6);
}

double Degrees(double radians)
{
    // Takes off whole turns first, so 465 degrees comes out as 105.
    return std::fmod(radians, 2 * Pi) * 180 / Pi;
}

TEST(FrameAngles, AtHalfPastThreeInTheAfternoonWithThirtySeconds)
{
    RecordingLayer layer(400, 400);
    DrawFrame(layer, TimeOfDay{15, 30, 30});
    // Past noon the hour angle goes round a second time and draws the same.
    EXPECT_GT(layer.Drawn("Rotated", "h").angle, 2 * Pi);
    // The hour hand moves with the minutes but not with the seconds: 15.5 / 12 of a turn is 465
    // degrees, or 105 after one full turn. Counting the 30 seconds as well would give 105.25.
    EXPECT_NEAR(Degrees(layer.Drawn("Rotated", "h").angle), 105.0, 1e-9);
    // The minute hand does move with the seconds: 30.5 / 60 of a turn is 183 degrees.
    EXPECT_NEAR(Degrees(layer.Drawn("Rotated", "m").angle), 183.0, 1e-9);
    EXPECT_DOUBLE_EQ(layer.Drawn("Rotated", "s").angle, Pi);
}

// Where the hands point, in degrees clockwise from twelve, as a dial reads:
// the hour hand 30 degrees an hour and half a degree a minute, the minute
// hand 6 degrees a minute and a tenth of a degree a second, the second hand
// 6 degrees a second.
struct HandsCase {
    TimeOfDay time;
    double hour, minute, second;
};

std::ostream& operator<<(std::ostream& out, const HandsCase& c)
{
    return out << c.time.Hour << ":" << c.time.Min << ":" << c.time.Sec;
}

class FrameHands : public ::testing::TestWithParam<HandsCase> {};

TEST_P(FrameHands, PointWhereADialShowsTheTime)
{
    const HandsCase& c = GetParam();
    RecordingLayer layer(400, 400);
    DrawFrame(layer, c.time);
    EXPECT_NEAR(Degrees(layer.Drawn("Rotated", "h").angle), c.hour, 1e-9);
    EXPECT_NEAR(Degrees(layer.Drawn("Rotated", "m").angle), c.minute, 1e-9);
    EXPECT_NEAR(Degrees(layer.Drawn("Rotated", "s").angle), c.second, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Times, FrameHands,
    ::testing::Values(
        // Three o'clock: the hour hand points right, the others up.
        HandsCase{{3, 0, 0}, 90, 0, 0},
        // 9 × 30 + 30 × 0.5 = 285; 30 × 6 + 15 × 0.1 = 181.5; 15 × 6 = 90.
        HandsCase{{9, 30, 15}, 285, 181.5, 90},
        // 11 × 30 + 59 × 0.5 = 359.5 (23 hours go round once more);
        // 59 × 6 + 59 × 0.1 = 359.9; 59 × 6 = 354.
        HandsCase{{23, 59, 59}, 359.5, 359.9, 354}),
    [](const ::testing::TestParamInfo<HandsCase>& info) {
        const TimeOfDay& t = info.param.time;
        return "At" + std::to_string(t.Hour) + "h" + std::to_string(t.Min) + "m" + std::to_string(t.Sec) + "s";
    });

TEST(FrameTiming, ManyEventsInOneSecondGiveOneFrameAndOneTick)
{
    RecordingLayer layer(400, 400);
    int lastSecond = 0, ticks = 0;
    for (int event = 0; event < 1000; ++event)
        RunClockFrame(TimeOfDay{12, 0, 7}, lastSecond, [&] { ++ticks; }, layer);
    EXPECT_EQ(lastSecond, 7);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(layer.Names(), WholeFrame);
    // One question for a thousand events shows that the second is compared before the layer is
    // asked anything.
    EXPECT_EQ(layer.readyQuestions, 1);
}

TEST(FrameTiming, EachNewSecondGivesAFrame)
{
    RecordingLayer layer(400, 400);
    int lastSecond = 0, ticks = 0;
    // Starting from 0, the second changes six times: to 1, 2, 3, 59, 0 and 1. The jump from 3 to
    // 59 counts once, so a frame is given for a change and not for each second passed.
    for (int second : {1, 1, 2, 2, 2, 3, 59, 0, 0, 1})
        RunClockFrame(TimeOfDay{12, 0, second}, lastSecond, [&] { ++ticks; }, layer);
    EXPECT_EQ(ticks, 6);
    EXPECT_EQ(layer.calls.size(), 6 * WholeFrame.size());
}

// A start has seen no second yet: its first event ticks and draws at once,
// whatever second it falls on, the first of a minute too, and the rest of
// that second adds nothing.
class FrameTimingAtStart : public ::testing::TestWithParam<int> {};

TEST_P(FrameTimingAtStart, TheFirstEventTicksAndDrawsWhateverSecondItFallsOn)
{
    const int second = GetParam();
    RecordingLayer layer(400, 400);
    int lastSecond = NoSecondYet, ticks = 0;
    RunClockFrame(TimeOfDay{8, 15, second}, lastSecond, [&] { ++ticks; }, layer);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(layer.Names(), WholeFrame);
    EXPECT_EQ(lastSecond, second);
    RunClockFrame(TimeOfDay{8, 15, second}, lastSecond, [&] { ++ticks; }, layer);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(layer.Names(), WholeFrame);
}

INSTANTIATE_TEST_SUITE_P(Seconds, FrameTimingAtStart, ::testing::Values(0, 1, 59));

TEST(FrameTiming, TheTickComesAfterStoringTheSecondAndBeforeTheReadinessQuestion)
{
    RecordingLayer layer(400, 400);
    std::vector<std::string> timeline;
    layer.timeline = &timeline;
    int lastSecond = 0;
    // The lambda reads lastSecond through a reference at the moment of the tick, so the text
    // proves that 9 was stored before the sound was asked for.
    RunClockFrame(TimeOfDay{8, 15, 9}, lastSecond,
                  [&] { timeline.push_back("tick, last second " + std::to_string(lastSecond)); }, layer);
    ASSERT_GE(timeline.size(), 2u);
    EXPECT_EQ(timeline[0], "tick, last second 9");
    EXPECT_EQ(timeline[1], "IsReadyToDraw");
}

TEST(FrameTiming, ASecondThatCannotBeDrawnStillTicksAndIsNotTriedAgain)
{
    RecordingLayer layer(400, 400);
    layer.ready = false;
    int lastSecond = 0, ticks = 0;
    RunClockFrame(TimeOfDay{8, 15, 4}, lastSecond, [&] { ++ticks; }, layer);
    layer.ready = true;
    // The layer is ready now, but the first call has already stored second 4, so this one returns
    // without a tick or a frame.
    RunClockFrame(TimeOfDay{8, 15, 4}, lastSecond, [&] { ++ticks; }, layer);
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(layer.calls.empty());
}

TEST(FrameTiming, AFailingTickDoesNotStopTheFrame)
{
    RecordingLayer layer(400, 400);
    int lastSecond = 0;
    // The exception must stay inside RunClockFrame(); if it got out, the test would fail here and
    // the frame would be lost along with the sound.
    RunClockFrame(TimeOfDay{8, 15, 4}, lastSecond, [] { throw std::runtime_error("no sound"); }, layer);
    EXPECT_EQ(layer.Names(), WholeFrame);
}

TEST(FrameTiming, AnErrorFromTheReadinessQuestionIsPassedOnAfterTheSecondIsStored)
{
    RecordingLayer layer(400, 400);
    layer.failing = "IsReadyToDraw";
    int lastSecond = 0;
    // Unlike an error while drawing, which the frame drops, this one reaches the caller. As the
    // second is stored by then, another event in the same second does not raise it again.
    EXPECT_THROW(RunClockFrame(TimeOfDay{8, 15, 4}, lastSecond, {}, layer), EPictureCollectionError);
    EXPECT_EQ(lastSecond, 4);
    EXPECT_TRUE(layer.calls.empty());
}

// Names what is left out or made to fail, and the calls that should still be recorded. Two suites
// use it: one takes the name as a picture missing from the catalogue, the other as the value of
// failing.
struct MissingCase {
    const char* missing;
    std::vector<std::string> calls;
};

std::ostream& operator<<(std::ostream& out, const MissingCase& c)
{
    return out << c.missing;
}

class FrameWithoutPicture : public ::testing::TestWithParam<MissingCase> {};

TEST_P(FrameWithoutPicture, LeavesOutWhatCannotBeDrawn)
{
    // The picture is absent from the catalogue, so the trouble starts at the lookup and not in a
    // drawing call.
    RecordingLayer layer(400, 400, {GetParam().missing});
    DrawFrame(layer, TimeOfDay{10, 10, 30});
    EXPECT_EQ(layer.Names(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogues, FrameWithoutPicture,
    ::testing::Values(
        MissingCase{"s", {"Clear", "Stretched pendral", "Rotated h", "Rotated m", "RotatedSteps eixo", "Present"}},
        MissingCase{"h", {"Clear", "Stretched pendral", "Rotated m", "Rotated s", "RotatedSteps eixo", "Present"}},
        MissingCase{"eixo", {"Clear", "Stretched pendral", "Rotated h", "Rotated m", "Rotated s", "Present"}},
        // Without the dial the frame is given up after the clear: nothing is
        // presented.
        MissingCase{"pendral", {"Clear"}}));

class FrameWithFailingStep : public ::testing::TestWithParam<MissingCase> {};

TEST_P(FrameWithFailingStep, AHandOrTheAxleIsSkippedAloneAnyOtherStepEndsTheFrame)
{
    RecordingLayer layer(400, 400);
    // Here the catalogue is complete and the drawing call itself throws, so the failed step is
    // absent from the recorded calls.
    layer.failing = GetParam().missing;
    DrawFrame(layer, TimeOfDay{10, 10, 30});
    EXPECT_EQ(layer.Names(), GetParam().calls);
}

// "RotatedSteps" hits the axle alone, as the hands are drawn with "Rotated". Failing at "Clear"
// leaves an empty list, because a call that throws is not recorded.
INSTANTIATE_TEST_SUITE_P(
    Steps, FrameWithFailingStep,
    ::testing::Values(
        MissingCase{"m", {"Clear", "Stretched pendral", "Rotated h", "Rotated s", "RotatedSteps eixo", "Present"}},
        MissingCase{"RotatedSteps", {"Clear", "Stretched pendral", "Rotated h", "Rotated m", "Rotated s", "Present"}},
        MissingCase{"Clear", {}},
        MissingCase{"Stretched", {"Clear"}},
        // An error in the present itself is dropped like any other.
        MissingCase{"Present", {"Clear", "Stretched pendral", "Rotated h", "Rotated m", "Rotated s",
                                "RotatedSteps eixo"}}));

TEST(FrameGeometry_, ADialWithoutPixelsEndsTheFrameBeforeAnythingIsDrawn)
{
    // An empty dial gives no scale to round: the frame is given up.
    RecordingLayer layer(400, 400);
    TPictureCollectionItem& dial = layer.Find(QStringLiteral("pendral"));
    dial.Picture = QImage();
    dial.Upload(32);
    ASSERT_EQ(layer.ImageWidth(dial), 0);
    ASSERT_EQ(layer.ImageHeight(dial), 0);
    DrawFrame(layer, TimeOfDay{10, 10, 30});
    EXPECT_EQ(layer.Names(), std::vector<std::string>{"Clear"});
}

} // namespace
