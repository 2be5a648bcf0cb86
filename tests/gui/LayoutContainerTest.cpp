/*
 * Tests of the layout container, which divides its parent's area into portion tabs along rows or
 * columns and lays them out when it is drawn. The grid unit is the smaller of parent height
 * divided by rows and parent width divided by columns; it scales grid portions and the skin's
 * default sizes. Layout happens at a draw only after the parent's size has changed, and later size
 * changes reach the tabs by scaling them. Tabs from a file are paired with portions in order, and
 * surplus tabs go to the deletion queue, which TearDown flushes before the fixture's own teardown.
 */
#include "WidgetFixture.h"
#include "gui/tree/CGuiDeletionQueue.h"
#include "gui/widgets/CGuiVostrelLayoutContainer.h"

using vostrel::gui::CGuiVostrelLayoutContainer;
using namespace vostrel::gui;
using irr::core::rect;

namespace
{
    class LayoutContainerTest : public WidgetFixture
    {
    protected:
        // Flushing first removes tabs queued by a test while the environment they belong to still
        // exists.
        void TearDown() override
        {
            CGuiDeletionQueue::getInstance().flush();
            WidgetFixture::TearDown();
        }

        // Every container starts with an empty rectangle; the tests show it takes its parent's
        // full rectangle once drawn.
        CGuiVostrelLayoutContainer* makeContainer(irr::gui::IGUIElement* parent)
        {
            auto* c = new CGuiVostrelLayoutContainer(env, parent, -1, rect<irr::s32>(0, 0, 0, 0), nullptr);
            // The parent holds its own reference after the constructor, so dropping the creator's
            // reference leaves the parent as owner; the returned pointer stays valid only while
            // the parent lives.
            c->drop();
            return c;
        }

        // Collects the rectangles of the portion tabs in portion order, stopping at the first
        // index for which getPortionTab gives null.
        std::vector<rect<irr::s32>> tabRects(CGuiVostrelLayoutContainer* c)
        {
            std::vector<rect<irr::s32>> rects;
            for (irr::s32 i = 0; irr::gui::IGUIElement* tab = c->getPortionTab(i); ++i)
                rects.push_back(tab->getRelativePosition());
            return rects;
        }
    };

    // With the default 80 rows and 120 columns, an 800 x 600 area gives min(600/80, 800/120) =
    // min(7, 6) = 6, and 1600 x 1200 gives min(15, 13) = 13.
    TEST_F(LayoutContainerTest, OutermostContainerDerivesTheGridUnitAndScalesTheSkin)
    {
        irr::gui::IGUIElement* area = addArea(800, 600);
        CGuiVostrelLayoutContainer* c = makeContainer(area);
        c->addPortion(ELF_FILL, 10, 1.0f);
        c->draw();
        EXPECT_EQ(c->getGridUnit(), 6);
        irr::gui::IGUISkin* skin = env->getSkin();
        // At unit 6 the expected skin sizes are whole multiples of it (30 is five units, 60 is ten
        // units), except the distances and the gap, which are 1.
        const std::pair<irr::gui::EGUI_DEFAULT_SIZE, irr::s32> sizes[] = {
            {irr::gui::EGDS_MENU_HEIGHT, 30},
            {irr::gui::EGDS_SCROLLBAR_SIZE, 6},
            {irr::gui::EGDS_WINDOW_BUTTON_WIDTH, 6},
            {irr::gui::EGDS_CHECK_BOX_WIDTH, 6},
            {irr::gui::EGDS_TITLEBARTEXT_DISTANCE_X, 1},
            {irr::gui::EGDS_TITLEBARTEXT_DISTANCE_Y, 1},
            {irr::gui::EGDS_MESSAGE_BOX_GAP_SPACE, 1},
            {irr::gui::EGDS_MESSAGE_BOX_MIN_TEXT_WIDTH, 30},
            {irr::gui::EGDS_MESSAGE_BOX_MIN_TEXT_HEIGHT, 6},
            {irr::gui::EGDS_MESSAGE_BOX_MAX_TEXT_HEIGHT, 60},
        };
        for (const auto& s : sizes)
            EXPECT_EQ(skin->getSize(s.first), s.second) << "size " << s.first;
        // The unit follows the parent's size.
        area->setRelativePosition(rect<irr::s32>(0, 0, 1600, 1200));
        EXPECT_EQ(c->getGridUnit(), 13);
        EXPECT_EQ(skin->getSize(irr::gui::EGDS_SCROLLBAR_SIZE), 13);
    }

