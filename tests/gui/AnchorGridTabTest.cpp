/*
 * Tests two self-placing tab containers and the saturating size helpers. The anchor tab keeps a
 * design rectangle and the window size it was designed for, and at draw time moves that rectangle
 * when its parent's size differs. It reads both values from its attributes and writes the design
 * back, never the drawn place. The grid tab sizes itself in cells of the font height and pins
 * itself to a side or the centre of its parent. Both tabs need two draws after a change before
 * their place is checked. The last test shows that huge GridSize values from a file stop at
 * MaxGuiSize.
 */
#include <cmath>
#include "WidgetFixture.h"
#include "gui/widgets/CGuiVostrelAnchorTab.h"
#include "gui/widgets/CGuiVostrelGridTab.h"
#include "helpers/ECustomGuiElementType.h"
#include "helpers/saturatingSize.h"

using namespace vostrel::gui;
using irr::core::rect;
using irr::core::dimension2du;

namespace
{
    // Built with 16, which the grid tests read back as the cell size.
    class AnchorGridTabTest : public WidgetFixture
    {
    protected:
        AnchorGridTabTest() : WidgetFixture(16) {}

        // The parent grabs each new element, so the construction reference is dropped and the
        // returned pointer stays valid as long as the parent holds the tab.
        CGuiVostrelAnchorTab* makeAnchorTab(irr::gui::IGUIElement* parent)
        {
            auto* tab = new CGuiVostrelAnchorTab(env, parent, -1, rect<irr::s32>(0, 0, 0, 0));
            tab->drop();
            return tab;
        }
        CGuiVostrelGridTab* makeGridTab(irr::gui::IGUIElement* parent)
        {
            auto* tab = new CGuiVostrelGridTab(env, parent, -1, rect<irr::s32>(0, 0, 0, 0));
            tab->drop();
            return tab;
        }
        // Gives the anchor tab a design as a GUI file would.
        void design(CGuiVostrelAnchorTab* tab, const rect<irr::s32>& r, dimension2du windowSize, const char* h,
                    const char* v)
        {
            // Starting from the tab's own serialized attributes means the read below meets every
            // key it expects, with only the rectangle, the design window and the two anchors
            // changed.
            irr::io::IAttributes* a = makeAttributes();
            tab->serializeAttributes(a);
            a->setAttribute("Rect", r);
            a->setAttribute("WindowSize", windowSize);
            a->setAttribute("AnchorH", h, HorizontalAnchorNames);
            a->setAttribute("AnchorV", v, VerticalAnchorNames);
            tab->deserializeAttributes(a);
        }
    };

    TEST_F(AnchorGridTabTest, NewAnchorTabCoversItsParentAndIsCentred)
    {
        irr::gui::IGUIElement* area = addArea(640, 480);
        CGuiVostrelAnchorTab* tab = makeAnchorTab(area);
        EXPECT_EQ(tab->getType(), toEngineType(ECGET_ANCHOR_TAB));
        EXPECT_STREQ(tab->getTypeName(), "VostrelAnchorTab");
        // A zero rectangle grows to the parent's full 640 x 480, and that rectangle is recorded as
        // both the design and the design window, so nothing moves until the parent changes.
        EXPECT_EQ(tab->getRelativePosition(), rect<irr::s32>(0, 0, 640, 480));
        EXPECT_EQ(tab->getDesignRect(), rect<irr::s32>(0, 0, 640, 480));
        EXPECT_EQ(tab->getWindowSize(), dimension2du(640, 480));
        EXPECT_EQ(tab->getAnchorH(), EHA_CENTER);
        EXPECT_EQ(tab->getAnchorV(), EVA_CENTER);
    }

