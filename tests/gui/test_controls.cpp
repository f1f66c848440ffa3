// The custom-drawn gauge and slider controls: clamping, layout, animation
// (driven by a fake clock, never the wall clock) and pointer dragging.
#include "GuiTestSupport.h"

#include "widgets/NeoArc.h"
#include "widgets/NeoProgressBar.h"
#include "widgets/NeoSlider.h"
#include "widgets/NeoSliderRange.h"
#include "widgets/ValueAnimator.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// NaN used as an input. Each control below is expected to turn it into its minimum.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A clock the test moves by hand; the animator reads it on every tick.
struct FakeClock {
    // Moves only through step, so every tick sees exactly the time the test chose.
    qint64 now = 1000;
    void attach(TValueAnimator &anim)
    {
        // The lambda captures this, so the animator reads the current value of now at each tick,
        // not a copy.
        anim.setClock([this] { return now; });
    }
    // One timer period later, and the tick it brings.
    void step(TValueAnimator &anim, int ms = TValueAnimator::kTickMs)
    {
        now += ms;
        // Changing now alone moves nothing. Only the explicit tick makes the animator read the
        // clock and update.
        anim.tick();
    }
};

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureGuiApp(); }
};

// ---------------------------------------------------------------- arc gauge

TEST_F(ControlTest, ArcWithEqualLimitsHasNoIndicatorAndPaints)
{
    TNeoArc arc;
    arc.setAnimationDuration(0);
    arc.setValue(30);
    arc.setMin(50);
    arc.setMax(50);
    // With min equal to max, every value lands on 50, whether it is inside, outside or NaN. The
    // indicator sweep stays 0 while the background keeps its default 270 degrees.
    for (double v : {50.0, 70.0, -3.0, kNaN}) {
        arc.setValue(v);
        EXPECT_EQ(arc.Value(), 50) << v;
        EXPECT_EQ(arc.indicatorSweep(), 0) << v;
        EXPECT_EQ(arc.backgroundSweep(), 270) << v;
    }
    // With animation on, a value on an empty scale is still set at once.
    arc.setAnimationDuration(1000);
    // Even with a 1000 ms duration, a value on this empty scale starts no run.
    arc.setValue(90);
    EXPECT_FALSE(arc.isAnimating());
    EXPECT_EQ(arc.indicatorSweep(), 0);
    // Grabbing runs a full paint over the zero-width scale.
    const QImage img = arc.grab().toImage();
    EXPECT_FALSE(img.isNull());
}

TEST_F(ControlTest, ArcIndicatorSweepsTheFractionOfTheFullScale)
{
    struct Case {
        double min, max, endAngle, value, sweep;
    };
    // Sweep = endAngle * (value - min) / (max - min), clamped to 0..endAngle. For example 270 *
    // 50/100 = 135, the range -50..50 at 0 gives 180 * 50/100 = 90, and 200..600 at 500 gives 300
    // * 300/400 = 225. Values out of range and NaN give 0 or the full angle.
    const Case cases[] = {
        {0, 100, 270, 50, 135},  {0, 100, 270, 0, 0},     {0, 100, 270, 100, 270},
        {0, 100, 270, 150, 270}, {0, 100, 270, -10, 0},   {0, 100, 270, kNaN, 0},
        {-50, 50, 180, 0, 90},   {200, 600, 300, 500, 225},
    };
    for (const Case &c : cases) {
        TNeoArc arc;
        arc.setAnimationDuration(0);
        arc.setEndAngle(c.endAngle);
        arc.setMin(c.min);
        arc.setMax(c.max);
        arc.setValue(c.value);
        EXPECT_DOUBLE_EQ(arc.indicatorSweep(), c.sweep) << c.min << ".." << c.max << " v " << c.value;
        EXPECT_DOUBLE_EQ(arc.backgroundSweep(), c.endAngle);
    }
}

