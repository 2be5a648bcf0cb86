/*
 * Tests a progress bar and a circular ring bar, each created on the fixture's root. The progress
 * bar's rectangle comes from a static computeBar. That function insets the area by a border scaled
 * by a measured size, then fills a share of the inside in one of four directions; the widget
 * passes it its own rectangle. The ring bar is kept as pairs of inner and outer vertices with
 * triangle indices, and the list is rebuilt after each setter, resize and attribute read. The
 * tests check how its values are clamped.
 */
#include <cmath>
#include "WidgetFixture.h"
#include "gui/widgets/CGuiVostrelCircleBar.h"
#include "gui/widgets/CGuiVostrelProgressBar.h"
#include "helpers/ECustomGuiElementType.h"

using namespace vostrel::gui;
using irr::core::rect;
using irr::video::SColor;

namespace
{
    class BarsTest : public WidgetFixture
    {
    protected:
        BarsTest() : WidgetFixture(16) {}

        // The root grabs each element, so dropping the construction reference leaves the root as
        // its holder.
        template <typename T>
        T* make(const rect<irr::s32>& r)
        {
            T* e = new T(env, root, -1, r);
            e->drop();
            return e;
        }
    };

    TEST_F(BarsTest, ProgressBarRectangleTable)
    {
        struct SCase
        {
            irr::f32 pos;
            irr::s32 border;
            irr::s32 direction;
            bool drawn;
            rect<irr::s32> bar;
        };
        const rect<irr::s32> area(0, 0, 200, 20);
        // The inset is border x 16 / 100 in integer division. With a border of 10 the inside is
        // 1..199 by 1..19, that is 198 x 18, and half of it is 99 across or 9 down. That gives a
        // right edge of 100 (EPD_RIGHT), a left edge of 100 (EPD_LEFT), a bottom of 10 (EPD_DOWN)
        // or a top of 10 (EPD_UP). A progress of 0 returns false.
        const SCase cases[] = {
            {50, 3, EPD_RIGHT, true, {0, 0, 100, 20}}, // inset 3 * 16 / 100 = 0
            {50, 10, EPD_RIGHT, true, {1, 1, 100, 19}}, // inset 1, 99 of 198
            {50, 10, EPD_LEFT, true, {100, 1, 199, 19}},
            {50, 10, EPD_DOWN, true, {1, 1, 199, 10}},
            {50, 10, EPD_UP, true, {1, 10, 199, 19}},
            {25, 0, EPD_RIGHT, true, {0, 0, 50, 20}},
            {150, 0, EPD_RIGHT, true, {0, 0, 300, 20}}, // a file's 150 goes past the edge
            {50, 0, 9, true, {0, 0, 200, 20}}, // an unknown direction leaves it whole
            {0, 3, EPD_RIGHT, false, {}},
        };
        for (const SCase& c : cases)
        {
            rect<irr::s32> bar;
            EXPECT_EQ(CGuiVostrelProgressBar::computeBar(area, c.pos, c.border, 16, c.direction, bar), c.drawn)
                << "case " << (&c - cases);
            if (c.drawn)
            {
                EXPECT_EQ(bar, c.bar) << "case " << (&c - cases);
            }
        }
        // The widget measures "X" in the skin font.
        auto* widget = make<CGuiVostrelProgressBar>(rect<irr::s32>(10, 10, 210, 30));
        widget->setProgress(50);
        widget->setBorder(10);
        rect<irr::s32> bar;
        ASSERT_TRUE(widget->getBarRectangle(bar));
        // This is the second row moved by the widget's position of (10, 10).
        EXPECT_EQ(bar, rect<irr::s32>(11, 11, 110, 29));
    }

