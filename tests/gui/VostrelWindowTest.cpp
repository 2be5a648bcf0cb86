/*
 * Tests the custom window widget, which puts itself inside a modal screen of its own, places its
 * title-bar buttons from the font height and can shrink-wrap its children and centre itself.
 * makeWindow drops the creation reference, so the element tree is the window's only owner and
 * window->remove() ends it. The fixture's stub font gives the button height, 20 unless a test
 * changes font->height. A position update or the first draw triggers the button placement these
 * tests check.
 */
#include "WidgetFixture.h"
#include "gui/widgets/CGuiVostrelWindow.h"
#include "helpers/ECustomGuiElementType.h"

using vostrel::gui::CGuiVostrelWindow;
using irr::core::rect;

namespace
{
    class VostrelWindowTest : public WidgetFixture
    {
    protected:
        CGuiVostrelWindow* makeWindow(irr::gui::IGUIElement* parent, const rect<irr::s32>& r)
        {
            CGuiVostrelWindow* window = new CGuiVostrelWindow(env, parent, -1, r, nullptr);
            // From here on, the window's modal screen holds it.
            window->drop();
            return window;
        }
    };

    TEST_F(VostrelWindowTest, LivesAloneInAModalScreenThatLeavesWithIt)
    {
        irr::gui::IGUIElement* parent = addArea(800, 600);
        const std::size_t before = parent->getChildren().size();
        CGuiVostrelWindow* window = makeWindow(parent, rect<irr::s32>(10, 10, 200, 100));
        EXPECT_EQ(window->getType(), vostrel::gui::toEngineType(vostrel::gui::ECGET_WINDOW));
        EXPECT_STREQ(window->getTypeName(), "VostrelWindow");
        ASSERT_EQ(parent->getChildren().size(), before + 1);
        // The window's modal screen is appended as the parent's last child and holds the window as
        // its only child.
        irr::gui::IGUIElement* screen = *parent->getChildren().getLast();
        EXPECT_EQ(screen->getType(), irr::gui::EGUIET_MODAL_SCREEN);
        ASSERT_EQ(screen->getChildren().size(), 1u);
        EXPECT_EQ(*screen->getChildren().begin(), window);
        // The screen's parent and the focus hold the window.
        EXPECT_EQ(env->getFocus(), window);

        window->remove();
        // Removing the window takes its screen along, so the parent's child count is back where it
        // started.
        EXPECT_EQ(parent->getChildren().size(), before);
    }

    TEST_F(VostrelWindowTest, NullParentPutsTheScreenUnderTheRoot)
    {
        CGuiVostrelWindow* window = makeWindow(nullptr, rect<irr::s32>(10, 10, 200, 100));
        ASSERT_NE(window->getParent(), nullptr);
        // Without a parent, the screen goes under the root and the window under the screen.
        EXPECT_EQ(window->getParent()->getParent(), root);
    }

    // Title-bar buttons: h = 20 (the stub font), W = 400 (the window's clipping width).
    TEST_F(VostrelWindowTest, TitleBarButtonsAreSizedFromTheFontAndPlacedFromTheRight)
    {
        struct SCase
        {
            bool close, minimize, maximize;
            rect<irr::s32> closeRect, minimizeRect, maximizeRect;
        };
        const rect<irr::s32> untouched(1, 1, 5, 5);
        // h = 20 and margin 2: close spans 398 - 20 = 378 to 400 - 2 = 398 and 2 to 22 in height;
        // each further visible button sits h + 2 = 22 to the left, so close is at 378, minimize at
        // 356 and maximize at 334. Visible buttons pack from the right, so a lone minimize takes
        // close's place, and hidden buttons keep the rect set below.
        const SCase cases[] = {
            {true, false, false, {378, 2, 398, 22}, untouched, untouched},
            {true, true, false, {378, 2, 398, 22}, {356, 2, 376, 22}, untouched},
            {true, true, true, {378, 2, 398, 22}, {356, 2, 376, 22}, {334, 2, 354, 22}},
            {false, true, false, untouched, {378, 2, 398, 22}, untouched},
            {false, false, false, untouched, untouched, untouched},
        };
        for (const SCase& c : cases)
        {
            CGuiVostrelWindow* window = makeWindow(root, rect<irr::s32>(100, 100, 500, 400));
            irr::gui::IGUIButton* buttons[] = {window->getCloseButton(), window->getMinimizeButton(),
                                               window->getMaximizeButton()};
            const bool shown[] = {c.close, c.minimize, c.maximize};
            const rect<irr::s32> expected[] = {c.closeRect, c.minimizeRect, c.maximizeRect};
            for (int i = 0; i < 3; ++i)
            {
                buttons[i]->setVisible(shown[i]);
                // A known rect on every button, so a hidden button shows it was not moved.
                buttons[i]->setRelativePosition(untouched);
            }
            // Updating the position runs the title-bar placement again.
            window->updateAbsolutePosition();
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(buttons[i]->getRelativePosition(), expected[i])
                    << "button " << i << " of case " << (&c - cases);
            // Each case builds a fresh window, so no layout carries over from the last case.
            window->remove();
        }
    }