TEST_F(ControlTest, ArcKeepsItselfSquare)
{
    TNeoArc arc;
    EXPECT_EQ(arc.size(), QSize(120, 120));
    // Sized before it is shown, as a page builds its gauges.
    arc.resize(200, 90);
    arc.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&arc));
    // At 200 x 90 the arc takes the smaller side, 90, for both. At 60 x 150 it becomes 60 x 60,
    // centred at (30, 30).
    EXPECT_EQ(arc.size(), QSize(90, 90));
    arc.resize(60, 150);
    EXPECT_EQ(arc.size(), QSize(60, 60));
    EXPECT_EQ(arc.arcRect().center(), QPointF(30, 30));
}

// ------------------------------------------------------------ animation

TEST_F(ControlTest, ProgressBarReachesHalfScaleIn150msOf15msTicks)
{
    TNeoProgressBar bar;
    FakeClock clock;
    clock.attach(bar.animation());
    // Full scale is 300 ms with a 15 ms tick, so a move over half the scale runs 150 ms, which is
    // ten ticks.
    ASSERT_EQ(bar.AnimationDuration(), 300);
    EXPECT_EQ(bar.animation().timer()->interval(), 15);

    bar.setValue(50);
    EXPECT_EQ(bar.Value(), 50);
    EXPECT_EQ(bar.shownValue(), 0); // nothing moves before the first tick
    EXPECT_TRUE(bar.isAnimating());
    // The duration is proportional to the distance: 50 of 100 is 0.5 * 300 = 150 ms.
    EXPECT_EQ(bar.animation().duration(), 150);

    const double w = bar.usableWidth();
    for (int k = 1; k <= 10; ++k) {
        clock.step(bar.animation());
        // Progress is linear in time. Each 15 ms tick adds 50 * 15/150 = 5, and the fill grows by
        // the same fraction of the usable width.
        EXPECT_NEAR(bar.shownValue(), 5.0 * k, 1e-9) << "tick " << k;
        EXPECT_NEAR(bar.fillRect().width(), 5.0 * k / 100 * w, 1e-9) << "tick " << k;
        // The run is still going after ticks 1 to 9 and stops at the tenth, when the time reaches
        // 150 ms.
        EXPECT_EQ(bar.isAnimating(), k < 10) << "tick " << k;
    }
    EXPECT_EQ(bar.shownValue(), 50); // exactly the target at the end
}

TEST_F(ControlTest, LateTickLandsExactlyOnTheTarget)
{
    TNeoArc arc; // full scale 1000 ms
    FakeClock clock;
    clock.attach(arc.animation());
    arc.setValue(30); // 300 ms
    clock.step(arc.animation(), 100);
    // 100 ms into a 300 ms run covers a third of the way to 30, which is 10.
    EXPECT_NEAR(arc.shownValue(), 10, 1e-9);
    clock.step(arc.animation(), 500); // well past the end
    // The late tick at 600 ms is clamped to the end, so the shown value is exactly the target and
    // never overshoots.
    EXPECT_EQ(arc.shownValue(), 30);
    EXPECT_FALSE(arc.isAnimating());
}

TEST_F(ControlTest, NewValueDuringARunStartsFromTheShownValue)
{
    TNeoProgressBar bar;
    FakeClock clock;
    clock.attach(bar.animation());
    bar.setValue(100); // 300 ms
    for (int k = 0; k < 6; ++k)
        clock.step(bar.animation());
    // Six 15 ms ticks make 90 ms of a 300 ms run toward 100, which is 30.
    ASSERT_NEAR(bar.shownValue(), 30, 1e-9);

    bar.setValue(0);
    // From 30 back to 0: 30 % of the full scale, 90 ms.
    EXPECT_EQ(bar.animation().duration(), 90);
    // A new target does not make the value jump: the shown value stays at 30 until the next tick.
    EXPECT_NEAR(bar.shownValue(), 30, 1e-9);
    clock.step(bar.animation(), 45);
    // 45 ms of the 90 ms run is halfway from 30 to 0, which is 15.
    EXPECT_NEAR(bar.shownValue(), 15, 1e-9);
    clock.step(bar.animation(), 45);
    EXPECT_EQ(bar.shownValue(), 0);
    EXPECT_FALSE(bar.isAnimating());
}

