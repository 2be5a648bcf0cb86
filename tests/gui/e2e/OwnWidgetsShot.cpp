// Draws the program's own widgets in a small test GUI in a real OpenGL window on the X display,
// takes a screenshot with "import -window root" and checks its pixels: the ribbon's background
// and icons, the progress bar's two colours, the circle bar's ring and its gap, the layout
// container's rows, the anchored and the grid tab where their rules put them, and the modal
// window with its title bar. Exit status 0 when the picture is right.
#include "helpers/PlatformHelpers.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include <irrlicht.h>
#include "gui/tree/CGuiDeletionQueue.h"
#include "gui/widgets/CGuiRibbonMenu.h"
#include "gui/widgets/CGuiVostrelAnchorTab.h"
#include "gui/widgets/CGuiVostrelCircleBar.h"
#include "gui/widgets/CGuiVostrelGridTab.h"
#include "gui/widgets/CGuiVostrelLayoutContainer.h"
#include "gui/widgets/CGuiVostrelProgressBar.h"
#include "gui/widgets/CGuiVostrelWindow.h"
#include "support/ScreenShot.h"

using irr::core::rect;
using irr::video::SColor;
using namespace vostrel::gui;

namespace
{
    // The share of a window rectangle's pixels near a colour, in percent.
    int share(const testsupport::SScreenImage& image, int ox, int oy, const rect<irr::s32>& r, SColor colour,
              int tolerance = 24)
    {
        int n = 0, all = 0;
        for (int y = r.UpperLeftCorner.Y; y < r.LowerRightCorner.Y; ++y)
            for (int x = r.UpperLeftCorner.X; x < r.LowerRightCorner.X; ++x, ++all)
                if (testsupport::nearColour(image.at(ox + x, oy + y), colour, tolerance))
                    ++n;
        // Integer percent, rounded down; an empty rectangle gives 0 instead of dividing by zero.
        // For example, 95 matches out of 100 pixels gives 95, and 199 of 200 also gives 99.
        return all > 0 ? n * 100 / all : 0;
    }

    irr::video::ITexture* solid(irr::video::IVideoDriver* driver, const char* name, SColor colour)
    {
        // A 16 x 16 image of one colour becomes a driver texture under the given name; the image
        // is dropped once the texture has been made from it.
        irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(16, 16));
        image->fill(colour);
        irr::video::ITexture* texture = driver->addTexture(name, image);
        image->drop();
        return texture;
    }

    irr::gui::IGUIElement* filled(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, SColor colour)
    {
        // An empty static text with its background drawn serves as a solid block of colour.
        irr::gui::IGUIStaticText* text =
            env->addStaticText(L"", rect<irr::s32>(0, 0, 10, 10), false, false, parent, -1, true);
        text->setBackgroundColor(colour);
        // Alignment to all four parent edges, together with a proportional rectangle of 0..1,
        // stretches the block over its whole parent, so it fills the portion the layout gives it.
        text->setAlignment(irr::gui::EGUIA_UPPERLEFT, irr::gui::EGUIA_LOWERRIGHT, irr::gui::EGUIA_UPPERLEFT,
                           irr::gui::EGUIA_LOWERRIGHT);
        text->setRelativePositionProportional(rect<irr::f32>(0, 0, 1, 1));
        return text;
    }

    testsupport::SCheckList checks;
}