    TEST_F(AnchorGridTabTest, AnchorTabPlacementTable)
    {
        struct SCase
        {
            const char* h;
            const char* v;
            rect<irr::s32> expected;
        };
        // Design (100, 50, 300, 150) in 800 x 600, then the parent doubles in width. Left doubles
        // the left edge from 100 to 200. Right doubles the gap of 500 to the right edge to 1000,
        // so the right edge lands at 1600 - 1000 = 600. Center doubles the middle from 200 to 400.
        // The width of 200 stays in every row, and the vertical anchor changes nothing because the
        // height stays 600.
        const SCase cases[] = {
            {"Left", "Top", {200, 50, 400, 150}},
            {"Right", "Bottom", {400, 50, 600, 150}},
            {"Center", "Center", {300, 50, 500, 150}},
        };
        for (const SCase& c : cases)
        {
            irr::gui::IGUIElement* area = addArea(800, 600);
            CGuiVostrelAnchorTab* tab = makeAnchorTab(area);
            design(tab, rect<irr::s32>(100, 50, 300, 150), dimension2du(800, 600), c.h, c.v);
            // Reading the attributes marks the tab dirty; the first draw leaves it in place while
            // the parent is still the designed 800 x 600.
            EXPECT_TRUE(tab->isDirty());
            tab->draw();
            EXPECT_EQ(tab->getRelativePosition(), rect<irr::s32>(100, 50, 300, 150)) << c.h;
            area->setRelativePosition(rect<irr::s32>(0, 0, 1600, 600));
            // Noticed at one draw, followed at the next.
            tab->draw();
            EXPECT_EQ(tab->getRelativePosition(), rect<irr::s32>(100, 50, 300, 150)) << c.h;
            tab->draw();
            EXPECT_EQ(tab->getRelativePosition(), c.expected) << c.h << "/" << c.v;
            // The parent's own change did not become the layout.
            EXPECT_EQ(tab->getDesignRect(), rect<irr::s32>(100, 50, 300, 150));
            area->remove();
        }
    }

    TEST_F(AnchorGridTabTest, AnchorTabEdgeCases)
    {
        // Design size 0 x 0 takes the parent's size; pinned to the top left it stays put.
        irr::gui::IGUIElement* area = addArea(800, 600);
        CGuiVostrelAnchorTab* tab = makeAnchorTab(area);
        // A 0 x 0 design window is taken as the parent's 800 x 600, so the scale is 1 and the
        // Left/Top rectangle keeps its designed place.
        design(tab, rect<irr::s32>(10, 20, 110, 70), dimension2du(0, 0), "Left", "Top");
        tab->draw();
        EXPECT_EQ(tab->getWindowSize(), dimension2du(800, 600));
        EXPECT_EQ(tab->getRelativePosition(), rect<irr::s32>(10, 20, 110, 70));

        // A move from outside while the parent is unchanged is the new design.
        tab->draw();
        tab->setRelativePosition(rect<irr::s32>(30, 40, 90, 80));
        EXPECT_EQ(tab->getDesignRect(), rect<irr::s32>(30, 40, 90, 80));

        // A parent of zero height moves nothing (the engine keeps every element at least one
        // pixel high; the parent's rectangle is set behind its back).
        struct SFlat : irr::gui::IGUIElement
        {
            explicit SFlat(irr::gui::IGUIEnvironment* env)
                : irr::gui::IGUIElement(irr::gui::EGUIET_ELEMENT, env, env->getRootGUIElement(), -1,
                                        rect<irr::s32>(0, 0, 800, 600))
            {}
            // Writing the protected rectangle directly skips setRelativePosition and so gives the
            // parent a height of 0.
            void flatten() { RelativeRect = rect<irr::s32>(0, 0, 800, 0); }
        };
        SFlat* flat = new SFlat(env);
        flat->drop();
        CGuiVostrelAnchorTab* other = makeAnchorTab(flat);
        design(other, rect<irr::s32>(10, 20, 110, 70), dimension2du(800, 600), "Right", "Bottom");
        // Flattened after the design is read, so only the explicit update below meets the zero
        // height, and it must leave the rectangle unchanged.
        flat->flatten();
        const rect<irr::s32> before = other->getRelativePosition();
        other->updateAnchoredPosition();
        EXPECT_EQ(other->getRelativePosition(), before);
    }