    // A zero count would be the divisor of one side of the unit, so updateGridUnit returns 5
    // instead, and the skin keeps the scrollbar size read before the loop.
    TEST_F(LayoutContainerTest, ZeroRowsOrColumnsLeaveTheUnitAndTheSkinAlone)
    {
        irr::gui::IGUISkin* skin = env->getSkin();
        const irr::s32 scrollBar = skin->getSize(irr::gui::EGDS_SCROLLBAR_SIZE);
        for (const std::pair<irr::s32, irr::s32>& grid : {std::make_pair(0, 120), std::make_pair(80, 0)})
        {
            CGuiVostrelLayoutContainer* c = makeContainer(addArea(800, 600));
            c->setGridSize(grid.first, grid.second);
            EXPECT_EQ(c->updateGridUnit(), 5);
            EXPECT_EQ(skin->getSize(irr::gui::EGDS_SCROLLBAR_SIZE), scrollBar);
        }
    }

    TEST_F(LayoutContainerTest, PortionExtentsTable)
    {
        struct SCase
        {
            irr::s32 direction;
            irr::s32 width, height;
            std::vector<CGuiVostrelLayoutContainer::SLayoutPortion> portions;
            std::vector<rect<irr::s32>> tabs;
        };
        using P = CGuiVostrelLayoutContainer::SLayoutPortion;
        // Extents at unit 6: in case one the grid portion is 10 x 6 = 60 rows and the factor is
        // 0.25 x 600 = 150, so the fill gets 600 - 60 - 150 = 390, from 60 to 450.
        const SCase cases[] = {
            {ELD_ROWS,
             800,
             600,
             {P(ELF_GRID, 10, 1.0f), P(ELF_FILL, 0, 0.0f), P(ELF_FACTOR, 0, 0.25f)},
             {{0, 0, 800, 60}, {0, 60, 800, 450}, {0, 450, 800, 600}}},
            // Two fills share 101 pixels: 50 each, the last pixel stays empty.
            {ELD_COLUMNS, 101, 50, {P(ELF_FILL, 0, 0.0f), P(ELF_FILL, 0, 0.0f)}, {{0, 0, 50, 50}, {50, 0, 100, 50}}},
            // Fixed portions beyond the extent leave the fill at 0 and overflow the edge (a tab
            // of extent 0 keeps the engine's minimum size of one pixel; the next one starts at
            // the same place all the same).
            {ELD_COLUMNS,
             800,
             600,
             {P(ELF_FACTOR, 0, 0.75f), P(ELF_FILL, 0, 0.0f), P(ELF_GRID, 40, 0.0f)},
             {{0, 0, 600, 600}, {600, 0, 601, 600}, {600, 0, 840, 600}}},
            // A "None" portion is 0 long.
            {ELD_ROWS, 800, 600, {P(ELF_NONE, 0, 0.0f), P(ELF_FILL, 0, 0.0f)}, {{0, 0, 800, 1}, {0, 0, 800, 600}}},
        };
        for (const SCase& c : cases)
        {
            // Each case gets its own area, so the grid unit comes from that case's width and
            // height.
            CGuiVostrelLayoutContainer* container = makeContainer(addArea(c.width, c.height));
            container->setDirection(c.direction);
            for (const P& p : c.portions)
                container->addPortion(p.fill, p.size, p.percent);
            container->draw();
            EXPECT_EQ(tabRects(container), c.tabs) << "case " << (&c - cases);
            EXPECT_EQ(container->getRelativePosition(), rect<irr::s32>(0, 0, c.width, c.height));
        }
    }