    TEST_F(BarsTest, ProgressBarValuesAndAttributes)
    {
        auto* bar = make<CGuiVostrelProgressBar>(rect<irr::s32>(0, 0, 200, 20));
        EXPECT_EQ(bar->getType(), toEngineType(ECGET_PROGRESS_BAR));
        EXPECT_STREQ(bar->getTypeName(), "VostrelProgressBar");
        EXPECT_EQ(bar->getDirection(), EPD_RIGHT);
        bar->setProgress(40);
        // 120 and -1 fall outside 0..100 and are ignored, so 40 stays.
        bar->setProgress(120);
        bar->setProgress(-1);
        EXPECT_FLOAT_EQ(bar->getProgress(), 40);

        bar->setDirection(EPD_UP);
        bar->setForegroundColor(SColor(1, 2, 3, 4));
        irr::io::IAttributes* out = makeAttributes();
        bar->serializeAttributes(out);
        auto* copy = make<CGuiVostrelProgressBar>(rect<irr::s32>(0, 0, 1, 1));
        copy->deserializeAttributes(out);
        EXPECT_FLOAT_EQ(copy->getProgress(), 40);
        EXPECT_EQ(copy->getDirection(), EPD_UP);
        EXPECT_EQ(copy->getForegroundColor(), SColor(1, 2, 3, 4));
        // The read also takes the base element's Rect, so the 1 x 1 copy becomes 200 x 20.
        EXPECT_EQ(copy->getRelativePosition(), rect<irr::s32>(0, 0, 200, 20));

        // Missing keys: the file defaults (direction "Left"); "Pos" is stored as read.
        irr::io::IAttributes* in = makeAttributes();
        env->addTab(rect<irr::s32>(0, 0, 5, 5))->serializeAttributes(in);
        // 150 would be refused by the setter, but the read stores it as it is, which lets a bar
        // from a file run past its edge.
        in->addFloat("Pos", 150);
        copy->setBorder(9);
        copy->deserializeAttributes(in);
        EXPECT_FLOAT_EQ(copy->getProgress(), 150);
        // The missing Border key brings back the file default 3 in place of the 9 set just before.
        EXPECT_EQ(copy->getBorder(), 3);
        EXPECT_EQ(copy->getDirection(), EPD_LEFT);
        EXPECT_EQ(copy->getBackgroundColor(), SColor(255, 255, 208, 0));
        EXPECT_EQ(copy->getForegroundColor(), SColor(255, 0, 32, 255));
    }

    TEST_F(BarsTest, CircleBarRingWithTheDefaults)
    {
        auto* ring = make<CGuiVostrelCircleBar>(rect<irr::s32>(0, 0, 100, 100));
        EXPECT_EQ(ring->getType(), toEngineType(ECGET_CIRCLE_BAR));
        EXPECT_STREQ(ring->getTypeName(), "VostrelCircleBar");
        EXPECT_EQ(ring->getMaterial().MaterialType, irr::video::EMT_TRANSPARENT_VERTEX_ALPHA);
        const auto& v = ring->getVertices();
        ASSERT_EQ(v.size(), 56u); // 28 pairs: 0, 10, ..., 260 and 270 degrees
        // 28 pairs make 27 segments of two triangles each.
        EXPECT_EQ(ring->getIndices().size(), 54u * 3);
        // ri 35, ro 45 about (50, 50); 0 degrees left, 90 at the top, 270 at the bottom.
        auto at = [&](std::size_t i, float x, float y) {
            EXPECT_NEAR(v[i].Pos.X, x, 1e-3) << "vertex " << i;
            EXPECT_NEAR(v[i].Pos.Y, y, 1e-3) << "vertex " << i;
        };
        // Even vertices are inner and odd ones outer. Pair 0, at 0 degrees, lies left of the
        // centre (50 - 35 = 15 and 50 - 45 = 5). Pair 9, at 90 degrees, lies above it (50 - 35 =
        // 15). Pair 27, at 270 degrees, lies below it (50 + 35 = 85 and 50 + 45 = 95).
        at(0, 15, 50);
        at(1, 5, 50);
        at(18, 50, 15);
        at(54, 50, 85);
        at(55, 50, 95);
        EXPECT_EQ(v[0].Color, SColor(232, 255, 192, 0));
        EXPECT_EQ(v[0].Normal, irr::core::vector3df(0, 0, 1));
        // The first triangles: (previous outer, new outer, new inner), (previous inner, previous outer, new inner).
        const std::vector<irr::u32> first(ring->getIndices().begin(), ring->getIndices().begin() + 6);
        EXPECT_EQ(first, (std::vector<irr::u32>{1, 3, 2, 0, 1, 2}));
    }