    TEST_F(AnchorGridTabTest, AnchorTabAttributesWriteTheDesign)
    {
        irr::gui::IGUIElement* area = addArea(800, 600);
        CGuiVostrelAnchorTab* tab = makeAnchorTab(area);
        design(tab, rect<irr::s32>(100, 50, 300, 150), dimension2du(800, 600), "Right", "Top");
        // The parent doubles in width before the draw, so the tab is drawn at 400..600 while the
        // Rect it writes must still be the design.
        area->setRelativePosition(rect<irr::s32>(0, 0, 1600, 600));
        tab->draw();
        irr::io::IAttributes* out = makeAttributes();
        tab->serializeAttributes(out);
        EXPECT_EQ(out->getAttributeAsRect("Rect"), rect<irr::s32>(100, 50, 300, 150));
        EXPECT_STREQ(out->getAttributeAsEnumeration("AnchorH"), "Right");
        EXPECT_STREQ(out->getAttributeAsEnumeration("AnchorV"), "Top");
        EXPECT_EQ(out->getAttributeAsDimension2d("WindowSize"), dimension2du(800, 600));

        // Missing anchors leave them unchanged; a missing size takes the parent's.
        CGuiVostrelAnchorTab* copy = makeAnchorTab(area);
        copy->setAnchorH(EHA_RIGHT);
        irr::io::IAttributes* in = makeAttributes();
        // A plain engine tab writes a Rect but no anchors and no WindowSize, so its attributes
        // test how the anchor tab falls back on missing keys.
        env->addTab(rect<irr::s32>(5, 6, 7, 8))->serializeAttributes(in);
        copy->deserializeAttributes(in);
        EXPECT_EQ(copy->getAnchorH(), EHA_RIGHT);
        EXPECT_EQ(copy->getAnchorV(), EVA_CENTER);
        EXPECT_EQ(copy->getDesignRect(), rect<irr::s32>(5, 6, 7, 8));
        // The area is 1600 x 600 after the resize above, and a missing WindowSize takes that size.
        EXPECT_EQ(copy->getWindowSize(), dimension2du(1600, 600));
    }

    TEST_F(AnchorGridTabTest, GridTabPlacementTable)
    {
        struct SCase
        {
            irr::s32 h, v;
            rect<irr::s32> expected;
        };
        // The default 25 x 15 cells of 16 make 400 x 240 in 1024 x 768. Centred, that is ((1024 -
        // 400) / 2, (768 - 240) / 2) = (312, 264); in the far corner it is (624, 528).
        const SCase cases[] = {
            {EHA_CENTER, EVA_CENTER, {312, 264, 712, 504}},
            {EHA_RIGHT, EVA_BOTTOM, {624, 528, 1024, 768}},
            {EHA_LEFT, EVA_TOP, {0, 0, 400, 240}},
            // Any other value acts as centre.
            {7, -1, {312, 264, 712, 504}},
        };
        for (const SCase& c : cases)
        {
            irr::gui::IGUIElement* area = addArea(1024, 768);
            CGuiVostrelGridTab* tab = makeGridTab(area);
            tab->setAnchorH(c.h);
            tab->setAnchorV(c.v);
            // Placed at the second draw.
            tab->draw();
            // One draw alone does not place the grid tab yet.
            EXPECT_EQ(tab->getRelativePosition(), rect<irr::s32>(0, 0, 1, 1));
            tab->draw();
            EXPECT_EQ(tab->getCell(), 16);
            EXPECT_EQ(tab->getRelativePosition(), c.expected) << "case " << (&c - cases);
            area->remove();
        }
    }

    TEST_F(AnchorGridTabTest, GridTabFollowsTheFontAndItsAttributes)
    {
        irr::gui::IGUIElement* area = addArea(1024, 768);
        CGuiVostrelGridTab* fresh = makeGridTab(area);
        EXPECT_EQ(fresh->getType(), toEngineType(ECGET_GRID_TAB));
        EXPECT_STREQ(fresh->getTypeName(), "VostrelGridTab");
        EXPECT_EQ(fresh->getAnchorH(), EHA_CENTER);

        // A file without anchors or size pins it to the top left at 25 x 15 cells.
        CGuiVostrelGridTab* loaded = makeGridTab(area);
        // Unlike the anchor tab, the grid tab replaces a missing GridSize with 25 x 15 and missing
        // anchors with Left and Top, so the 3 x 3 set here is lost.
        loaded->setGridSize(dimension2du(3, 3));
        irr::io::IAttributes* in = makeAttributes();
        env->addTab(rect<irr::s32>(0, 0, 1, 1))->serializeAttributes(in);
        loaded->deserializeAttributes(in);
        EXPECT_EQ(loaded->getAnchorH(), EHA_LEFT);
        EXPECT_EQ(loaded->getAnchorV(), EVA_TOP);
        EXPECT_EQ(loaded->getGridSize(), dimension2du(25, 15));

        // The parent grows with a larger font: the next draws follow.
        loaded->draw();
        loaded->draw();
        EXPECT_EQ(loaded->getRelativePosition(), rect<irr::s32>(0, 0, 400, 240));
        // With a font height of 20, two draws give 25 x 20 by 15 x 20 = 500 x 300 from the top
        // left.
        font->height = 20;
        area->setRelativePosition(rect<irr::s32>(0, 0, 1280, 960));
        loaded->draw();
        loaded->draw();
        EXPECT_EQ(loaded->getRelativePosition(), rect<irr::s32>(0, 0, 500, 300));

        irr::io::IAttributes* out = makeAttributes();
        fresh->setGridSize(dimension2du(10, 4));
        fresh->serializeAttributes(out);
        EXPECT_STREQ(out->getAttributeAsEnumeration("AnchorH"), "Center");
        EXPECT_STREQ(out->getAttributeAsEnumeration("AnchorV"), "Center");
        EXPECT_EQ(out->getAttributeAsDimension2d("GridSize"), dimension2du(10, 4));
    }