    // The tab names count up from Container1, and a tab stays at its one-pixel starting rectangle
    // until a layout runs.
    TEST_F(LayoutContainerTest, AddPortionNamesItsTabsAndLayoutHappensOnce)
    {
        irr::gui::IGUIElement* area = addArea(800, 600);
        CGuiVostrelLayoutContainer* c = makeContainer(area);
        c->setDirection(ELD_ROWS);
        // A draw with no portions lays nothing out.
        c->draw();
        EXPECT_FALSE(c->isLaidOut());
        irr::gui::IGUIElement* first = c->addPortion(ELF_FILL, 10, 1.0f);
        irr::gui::IGUIElement* second = c->addPortion(ELF_GRID, 10, 1.0f);
        EXPECT_STREQ(first->getName(), "Container1");
        EXPECT_STREQ(second->getName(), "Container2");
        EXPECT_EQ(c->getPortionCount(), 2u);
        EXPECT_EQ(first->getRelativePosition(), rect<irr::s32>(0, 0, 1, 1));
        // The parent is unchanged since the last draw: no layout yet.
        c->draw();
        EXPECT_FALSE(c->isLaidOut());
        // One extra pixel of height counts as a change: 601/80 = 7 and 800/120 = 6 keep the unit
        // at 6, so the grid portion is 60 high, from 541 to 601.
        area->setRelativePosition(rect<irr::s32>(0, 0, 800, 601));
        c->draw();
        EXPECT_TRUE(c->isLaidOut());
        EXPECT_EQ(second->getRelativePosition(), rect<irr::s32>(0, 541, 800, 601));
        // Later size changes reach the tabs through their scale alignment only.
        area->setRelativePosition(rect<irr::s32>(0, 0, 1600, 1202));
        c->draw();
        EXPECT_EQ(second->getRelativePosition(), rect<irr::s32>(0, 1082, 1600, 1202));
    }

    // The cases have one tab for three portions and four tabs for two portions; existing tabs are
    // paired in order, missing ones are made, and surplus ones are hidden and queued.
    TEST_F(LayoutContainerTest, TabsFromAFileArePairedAndSurplusTabsAreQueuedForRemoval)
    {
        struct SCase
        {
            int tabs, portions;
        };
        for (const SCase c : {SCase{1, 3}, SCase{4, 2}})
        {
            CGuiVostrelLayoutContainer* container = makeContainer(addArea(800, 600));
            std::vector<irr::gui::IGUIElement*> tabs;
            for (int i = 0; i < c.tabs; ++i)
                tabs.push_back(env->addTab(rect<irr::s32>(0, 0, 10, 10), container));
            // The button is a non-tab child; it stays and adds one to every child count below.
            env->addButton(rect<irr::s32>(0, 0, 10, 10), container);
            irr::io::IAttributes* a = makeAttributes();
            // The plain tab supplies the base attributes of an element; only the Fill entries are
            // added on top, so no Size or Percent is given.
            env->addTab(rect<irr::s32>(0, 0, 1, 1))->serializeAttributes(a);
            for (int i = 1; i <= c.portions; ++i)
                a->addEnum(("Fill" + std::to_string(i)).c_str(), "Fill", LayoutFillNames);
            container->deserializeAttributes(a);
            ASSERT_EQ(container->getPortionCount(), static_cast<irr::u32>(c.portions));
            container->draw();
            EXPECT_EQ(container->getPortionTab(0), tabs[0]);
            // Before the flush, surplus tabs are still children: max(tabs, portions) tabs plus the
            // button.
            const std::size_t expectedChildren = static_cast<std::size_t>(std::max(c.tabs, c.portions)) + 1;
            EXPECT_EQ(container->getChildren().size(), expectedChildren);
            for (int i = c.portions; i < c.tabs; ++i)
            {
                EXPECT_FALSE(tabs[i]->isVisible());
                EXPECT_TRUE(CGuiDeletionQueue::getInstance().contains(tabs[i]));
            }
            CGuiDeletionQueue::getInstance().flush();
            EXPECT_EQ(container->getChildren().size(), static_cast<std::size_t>(c.portions) + 1);
            for (int i = 0; i < c.portions; ++i)
                EXPECT_TRUE(container->getPortionTab(i)->isVisible());
        }
    }

