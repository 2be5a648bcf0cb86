// Draws a log display in a real OpenGL window on the X display, takes a screenshot of the screen
// with ImageMagick's "import -window root" and checks its pixels: the newest lines at the bottom
// in the colours of their levels on the display's background, the scroll bar at the right.
// Exit status 0 when the picture is right.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include <irrlicht.h>
#include "gui/widgets/CGuiLogDisplay.h"
#include "helpers/PlatformHelpers.h"
#include "helpers/Log.h"
#include "main/IMainClass.h"
#include "support/ScreenShot.h"

using irr::video::SColor;

namespace
{
    // Collects every log text event the device reports into `lines`, keeping each message's level
    // with its text. The display later reads this list by pointer, so the keeper must outlive the
    // display. Returning true marks the event as handled; any other event type is passed on by
    // returning false.
    class CLogKeeper : public irr::IEventReceiver
    {
    public:
        bool OnEvent(const irr::SEvent& event) override
        {
            if (event.EventType != irr::EET_LOG_TEXT_EVENT)
                return false;
            lines.emplace_back(event.LogEvent.Level, irr::core::stringw(event.LogEvent.Text).c_str());
            return true;
        }
        vostrel::LogList lines;
    };

    // Pixels of a rectangle of the screenshot (window coordinates) near a colour.
    int count(const testsupport::SScreenImage& image, int ox, int oy, int x0, int y0, int x1, int y1, SColor colour,
              int tolerance = 24)
    {
        int n = 0;
        // Both ranges are half-open and given in window coordinates. The window origin (ox, oy)
        // turns them into screenshot coordinates.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (testsupport::nearColour(image.at(ox + x, oy + y), colour, tolerance))
                    ++n;
        return n;
    }

    testsupport::SCheckList checks;
}