TEST_F(ControlTest, ValueIsImmediateWithoutDurationOrScale)
{
    // Negative durations are kept as 0.
    TNeoProgressBar bar;
    bar.setAnimationDuration(-20);
    EXPECT_EQ(bar.AnimationDuration(), 0);
    bar.setValue(70);
    EXPECT_FALSE(bar.isAnimating());
    EXPECT_EQ(bar.shownValue(), 70);

    TNeoArc arc;
    arc.setAnimationDuration(-1);
    EXPECT_EQ(arc.AnimationDuration(), 0);
    arc.setValue(40);
    EXPECT_FALSE(arc.isAnimating());
    EXPECT_EQ(arc.shownValue(), 40);

    // The same value again does not start a run.
    TNeoArc same;
    same.setValue(0);
    EXPECT_FALSE(same.isAnimating());
}

// Both display controls: limits that push the value out move it at once.
template <class Control>
void CheckLimitsMoveValueAtOnce()
{
    {
        // Both TNeoProgressBar and TNeoArc must provide animation, setValue, setMin, setMax,
        // Value, shownValue and isAnimating for this template.
        Control c;
        FakeClock clock;
        clock.attach(c.animation());
        c.setValue(60);
        // A 5000 ms step ends any run, so the shown value starts settled at 60.
        clock.step(c.animation(), 5000);
        ASSERT_EQ(c.shownValue(), 60);
        c.setMax(40);
        EXPECT_EQ(c.Value(), 40);
        EXPECT_EQ(c.shownValue(), 40);
        EXPECT_FALSE(c.isAnimating());
        // Min 45 is set above Max 40, and the value follows Min up to 45, again with no run.
        c.setMin(45);
        EXPECT_EQ(c.Value(), 45);
        EXPECT_EQ(c.shownValue(), 45);
        EXPECT_FALSE(c.isAnimating());
    }
    {
        // Mid-run: the run stops and the bar sits on the new limit.
        Control c;
        FakeClock clock;
        clock.attach(c.animation());
        c.setValue(60);
        // One tick leaves the run from 0 toward 60 unfinished.
        clock.step(c.animation());
        ASSERT_TRUE(c.isAnimating());
        c.setMax(40);
        EXPECT_EQ(c.Value(), 40);
        EXPECT_EQ(c.shownValue(), 40);
        EXPECT_FALSE(c.isAnimating());
    }
}

TEST_F(ControlTest, LoweringMaxBelowTheValueMovesItWithoutAnimation)
{
    CheckLimitsMoveValueAtOnce<TNeoProgressBar>();
    CheckLimitsMoveValueAtOnce<TNeoArc>();
}

// ------------------------------------------------------------ clamping

TEST_F(ControlTest, SliderClampsEveryValueAndReportsEverySet)
{
    TNeoSlider s;
    EXPECT_EQ(s.Value(), 50);
    int changes = 0;
    // The handler checks that the sender passed in is the slider itself.
    QObject::connect(&s, &TNeoSlider::OnChange, [&](TNeoSlider *sender) {
        EXPECT_EQ(sender, &s);
        ++changes;
    });
    struct Case {
        double in, out;
    };
    // On the default 0..100 scale, 42.5 is kept, -5 and NaN go to 0, and 150 goes to 100. Setting
    // 100 twice still signals twice.
    const Case cases[] = {{42.5, 42.5}, {-5, 0}, {150, 100}, {kNaN, 0}, {100, 100}, {100, 100}};
    int expected = 0;
    for (const Case &c : cases) {
        s.setValue(c.in);
        EXPECT_EQ(s.Value(), c.out) << c.in;
        EXPECT_EQ(changes, ++expected) << c.in; // also for the same value again
    }
    s.setValue(50);
    // Raising Min to 60, above the value 50, pulls the value up to 60.
    s.setMin(60);
    EXPECT_EQ(s.Value(), 60);
    s.setMax(55); // below Min: the value follows Max
    EXPECT_EQ(s.Value(), 55);
}