    // Reading rules: an unknown or "None" fill is skipped and reading goes on, while a missing
    // FillN ends the list. A grid portion without its SizeN takes 10, and Size and Percent share
    // the Fill's number. Without a Direction the container reads as rows, and rows, columns and
    // font size keep 80, 120 and 90.
    TEST_F(LayoutContainerTest, ReadingTheAttributesTable)
    {
        struct SCase
        {
            std::vector<std::pair<const char*, const char*>> fills;
            std::vector<std::pair<std::string, float>> numbers;
            bool withDirection;
            irr::s32 direction;
            std::vector<irr::s32> expectedFills;
            std::vector<float> expectedValues;
        };
        const SCase cases[] = {
            // "None" in the middle adds nothing; the list goes on.
            {{{"Fill1", "Grid"}, {"Fill2", "None"}, {"Fill3", "Fill"}},
             {{"Size1", 7}},
             true,
             ELD_COLUMNS,
             {ELF_GRID, ELF_FILL},
             {7, 1.0f}},
            // A missing entry ends the list.
            {{{"Fill1", "Grid"}, {"Fill3", "Fill"}}, {}, true, ELD_COLUMNS, {ELF_GRID}, {10}},
            // A factor without "Percent" takes the whole extent once, not a hundred times.
            {{{"Fill1", "Factor"}}, {}, false, ELD_ROWS, {ELF_FACTOR}, {1.0f}},
            {{{"Fill1", "Factor"}, {"Fill2", "Bogus"}, {"Fill3", "Grid"}},
             {{"Percent1", 0.5f}, {"Size3", 4}},
             true,
             ELD_ROWS,
             {ELF_FACTOR, ELF_GRID},
             {0.5f, 4}},
        };
        for (const SCase& c : cases)
        {
            CGuiVostrelLayoutContainer* container = makeContainer(addArea(800, 600));
            irr::io::IAttributes* a = makeAttributes();
            irr::gui::IGUIElement* plain = env->addTab(rect<irr::s32>(0, 0, 1, 1));
            plain->serializeAttributes(a);
            if (c.withDirection)
                a->addEnum("Direction", LayoutDirectionNames[c.direction], LayoutDirectionNames);
            for (const auto& f : c.fills)
                a->addEnum(f.first, f.second, LayoutFillNames);
            for (const auto& n : c.numbers)
            {
                // The prefix test at position 0 sends SizeN names to int attributes and PercentN
                // names to float attributes.
                if (n.first.rfind("Size", 0) == 0)
                    a->addInt(n.first.c_str(), static_cast<irr::s32>(n.second));
                else
                    a->addFloat(n.first.c_str(), n.second);
            }
            container->deserializeAttributes(a);
            const std::size_t i = static_cast<std::size_t>(&c - cases);
            EXPECT_EQ(container->getDirection(), c.direction) << "case " << i;
            EXPECT_EQ(container->getRows(), 80);
            EXPECT_EQ(container->getColumns(), 120);
            EXPECT_EQ(container->getFontSize(), 90);
            ASSERT_EQ(container->getPortionCount(), c.expectedFills.size()) << "case " << i;
            for (std::size_t p = 0; p < c.expectedFills.size(); ++p)
            {
                const auto& portion = container->getPortion(static_cast<irr::u32>(p));
                EXPECT_EQ(portion.fill, c.expectedFills[p]) << "case " << i;
                // A grid portion's value is its size; every other fill's value is its percent.
                const float value = portion.fill == ELF_GRID ? static_cast<float>(portion.size) : portion.percent;
                EXPECT_FLOAT_EQ(value, c.expectedValues[p]) << "case " << i;
            }
        }
    }