    TEST_F(VostrelWindowTest, FirstDrawSizesTheButtonsFromTheFontThenInForce)
    {
        CGuiVostrelWindow* window = makeWindow(root, rect<irr::s32>(100, 100, 500, 400));
        font->height = 30;
        EXPECT_FALSE(window->isLaidOut());
        window->draw();
        EXPECT_TRUE(window->isLaidOut());
        // Height 30 gives margin 3: right 400 - 3 = 397, left 397 - 30 = 367, top 3 to 33, just as
        // margin 2 goes with height 20.
        EXPECT_EQ(window->getCloseButton()->getRelativePosition(), rect<irr::s32>(367, 3, 397, 33));
        // Later draws leave the buttons alone.
        font->height = 10;
        window->getCloseButton()->setRelativePosition(rect<irr::s32>(0, 0, 5, 5));
        window->draw();
        EXPECT_EQ(window->getCloseButton()->getRelativePosition(), rect<irr::s32>(0, 0, 5, 5));
    }

    TEST_F(VostrelWindowTest, FitAndCenterWrapsTheContentAndCentresInTheParent)
    {
        struct SCase
        {
            std::vector<rect<irr::s32>> children;
            rect<irr::s32> expected;
        };
        // The window becomes the largest child right and bottom plus 20 and centres in the 800 x
        // 600 area. Case one: 300 + 20 = 320 by 200 + 20 = 220, placed at (800 - 320) / 2 = 240
        // and (600 - 220) / 2 = 190. With no children it is 20 x 20 at 390, 290. In the last case
        // it is 120 x 70 at 340, 265.
        const SCase cases[] = {
            {{{10, 30, 300, 60}, {20, 70, 120, 200}}, {240, 190, 560, 410}},
            {{}, {390, 290, 410, 310}},
            // Corners left of or above the window count as nothing, not as huge sizes.
            {{{-50, -40, -10, -5}, {0, 0, 100, 50}}, {340, 265, 460, 335}},
        };
        for (const SCase& c : cases)
        {
            CGuiVostrelWindow* window = makeWindow(root, rect<irr::s32>(0, 0, 50, 50));
            for (const rect<irr::s32>& r : c.children)
                env->addStaticText(L"x", r, false, false, window);
            window->fitAndCenter();
            EXPECT_EQ(window->getRelativePosition(), c.expected) << "case " << (&c - cases);
            window->remove();
        }
    }
}

namespace
{
    // A window made inside a modal screen of its own (as a GUI file stores it) uses that screen:
    // nested screens would ask each other for their visibility without end.
    TEST_F(VostrelWindowTest, AnEmptyModalScreenParentIsTheWindowsScreen)
    {
        // A modal screen given no parent goes under the root.
        irr::gui::IGUIElement* screen = env->addModalScreen(nullptr);
        CGuiVostrelWindow* window = makeWindow(screen, rect<irr::s32>(10, 10, 200, 100));
        EXPECT_EQ(window->getParent(), screen);
        // No second screen was added: the root still has just the one.
        EXPECT_EQ(root->getChildren().size(), 1u);
        EXPECT_TRUE(screen->isVisible());
        // A screen that holds something else gets a screen of the window's own inside it.
        irr::gui::IGUIElement* busy = env->addModalScreen(nullptr);
        env->addButton(rect<irr::s32>(0, 0, 10, 10), busy);
        CGuiVostrelWindow* other = makeWindow(busy, rect<irr::s32>(10, 10, 200, 100));
        // The window's own screen lies inside the busy screen.
        EXPECT_NE(other->getParent(), busy);
        EXPECT_EQ(other->getParent()->getParent(), busy);
    }
}