TEST_F(ControlTest, RangeThumbsNeverCrossAndLimitsLeaveThemAlone)
{
    TNeoSliderRange r;
    EXPECT_EQ(r.Min(), 0);
    EXPECT_EQ(r.Max(), 1000);
    // Defaults: limits 0..1000 with the thumbs at 1 and 999.
    EXPECT_EQ(r.ValueMin(), 1);
    EXPECT_EQ(r.ValueMax(), 999);

    r.setValueMin(1200); // clamped to Max, then held at ValueMax
    EXPECT_EQ(r.ValueMin(), 999);
    // NaN puts the minimum thumb at Min, which is 0.
    r.setValueMin(kNaN);
    EXPECT_EQ(r.ValueMin(), 0);
    r.setValueMin(300);
    r.setValueMax(100);
    // The maximum thumb cannot go below the minimum thumb, so 100 becomes 300.
    EXPECT_EQ(r.ValueMax(), 300);
    r.setValueMax(5000);
    EXPECT_EQ(r.ValueMax(), 1000);

    r.setMax(500);
    r.setMin(400);
    // New limits of 400..500 leave the thumbs at 300 and 1000, both outside the new range.
    EXPECT_EQ(r.ValueMin(), 300);
    EXPECT_EQ(r.ValueMax(), 1000);
}

// ------------------------------------------------------------ layout

TEST_F(ControlTest, BarFillIsTheFractionOfTheTrackAndThumbSitsOnItsEnd)
{
    TNeoSlider s; // 200 x 40, paddings keep room for half a thumb
    ASSERT_EQ(s.size(), QSize(200, 40));
    s.setThickness(8);
    s.setValue(25);
    const double pad = s.PaddingLeft();
    // The usable width is the control width minus both paddings. Fill and thumb positions are
    // fractions of it.
    const double w = 200 - pad - s.PaddingRight();
    const QRectF track = s.trackRect();
    EXPECT_DOUBLE_EQ(track.left(), pad);
    EXPECT_DOUBLE_EQ(track.width(), w);
    EXPECT_DOUBLE_EQ(track.center().y(), 20);
    EXPECT_DOUBLE_EQ(track.height(), 8);

    const QRectF fill = s.fillRect();
    EXPECT_DOUBLE_EQ(fill.left(), pad);
    // Value 25 on the default 0..100 scale fills a quarter of the usable width.
    EXPECT_DOUBLE_EQ(fill.width(), 0.25 * w);
    EXPECT_DOUBLE_EQ(fill.top(), track.top());
    EXPECT_DOUBLE_EQ(fill.height(), track.height());

    const QRectF box = s.thumbBox();
    EXPECT_EQ(box.size(), QSizeF(40, 40));
    EXPECT_DOUBLE_EQ(box.center().y(), 20);
    const QRectF thumb = s.thumbCircle(box);
    EXPECT_DOUBLE_EQ(thumb.width(), 15);
    EXPECT_DOUBLE_EQ(thumb.left(), box.left()); // at the box's left edge
    // The circle's centre sits on the right end of the fill.
    EXPECT_DOUBLE_EQ(thumb.center().x(), fill.right());
    EXPECT_DOUBLE_EQ(thumb.center().y(), 20);

    // A wider control stretches the fill with it.
    s.resize(400, 40);
    // The padding widths are assumed not to change with the width of the control.
    EXPECT_DOUBLE_EQ(s.fillRect().width(), 0.25 * (400 - pad - s.PaddingRight()));
    EXPECT_DOUBLE_EQ(s.thumbCircle(s.thumbBox()).center().x(), s.fillRect().right());
}

TEST_F(ControlTest, RangeFillSpansBetweenTheThumbs)
{
    TNeoSliderRange r;
    r.setValueMin(250);
    r.setValueMax(750);
    const double pad = r.PaddingLeft();
    const double w = r.usableWidth();
    const QRectF fill = r.fillRect();
    EXPECT_DOUBLE_EQ(fill.left(), pad + 0.25 * w);
    EXPECT_DOUBLE_EQ(fill.right(), pad + 0.75 * w);
    EXPECT_DOUBLE_EQ(r.thumbCircle(r.minThumbBox()).center().x(), fill.left());
    EXPECT_DOUBLE_EQ(r.thumbCircle(r.maxThumbBox()).center().x(), fill.right());
}