    // Only the attribute that a fill uses is written: Size for grid and Percent for factor. The
    // list ends with a "None" after the last portion, here Fill4, which the reader takes as the
    // end.
    TEST_F(LayoutContainerTest, AttributesRoundTripAndNestedContainersWriteNoGrid)
    {
        irr::gui::IGUIElement* area = addArea(800, 600);
        CGuiVostrelLayoutContainer* outer = makeContainer(area);
        outer->setDirection(ELD_ROWS);
        outer->setGridSize(40, 60);
        outer->addPortion(ELF_GRID, 12, 1.0f);
        irr::gui::IGUIElement* inside = outer->addPortion(ELF_FACTOR, 0, 0.5f);
        outer->addPortion(ELF_FILL, 0, 0.0f);
        // The nested container sits inside the factor tab, so its parent's size comes from the
        // outer layout.
        CGuiVostrelLayoutContainer* nested = makeContainer(inside);
        nested->addPortion(ELF_FILL, 0, 0.0f);

        irr::io::IAttributes* written = makeAttributes();
        outer->serializeAttributes(written);
        EXPECT_STREQ(written->getAttributeAsEnumeration("Direction"), "Rows");
        EXPECT_EQ(written->getAttributeAsInt("Rows"), 40);
        EXPECT_EQ(written->getAttributeAsInt("Columns"), 60);
        EXPECT_EQ(written->getAttributeAsInt("FontSize"), 95);
        EXPECT_EQ(written->getAttributeAsInt("Size1"), 12);
        EXPECT_FLOAT_EQ(written->getAttributeAsFloat("Percent2"), 0.5f);
        EXPECT_FALSE(written->existsAttribute("Percent1"));
        EXPECT_FALSE(written->existsAttribute("Size3"));
        EXPECT_STREQ(written->getAttributeAsEnumeration("Fill4"), "None");
        EXPECT_FALSE(written->existsAttribute("Fill5"));

        CGuiVostrelLayoutContainer* copy = makeContainer(addArea(800, 600));
        copy->deserializeAttributes(written);
        EXPECT_EQ(copy->getDirection(), ELD_ROWS);
        EXPECT_EQ(copy->getRows(), 40);
        EXPECT_EQ(copy->getColumns(), 60);
        EXPECT_EQ(copy->getFontSize(), 95);
        ASSERT_EQ(copy->getPortionCount(), 3u);
        EXPECT_EQ(copy->getPortion(0).fill, ELF_GRID);
        EXPECT_EQ(copy->getPortion(0).size, 12);
        EXPECT_FLOAT_EQ(copy->getPortion(1).percent, 0.5f);
        EXPECT_EQ(copy->getPortion(2).fill, ELF_FILL);

        irr::io::IAttributes* nestedWritten = makeAttributes();
        // A container with an outer container writes no grid; one made here and never given a
        // direction writes Columns.
        nested->serializeAttributes(nestedWritten);
        EXPECT_STREQ(nestedWritten->getAttributeAsEnumeration("Direction"), "Columns");
        EXPECT_FALSE(nestedWritten->existsAttribute("Rows"));
        EXPECT_FALSE(nestedWritten->existsAttribute("Columns"));
        EXPECT_FALSE(nestedWritten->existsAttribute("FontSize"));

        // The outer layout lays out the nested one, which takes the outer grid unit (min(600/40, 800/60) = 13).
        outer->draw();
        EXPECT_EQ(outer->getGridUnit(), 13);
        EXPECT_TRUE(nested->isLaidOut());
        EXPECT_EQ(nested->getGridUnit(), 13);
        // The factor tab is 0.5 x 600 = 300 high, and the nested fill portion covers all 800 x 300
        // of it.
        EXPECT_EQ(nested->getPortionTab(0)->getRelativePosition(), rect<irr::s32>(0, 0, 800, 300));
    }

    // Outer-container search covers earlier siblings under the same parent as well as ancestors:
    // the first container has none before it, and the button between them does not count.
    TEST_F(LayoutContainerTest, AnEarlierSiblingContainerIsTheOuterOne)
    {
        irr::gui::IGUIElement* area = addArea(800, 600);
        CGuiVostrelLayoutContainer* first = makeContainer(area);
        env->addButton(rect<irr::s32>(0, 0, 1, 1), area);
        CGuiVostrelLayoutContainer* second = makeContainer(area);
        EXPECT_EQ(first->findOuterContainer(), nullptr);
        EXPECT_EQ(second->findOuterContainer(), first);
        // Directly under the root a container has no ancestor container.
        CGuiVostrelLayoutContainer* top = makeContainer(root);
        EXPECT_EQ(top->findOuterContainer(), nullptr);
    }
}