int main(int argc, char** argv)
{
    // The first argument names the screenshot file; without one this default is used.
    const std::string shot = argc > 1 ? argv[1] : "own_widgets_shot.ppm";
    if (!std::getenv("DISPLAY"))
    {
        std::fprintf(stderr, "OwnWidgetsShot: no DISPLAY\n");
        return 1;
    }
    irr::IrrlichtDevice* device = testsupport::createShotDevice(640, 480);
    if (!device)
    {
        std::fprintf(stderr, "OwnWidgetsShot: no OpenGL device\n");
        return 1;
    }
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
    irr::gui::IGUIElement* root = env->getRootGUIElement();

    // Ribbon along the top: two items with a red and a blue icon.
    CGuiRibbonMenu* ribbon = new CGuiRibbonMenu(env, root, -1, rect<irr::s32>(0, 0, 640, 60));
    ribbon->addGroup(L"Colours");
    ribbon->addItem(L"Red", 1);
    ribbon->addItem(L"Blue", 2);
    ribbon->findItem(1)->setIcon(solid(driver, "red", SColor(255, 220, 0, 0)), ERIS_DEFAULT);
    ribbon->findItem(2)->setIcon(solid(driver, "blue", SColor(255, 0, 0, 220)), ERIS_DEFAULT);
    // Lays the icons out so that findItem(...)->rect is set for the checks; the drop leaves the
    // root's reference as the one that keeps the ribbon.
    ribbon->recalculateLayout();
    ribbon->drop();

    // Two more ribbons of two groups each, for the captions' fill: in the first the pointer was
    // pressed on group A's caption and stays there (A hovered and pressed); in the second it was
    // pressed on A and moved on to B with the button down (A pressed, B hovered). Only the
    // hovered group is filled: pressed colour where it is pressed too, hover colour otherwise.
    auto captionRibbon = [&](const rect<irr::s32>& r) {
        CGuiRibbonMenu* captions = new CGuiRibbonMenu(env, root, -1, r);
        captions->addGroup(L"A");
        captions->addItem(L"One", 11);
        captions->addGroup(L"B");
        captions->addItem(L"Two", 12);
        captions->findItem(11)->setIcon(solid(driver, "green", SColor(255, 0, 200, 0)), ERIS_DEFAULT);
        captions->findItem(12)->setIcon(solid(driver, "green", SColor(255, 0, 200, 0)), ERIS_DEFAULT);
        captions->recalculateLayout();
        // The root keeps its reference, so the pointer returned here stays usable for the event
        // calls and the checks below.
        captions->drop();
        return captions;
    };
    auto pointer = [](CGuiRibbonMenu* target, irr::EMOUSE_INPUT_EVENT kind, const irr::core::position2di& at) {
        // Events go straight to the ribbon's OnEvent, not through the environment. Each field the
        // handler may read is set, with no button held in ButtonStates.
        irr::SEvent e;
        e.EventType = irr::EET_MOUSE_INPUT_EVENT;
        e.MouseInput.Event = kind;
        e.MouseInput.X = at.X;
        e.MouseInput.Y = at.Y;
        e.MouseInput.Wheel = 0;
        e.MouseInput.ButtonStates = 0;
        e.MouseInput.Shift = e.MouseInput.Control = false;
        target->OnEvent(e);
    };
    CGuiRibbonMenu* pressedHere = captionRibbon(rect<irr::s32>(20, 105, 250, 150));
    CGuiRibbonMenu* pressedThere = captionRibbon(rect<irr::s32>(20, 152, 250, 197));
    auto captionOf = [](CGuiRibbonMenu* target, std::size_t group) {
        // captionRect is added to the ribbon's absolute clipping corner, giving window coordinates
        // for both the pointer events and the pixel checks.
        return target->getGroups()[group].captionRect + target->getAbsoluteClippingRect().UpperLeftCorner;
    };
    pointer(pressedHere, irr::EMIE_MOUSE_MOVED, captionOf(pressedHere, 0).getCenter());
    pointer(pressedHere, irr::EMIE_LMOUSE_PRESSED_DOWN, captionOf(pressedHere, 0).getCenter());
    // The second ribbon is pressed on group A and then moved to B without a release, which leaves
    // A pressed and B hovered.
    pointer(pressedThere, irr::EMIE_MOUSE_MOVED, captionOf(pressedThere, 0).getCenter());
    pointer(pressedThere, irr::EMIE_LMOUSE_PRESSED_DOWN, captionOf(pressedThere, 0).getCenter());
    pointer(pressedThere, irr::EMIE_MOUSE_MOVED, captionOf(pressedThere, 1).getCenter());

    CGuiVostrelProgressBar* progress = new CGuiVostrelProgressBar(env, root, -1, rect<irr::s32>(20, 80, 220, 100));
    // At 50 of the bar's range the split falls at about x 120, halfway along the 200-pixel bar
    // from x 20 to 220.
    progress->setProgress(50);
    progress->drop();

    CGuiVostrelCircleBar* circle = new CGuiVostrelCircleBar(env, root, -1, rect<irr::s32>(260, 80, 360, 180));
    circle->drop();

    // A layout container over the right part: a red row of 10 grid units and a green rest.
    irr::gui::IGUIElement* area = env->addTab(rect<irr::s32>(400, 80, 640, 280));
    CGuiVostrelLayoutContainer* layout =
        new CGuiVostrelLayoutContainer(env, area, -1, rect<irr::s32>(0, 0, 0, 0), nullptr);
    layout->setDirection(ELD_ROWS);
    // A grid portion of 10 units, then a fill portion that takes the remaining height; each gets a
    // solid block to make its extent visible.
    filled(env, layout->addPortion(ELF_GRID, 10, 1.0f), SColor(255, 200, 40, 40));
    filled(env, layout->addPortion(ELF_FILL, 10, 1.0f), SColor(255, 40, 200, 40));
    layout->drop();

    // An anchored tab designed in the bottom right corner of a 100 x 50 area, shown in one of
    // 200 x 100; a grid tab centred in another area.
    irr::gui::IGUITab* anchorArea = env->addTab(rect<irr::s32>(20, 200, 220, 300));
    CGuiVostrelAnchorTab* anchor = new CGuiVostrelAnchorTab(env, anchorArea, -1, rect<irr::s32>(0, 0, 0, 0));
    // Serialise, overwrite and deserialise, so that only the designed rectangle, design size and
    // anchors change and every other attribute keeps its value.
    irr::io::IAttributes* a = device->getFileSystem()->createEmptyAttributes(driver);
    anchor->serializeAttributes(a);
    a->setAttribute("Rect", rect<irr::s32>(50, 25, 100, 50));
    a->setAttribute("WindowSize", irr::core::dimension2du(100, 50));
    a->setAttribute("AnchorH", "Right", HorizontalAnchorNames);
    a->setAttribute("AnchorV", "Bottom", VerticalAnchorNames);
    anchor->deserializeAttributes(a);
    a->drop();
    anchor->setDrawBackground(true);
    anchor->setBackgroundColor(SColor(255, 240, 0, 240));
    anchor->drop();
    irr::gui::IGUITab* gridArea = env->addTab(rect<irr::s32>(240, 200, 380, 300));
    CGuiVostrelGridTab* grid = new CGuiVostrelGridTab(env, gridArea, -1, rect<irr::s32>(0, 0, 0, 0));
    // A grid of 4 x 2 cells. The cell size is read back with getCell for the position check.
    grid->setGridSize(irr::core::dimension2du(4, 2));
    grid->setDrawBackground(true);
    grid->setBackgroundColor(SColor(255, 0, 220, 220));
    grid->drop();

    // The modal window last, fitted around a label and centred in the lower area.
    irr::gui::IGUITab* windowArea = env->addTab(rect<irr::s32>(0, 300, 640, 480));
    CGuiVostrelWindow* window = new CGuiVostrelWindow(env, windowArea, -1, rect<irr::s32>(0, 0, 10, 10), nullptr);
    window->setText(L"Own window");
    env->addStaticText(L"Inside the window", rect<irr::s32>(10, 30, 200, 60), false, false, window);
    window->fitAndCenter();
    window->drop();

    auto frame = [&]() {
        device->run();
        driver->beginScene(true, true, SColor(255, 0, 0, 0));
        env->drawAll();
        driver->endScene();
        // The deletion queue is flushed after every frame, outside drawAll.
        CGuiDeletionQueue::getInstance().flush();
    };
    // Several frames, a 300 ms pause and one more frame, with display syncs on either side, so the
    // last picture is on screen before import runs.
    for (int i = 0; i < 4; ++i)
        frame();
    testsupport::syncDisplay(driver);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    frame();
    testsupport::syncDisplay(driver);
    const irr::core::position2di origin = testsupport::windowOrigin(driver);
    const int ox = origin.X, oy = origin.Y;

    checks.check(testsupport::takeScreenshot(shot), "import -window root ran");
    // The icon rectangles are used as window coordinates in the checks below.
    const rect<irr::s32> redIcon = ribbon->findItem(1)->rect;
    const rect<irr::s32> blueIcon = ribbon->findItem(2)->rect;
    const rect<irr::s32> anchorRect = anchor->getAbsolutePosition();
    const rect<irr::s32> gridRect = grid->getAbsolutePosition();
    const rect<irr::s32> windowRect = window->getAbsolutePosition();
    const irr::s32 cell = grid->getCell();

    testsupport::SScreenImage image;
    if (!readPpm(shot, image))
    {
        checks.check(false, "the screenshot can be read");
        device->drop();
        return 1;
    }
    // Pixel checks run only when the screenshot was taken and read and the whole window lies
    // inside it; any earlier failure ends the run here.
    checks.check(ox >= 0 && oy >= 0 && ox + 640 <= image.width && oy + 480 <= image.height,
                 "the window lies on the screen");
    if (checks.failures)
    {
        device->drop();
        return 1;
    }
    char text[200];
    // Checks that the share of r near the colour lies within atLeast..atMost percent. The message,
    // with the measured share, is formatted into the shared text buffer.
    auto expectShare = [&](const char* what, const rect<irr::s32>& r, SColor colour, int atLeast, int atMost = 100) {
        const int s = share(image, ox, oy, r, colour);
        std::snprintf(text, sizeof(text), "%s: %d%% of (%d,%d)-(%d,%d) near %u,%u,%u", what, s, r.UpperLeftCorner.X,
                      r.UpperLeftCorner.Y, r.LowerRightCorner.X, r.LowerRightCorner.Y, colour.getRed(),
                      colour.getGreen(), colour.getBlue());
        checks.check(s >= atLeast && s <= atMost, text);
    };
    // This strip lies right of both icons and inside the ribbon's 60-pixel height, so it should be
    // almost entirely the ribbon background.
    expectShare("ribbon background right of the icons", rect<irr::s32>(300, 5, 630, 40), SColor(255, 240, 240, 240),
                95);
    expectShare("red icon", redIcon, SColor(255, 220, 0, 0), 90);
    expectShare("blue icon", blueIcon, SColor(255, 0, 0, 220), 90);
    const SColor pressedFill(255, 240, 160, 160), hoverFill(255, 160, 160, 240), ribbonBack(255, 240, 240, 240);
    const struct
    {
        const char* what;
        CGuiRibbonMenu* ribbon;
        std::size_t group;
        SColor fill;
    } captions[] = {
        {"caption pressed and hovered", pressedHere, 0, pressedFill},
        {"caption neither hovered nor pressed", pressedHere, 1, ribbonBack},
        {"caption pressed, the pointer gone", pressedThere, 0, ribbonBack},
        {"caption hovered, not pressed", pressedThere, 1, hoverFill},
    };
    for (const auto& c : captions)
    {
        const rect<irr::s32> caption = captionOf(c.ribbon, c.group);
        expectShare(c.what, caption, c.fill, 50);
        for (const SColor& other : {pressedFill, hoverFill, ribbonBack})
            if (other != c.fill)
                expectShare(c.what, caption, other, 0, 10);
    }
    // Both halves are inset by 2 pixels from the bar's edges and from the split near x 120.
    expectShare("progress bar's filled half", rect<irr::s32>(22, 82, 118, 98), SColor(255, 0, 32, 255), 95);
    expectShare("progress bar's empty half", rect<irr::s32>(122, 82, 218, 98), SColor(255, 255, 208, 0), 95);
    // Ring about (310, 130), radii 35 and 45, from 0 (left) through the top to 270 (bottom).
    const SColor ring(255, 232 * 255 / 255, 192 * 232 / 255, 0);
    // Both samples lie 36 to 42 pixels from the centre (310, 130), inside the ring: one just above
    // the centre on the left, one just left of the centre at the top.
    expectShare("circle bar just past 0 degrees (left)", rect<irr::s32>(268, 122, 274, 128), ring, 80);
    expectShare("circle bar at 90 degrees (top)", rect<irr::s32>(308, 88, 312, 94), ring, 80);
    // The sample lies about 26 to 32 pixels left of and 22 to 28 pixels below the centre, between
    // the bottom and the left, where the ring leaves the black clear colour.
    expectShare("circle bar's gap (270 to 360 degrees)", rect<irr::s32>(278, 152, 284, 158), SColor(255, 0, 0, 0), 90);
    expectShare("circle bar's hole", rect<irr::s32>(300, 120, 320, 140), SColor(255, 0, 0, 0), 95);
    // 240 x 200 area, grid unit min(200 / 80, 240 / 120) = 2: the first row is 20 high.
    expectShare("layout container's grid row", rect<irr::s32>(402, 82, 638, 98), SColor(255, 200, 40, 40), 95);
    expectShare("layout container's fill row", rect<irr::s32>(402, 102, 638, 278), SColor(255, 40, 200, 40), 95);
    std::snprintf(text, sizeof(text), "anchor tab at (%d,%d)-(%d,%d)", anchorRect.UpperLeftCorner.X,
                  anchorRect.UpperLeftCorner.Y, anchorRect.LowerRightCorner.X, anchorRect.LowerRightCorner.Y);
    // The expected rectangle is (120, 250)-(220, 300). The designed 50 x 25 rectangle at the 100 x
    // 50 design's lower right corner doubles to 100 x 50, and its lower right corner sits on the
    // 200 x 100 area's corner (220, 300).
    checks.check(anchorRect == rect<irr::s32>(120, 250, 220, 300), text);
    expectShare("anchor tab drawn", rect<irr::s32>(122, 252, 218, 298), SColor(255, 240, 0, 240), 95);
    const irr::s32 gw = cell * 4, gh = cell * 2;
    // The grid is expected centred in the 140 x 100 area, whose centre is (310, 250). For example,
    // a cell of 25 gives 100 x 50, so (260, 225)-(360, 275).
    const rect<irr::s32> gridExpected(240 + 70 - gw / 2, 200 + 50 - gh / 2, 240 + 70 - gw / 2 + gw,
                                      200 + 50 - gh / 2 + gh);
    std::snprintf(text, sizeof(text), "grid tab of 4 x 2 cells of %d at (%d,%d)-(%d,%d)", cell,
                  gridRect.UpperLeftCorner.X, gridRect.UpperLeftCorner.Y, gridRect.LowerRightCorner.X,
                  gridRect.LowerRightCorner.Y);
    checks.check(cell > 0 && gridRect == gridExpected, text);
    // The rectangle is inset by one pixel on each side, so the tab's edges do not affect the
    // share.
    expectShare("grid tab drawn",
                rect<irr::s32>(gridRect.UpperLeftCorner.X + 1, gridRect.UpperLeftCorner.Y + 1,
                               gridRect.LowerRightCorner.X - 1, gridRect.LowerRightCorner.Y - 1),
                SColor(255, 0, 220, 220), 95);
    std::snprintf(text, sizeof(text), "window fitted and centred at (%d,%d)-(%d,%d)", windowRect.UpperLeftCorner.X,
                  windowRect.UpperLeftCorner.Y, windowRect.LowerRightCorner.X, windowRect.LowerRightCorner.Y);
    // The window area (0, 300)-(640, 480) has its centre at (320, 390); the window's centre may be
    // off by up to 2 pixels either way.
    checks.check(windowRect.getCenter().X >= 318 && windowRect.getCenter().X <= 322 &&
                     windowRect.getCenter().Y >= 388 && windowRect.getCenter().Y <= 392,
                 text);
    // At most 5% of the window's rectangle may be the black clear colour, which shows that the
    // window covered it.
    expectShare("window drawn (not the black backdrop)", windowRect, SColor(255, 0, 0, 0), 0, 5);
    device->drop();
    return checks.failures == 0 ? 0 : 1;
}