TEST_F(ControlTest, ProgressBarFillsFromTheLeftEdge)
{
    TNeoProgressBar bar;
    bar.setAnimationDuration(0);
    bar.setValue(25);
    // The progress bar has no paddings. Its 8-high track is centred in the 40-high control (top at
    // 16) and spans all 200 pixels, so a value of 25 fills 50.
    EXPECT_EQ(bar.trackRect(), QRectF(0, 16, 200, 8));
    EXPECT_EQ(bar.fillRect(), QRectF(0, 16, 50, 8));
}

TEST_F(ControlTest, NothingMovesWithoutScaleOrWidth)
{
    TNeoProgressBar bar;
    bar.setAnimationDuration(0);
    bar.setValue(25);
    const QRectF before = bar.fillRect();
    bar.setMax(0); // Min = Max: the value drops to 0, the bar stays drawn as it was
    EXPECT_EQ(bar.Value(), 0);
    EXPECT_EQ(bar.fillRect(), before);

    TNeoSlider s;
    s.setValue(40);
    const QRectF fill = s.fillRect();
    s.resize(10, 40); // narrower than the paddings
    s.setValue(90);
    // With no usable width, the fill keeps the last rectangle it had, and the grab checks that
    // painting still works.
    EXPECT_EQ(s.fillRect(), fill);
    EXPECT_FALSE(s.grab().isNull());
}

// ------------------------------------------------------------ pointer