int main(int argc, char** argv)
{
    // The first argument names the screenshot file; without one it is written to the working
    // directory under this name.
    const std::string shot = argc > 1 ? argv[1] : "log_display_shot.ppm";
    // The screenshot is taken of an X screen, so without DISPLAY there is nothing to draw on.
    if (!std::getenv("DISPLAY"))
    {
        std::fprintf(stderr, "LogDisplayShot: no DISPLAY\n");
        return 1;
    }

    CLogKeeper keeper;
    irr::IrrlichtDevice* device = testsupport::createShotDevice(320, 240, &keeper);
    if (!device)
    {
        std::fprintf(stderr, "LogDisplayShot: no OpenGL device\n");
        return 1;
    }
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
    // Debug level lets the ELL_DEBUG line through. The check of 43 kept lines relies on logMessage
    // reaching this logger and, through the device, the keeper.
    device->getLogger()->setLogLevel(irr::ELL_DEBUG);
    vostrel::setLogger(device->getLogger());

    const SColor background(255, 255, 255, 255);
    vostrel::gui::CGuiLogDisplay* display =
        new vostrel::gui::CGuiLogDisplay(env, env->getRootGUIElement(), irr::core::rect<irr::s32>(0, 0, 320, 240));
    // Serialising first fills the set with every current attribute, so deserialising after
    // overwriting only BackgroundColor leaves the others unchanged.
    irr::io::IAttributes* attributes = device->getFileSystem()->createEmptyAttributes(driver);
    display->serializeAttributes(attributes);
    attributes->setAttribute("BackgroundColor", background);
    display->deserializeAttributes(attributes);
    attributes->drop();
    // Drops whatever was logged while the device and display were set up, so only the 40 plus 3
    // lines below are counted.
    keeper.lines.clear();
    display->setLogMessages(&keeper.lines);

    auto frame = [&]() {
        device->run();
        driver->beginScene(true, true, SColor(255, 0, 0, 0));
        env->drawAll();
        driver->endScene();
    };
    for (int i = 0; i < 40; ++i)
        vostrel::logMessage((L"CShot: plain line number " + std::to_wstring(i)).c_str(), irr::ELL_INFORMATION);
    frame();
    // These come after the first frame: the display must show them at the bottom.
    vostrel::logMessage(L"CShot: DEBUG DEBUG DEBUG DEBUG", irr::ELL_DEBUG);
    vostrel::logMessage(L"CShot: WARNING WARNING WARNING", irr::ELL_WARNING);
    vostrel::logMessage(L"CShot: ERROR ERROR ERROR ERROR", irr::ELL_ERROR);
    // Several frames, a pause and a last frame, with a display sync on either side, so the final
    // picture is on screen when import runs.
    for (int i = 0; i < 3; ++i)
        frame();
    testsupport::syncDisplay(driver);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    frame();
    testsupport::syncDisplay(driver);

    // Where the window's top left corner is on the screen.
    const irr::core::position2di origin = testsupport::windowOrigin(driver);
    const int ox = origin.X, oy = origin.Y;

    checks.check(testsupport::takeScreenshot(shot), "import -window root ran");

    // These values are read before the drop below, while this pointer is still used.
    const int lineHeight = static_cast<int>(display->getLineHeight());
    const int barLeft = display->getScrollBar()->getRelativePosition().UpperLeftCorner.X;
    const bool following = display->isFollowingTail();
    const std::size_t lines = keeper.lines.size();
    // Releases this test's reference; the root element's reference keeps the display alive until
    // the device is dropped.
    display->drop();

    testsupport::SScreenImage image;
    if (!readPpm(shot, image))
    {
        checks.check(false, "the screenshot can be read");
        device->drop();
        return 1;
    }
    checks.check(ox >= 0 && oy >= 0 && ox + 320 <= image.width && oy + 240 <= image.height,
                 "the window lies on the screen");
    checks.check(following, "the display follows the newest line");
    // 40 information lines plus one debug, one warning and one error line.
    checks.check(lines == 43, "43 lines were kept");
    if (checks.failures)
    {
        device->drop();
        return 1;
    }

    const SColor debug(255, 0, 0, 128), warning(255, 128, 128, 0), error(255, 128, 0, 0), information(255, 0, 0, 0);
    // The newest line sits in the bottom slot, the ones before it above.
    struct SBand
    {
        const char* name;
        // Distance from the bottom in line heights. With a line height of 20, slot 1 covers rows
        // 220..240 and slot 4 rows 160..180.
        int slot;
        SColor colour;
    } bands[] = {{"error line", 1, error},
                 {"warning line", 2, warning},
                 {"debug line", 3, debug},
                 {"information line", 4, information}};
    const SColor all[] = {debug, warning, error, information};
    for (const SBand& band : bands)
    {
        const int y0 = 240 - band.slot * lineHeight, y1 = y0 + lineHeight;
        const int own = count(image, ox, oy, 0, y0, barLeft, y1, band.colour);
        int others = 0;
        // Other levels' colours use the narrower tolerance of 12, so anti-aliased edges of the
        // line's own colour count less against it.
        for (const SColor& c : all)
            if (c != band.colour)
                others += count(image, ox, oy, 0, y0, barLeft, y1, c, 12);
        char text[160];
        std::snprintf(text, sizeof(text), "%s in rows %d..%d: %d pixels of its colour, %d of other levels", band.name,
                      y0, y1, own, others);
        // A band passes with at least 40 pixels of its own colour and fewer other-level pixels
        // than a quarter of that. For example, 100 own pixels allow at most 24 others.
        checks.check(own >= 40 && others < own / 4, text);
    }
    const int textArea = barLeft * 240;
    const int white = count(image, ox, oy, 0, 0, barLeft, 240, background, 8);
    char text[160];
    std::snprintf(text, sizeof(text), "background: %d of %d text-area pixels are the background colour", white,
                  textArea);
    // The text area must be mostly background (over 60%) but not all of it (under 99%), so some
    // text was drawn.
    checks.check(white > textArea * 6 / 10 && white < textArea * 99 / 100, text);
    const int barWhite = count(image, ox, oy, barLeft, 0, 320, 240, background, 8);
    std::snprintf(text, sizeof(text), "scroll bar: %d of %d pixels are background", barWhite, (320 - barLeft) * 240);
    // Fewer than half of the scroll bar strip's pixels may be background, so the bar is drawn over
    // that strip.
    checks.check(barWhite < (320 - barLeft) * 240 / 2, text);

    device->drop();
    return checks.failures ? 1 : 0;
}