    TEST_F(BarsTest, CircleBarSettersClampAndRebuild)
    {
        auto* ring = make<CGuiVostrelCircleBar>(rect<irr::s32>(0, 0, 100, 100));
        ring->setValueMax(150);
        // ValueMax cannot pass Max, which is 100 here.
        EXPECT_FLOAT_EQ(ring->getValueMax(), 100);
        EXPECT_EQ(ring->getVertices().size(), 74u); // 0..350 and 360
        ring->setMaxAngle(400);
        EXPECT_FLOAT_EQ(ring->getMaxAngle(), 360);
        ring->setStepSize(0);
        ring->setStepSize(-5);
        // A step of zero or below is refused, so the step stays 10.
        EXPECT_FLOAT_EQ(ring->getStepSize(), 10);
        ring->setValueMin(100);
        // With ValueMin equal to ValueMax only the first pair is left, and no triangle can be
        // made.
        EXPECT_EQ(ring->getVertices().size(), 2u);
        EXPECT_TRUE(ring->getIndices().empty());
        ring->setValueMin(0);
        ring->setMax(0);
        EXPECT_TRUE(ring->getIndices().empty());

        // A resize rebuilds the ring about the new centre.
        auto* moved = make<CGuiVostrelCircleBar>(rect<irr::s32>(0, 0, 100, 100));
        moved->setRelativePosition(rect<irr::s32>(100, 100, 300, 300));
        // The box is now 200 wide about (200, 200), and the inner radius grows with it from 35 to
        // 70.
        EXPECT_NEAR(moved->getVertices()[0].Pos.X, 200 - 70, 1e-3);
        EXPECT_NEAR(moved->getVertices()[0].Pos.Y, 200, 1e-3);
    }

    TEST_F(BarsTest, CircleBarAttributesAreBoundedOnRead)
    {
        struct SCase
        {
            irr::f32 maxAngle, stepSize;
            irr::f32 expectedAngle, expectedStep;
            std::size_t maxVertices;
        };
        // The counts are upper bounds. An angle cut to 360 allows 38 pairs, and a step that falls
        // back to 10 allows 29. A step of 1e-6 is kept, but the pairs stop at MaxSegments + 1. An
        // angle cut to 0 leaves one pair.
        const SCase cases[] = {
            {1e9f, 10, 360, 10, 2 * 38}, {360, 0, 360, 10, 2 * 29},
            {360, -3, 360, 10, 2 * 29},  {360, 1e-6f, 360, 1e-6f, 2 * (CGuiVostrelCircleBar::MaxSegments + 1)},
            {-20, 10, 0, 10, 2},
        };
        for (const SCase& c : cases)
        {
            auto* ring = make<CGuiVostrelCircleBar>(rect<irr::s32>(0, 0, 100, 100));
            irr::io::IAttributes* in = makeAttributes();
            ring->serializeAttributes(in);
            in->setAttribute("MaxAngle", c.maxAngle);
            in->setAttribute("StepSize", c.stepSize);
            ring->deserializeAttributes(in);
            EXPECT_FLOAT_EQ(ring->getMaxAngle(), c.expectedAngle) << "case " << (&c - cases);
            EXPECT_FLOAT_EQ(ring->getStepSize(), c.expectedStep) << "case " << (&c - cases);
            EXPECT_LE(ring->getVertices().size(), c.maxVertices) << "case " << (&c - cases);
            EXPECT_GE(ring->getVertices().size(), 2u);
        }

        // Missing keys take the file defaults; the values go through the setters against the new Max.
        auto* ring = make<CGuiVostrelCircleBar>(rect<irr::s32>(0, 0, 100, 100));
        ring->setInnerRadius(10);
        irr::io::IAttributes* in = makeAttributes();
        env->addTab(rect<irr::s32>(0, 0, 100, 100))->serializeAttributes(in);
        in->addFloat("Max", 50);
        in->addFloat("ValueMax", 80);
        ring->deserializeAttributes(in);
        EXPECT_FLOAT_EQ(ring->getMax(), 50);
        EXPECT_FLOAT_EQ(ring->getValueMax(), 50);
        // 70 and 90 are the file defaults and replace the 10 set before. A fresh 100-pixel ring
        // draws its radii at 35 and 45, half these values.
        EXPECT_EQ(ring->getInnerRadius(), 70);
        EXPECT_EQ(ring->getOuterRadius(), 90);
        EXPECT_FLOAT_EQ(ring->getStepSize(), 10);
        EXPECT_EQ(ring->getColor(), SColor(232, 255, 192, 0));
    }
}