class ControlPointerTest : public ControlTest {
protected:
    // Shown, so that the pointer reaches the control as it would on screen.
    template <class W>
    void show(W &w)
    {
        w.move(50, 50);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    // Pointer positions use y = 20, the vertical centre of the 40-high controls. x is rounded to
    // the nearest pixel.
    static QPoint at(double x) { return QPoint(int(std::lround(x)), 20); }
};

TEST_F(ControlPointerTest, ClickWithoutMovementLeavesTheValue)
{
    TNeoSlider s;
    show(s);
    int changes = 0;
    QObject::connect(&s, &TNeoSlider::OnChange, [&] { ++changes; });
    // Clicks near both ends and in the middle. A press and release without movement never changes
    // the value.
    for (double x : {15.0, 100.0, 185.0}) {
        QTest::mouseClick(&s, Qt::LeftButton, Qt::NoModifier, at(x));
        EXPECT_EQ(s.Value(), 50) << x;
    }
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(s.isDragging());
}

TEST_F(ControlPointerTest, DraggingFollowsThePointerWithinTheLimits)
{
    TNeoSlider s;
    s.setMin(100);
    s.setMax(300);
    show(s);
    int changes = 0;
    QObject::connect(&s, &TNeoSlider::OnChange, [&] { ++changes; });
    const double pad = s.PaddingLeft();
    const double w = s.usableWidth(); // 180

    QTest::mousePress(&s, Qt::LeftButton, Qt::NoModifier, at(pad + 0.5 * w));
    EXPECT_EQ(s.Value(), 100); // the press picks, it does not move
    EXPECT_TRUE(s.isDragging());
    QTest::mouseMove(&s, at(pad + 45)); // a quarter of the way
    // A move 45 pixels past the left padding is 45/180 of the track, so the value is 100 + 0.25 *
    // 200 = 150.
    EXPECT_DOUBLE_EQ(s.Value(), 100 + 45 / w * 200);
    EXPECT_EQ(changes, 1);
    QTest::mouseMove(&s, at(300)); // past the right end
    EXPECT_EQ(s.Value(), 300);
    QTest::mouseMove(&s, at(-40)); // past the left end
    EXPECT_EQ(s.Value(), 100);
    // Three moves give three signals, including the ones clamped at either end.
    EXPECT_EQ(changes, 3);
    QTest::mouseRelease(&s, Qt::LeftButton, Qt::NoModifier, at(-40));
    EXPECT_FALSE(s.isDragging());

    // Moving with no button held changes nothing.
    QTest::mouseMove(&s, at(pad + 0.5 * w));
    EXPECT_EQ(s.Value(), 100);
    EXPECT_EQ(changes, 3);
}

TEST_F(ControlPointerTest, MinimumThumbDraggedPastTheMaximumStopsThere)
{
    TNeoSliderRange r;
    r.setValueMin(200);
    r.setValueMax(600);
    show(r);
    int minChanges = 0, maxChanges = 0;
    QObject::connect(&r, &TNeoSliderRange::OnChangeMin, [&] { ++minChanges; });
    QObject::connect(&r, &TNeoSliderRange::OnChangeMax, [&] { ++maxChanges; });

    const QPointF minCentre = r.thumbCircle(r.minThumbBox()).center();
    QTest::mousePress(&r, Qt::LeftButton, Qt::NoModifier, minCentre.toPoint());
    EXPECT_EQ(r.pickedThumb(), TNeoSliderRange::MinThumb);
    EXPECT_EQ(r.ValueMin(), 200);
    // At 0.9 of the track the value would be 900, but the minimum thumb stops at the maximum
    // thumb's 600, and only the minimum's signal fires.
    QTest::mouseMove(&r, at(r.PaddingLeft() + 0.9 * r.usableWidth()));
    EXPECT_EQ(r.ValueMin(), 600);
    EXPECT_EQ(r.ValueMax(), 600);
    EXPECT_EQ(minChanges, 1);
    EXPECT_EQ(maxChanges, 0);
    QTest::mouseRelease(&r, Qt::LeftButton, Qt::NoModifier, at(r.PaddingLeft() + 0.9 * r.usableWidth()));
    EXPECT_EQ(r.pickedThumb(), TNeoSliderRange::NoThumb);
}

TEST_F(ControlPointerTest, MaximumThumbDraggedPastTheMinimumStopsThere)
{
    TNeoSliderRange r;
    r.setValueMin(400);
    r.setValueMax(800);
    show(r);
    const QPointF maxCentre = r.thumbCircle(r.maxThumbBox()).center();
    // Right of the maximum thumb's centre, outside the minimum thumb's box.
    const QPoint press = (maxCentre + QPointF(10, 0)).toPoint();
    ASSERT_FALSE(r.minThumbBox().contains(press));
    QTest::mousePress(&r, Qt::LeftButton, Qt::NoModifier, press);
    EXPECT_EQ(r.pickedThumb(), TNeoSliderRange::MaxThumb);
    // Dragged to x = 0, past the left padding, the maximum thumb stops at the minimum, 400.
    QTest::mouseMove(&r, at(0));
    EXPECT_EQ(r.ValueMax(), 400);
    EXPECT_EQ(r.ValueMin(), 400);
    QTest::mouseRelease(&r, Qt::LeftButton, Qt::NoModifier, at(0));
}

TEST_F(ControlPointerTest, PressAwayFromBothThumbsDragsNothing)
{
    TNeoSliderRange r;
    r.setValueMin(100);
    r.setValueMax(900);
    show(r);
    int changes = 0;
    QObject::connect(&r, &TNeoSliderRange::OnChangeMin, [&] { ++changes; });
    QObject::connect(&r, &TNeoSliderRange::OnChangeMax, [&] { ++changes; });
    // The middle of the track, value 500, is well away from the thumbs at 100 and 900.
    const QPoint middle = at(r.PaddingLeft() + 0.5 * r.usableWidth());
    ASSERT_FALSE(r.minThumbBox().contains(middle));
    ASSERT_FALSE(r.maxThumbBox().contains(middle));
    QTest::mousePress(&r, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(r.pickedThumb(), TNeoSliderRange::NoThumb);
    // After a press that picked no thumb, the move and release must leave both thumbs and both
    // signals alone.
    QTest::mouseMove(&r, at(r.PaddingLeft() + 0.2 * r.usableWidth()));
    QTest::mouseRelease(&r, Qt::LeftButton, Qt::NoModifier, at(r.PaddingLeft() + 0.2 * r.usableWidth()));
    EXPECT_EQ(r.ValueMin(), 100);
    EXPECT_EQ(r.ValueMax(), 900);
    EXPECT_EQ(changes, 0);
}

} // namespace