    // A GUI file may give any u32 as GridSize: the size saturates instead of overflowing
    // (the sanitizer build aborts on a signed overflow), and small sizes keep their product.
    TEST_F(AnchorGridTabTest, GridSizesFromAFileSaturate)
    {
        const irr::s32 m = vostrel::MaxGuiSize;
        struct SCase
        {
            dimension2du grid;
            rect<irr::s32> expected;
        };
        // 4000000000 and 0xFFFFFFFF cells stop at m. 0x7FFFFFFF / 16 + 1 is the smallest count
        // whose 16-pixel width passes 0x7FFFFFFF. 65536 x 16 = 1048576 is also expected as m.
        // Heights of 2, 1 and 3 cells stay 32, 16 and 48.
        const SCase cases[] = {
            {{4000000000u, 4000000000u}, {0, 0, m, m}},
            {{0xFFFFFFFFu, 2}, {0, 0, m, 32}},
            {{0x7FFFFFFFu / 16 + 1, 1}, {0, 0, m, 16}},
            {{65536, 3}, {0, 0, m, 48}},
            {{2, 3}, {0, 0, 32, 48}},
        };
        for (const SCase& c : cases)
        {
            irr::gui::IGUIElement* area = addArea(1024, 768);
            CGuiVostrelGridTab* tab = makeGridTab(area);
            irr::io::IAttributes* in = makeAttributes();
            tab->serializeAttributes(in);
            in->setAttribute("GridSize", c.grid);
            in->setAttribute("AnchorH", "Left", HorizontalAnchorNames);
            in->setAttribute("AnchorV", "Top", VerticalAnchorNames);
            tab->deserializeAttributes(in);
            tab->draw();
            tab->draw();
            EXPECT_EQ(tab->getRelativePosition(), c.expected) << "case " << (&c - cases);
            area->remove();
        }
        // 0x7FFFFFFF + 800050 leaves the s32 range, and m - 1 + 1 just reaches m; both end at m,
        // and the negative sum ends at -m.
        EXPECT_EQ(vostrel::saturatingSum(0x7FFFFFFF, 800050), m);
        EXPECT_EQ(vostrel::saturatingSum(-0x7FFFFFFF, -5), -m);
        EXPECT_EQ(vostrel::saturatingSum(m - 1, 1), m);
        // 0xFFFFFFFF squared is about 1.8e19, past even the long long maximum of about 9.2e18, and
        // still yields m; -3 x 1000 is in range and comes back unchanged.
        EXPECT_EQ(vostrel::saturatingProduct(0xFFFFFFFFll, 0xFFFFFFFFll), m);
        EXPECT_EQ(vostrel::saturatingProduct(-3, 1000), -3000);
        EXPECT_EQ(vostrel::saturatingSize(m + 1ll), m);
        // A float size: NaN is no size (converted, it would be undefined; x86 makes it the
        // smallest int), and the ends and the fractions are cut toward zero.
        const struct
        {
            double value;
            irr::s32 kept;
        } floats[] = {{NAN, 0},    {-NAN, 0}, {INFINITY, m}, {-INFINITY, -m}, {1e30, m},
                      {-1e30, -m}, {2.9, 2},  {-2.9, -2},    {m + 0.5, m}};
        // The infinities and 1e30 stop at m or -m, 2.9 and -2.9 become 2 and -2, and m + 0.5
        // becomes m instead of passing it.
        for (const auto& f : floats)
            EXPECT_EQ(vostrel::saturatingFloatSize(f.value), f.kept) << f.value;
    }
}
