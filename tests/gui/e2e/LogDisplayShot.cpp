// Draws a log display in a real OpenGL window on the X display, takes a screenshot of the screen
// with ImageMagick's "import -window root" and checks its pixels: the newest lines at the bottom
// in the colours of their levels on the display's background, the scroll bar at the right.
// Exit status 0 when the picture is right.
#include <X11/Xlib.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include <irrlicht.h>
#include "gui/CGuiLogDisplay.h"
#include "helpers/PlatformHelpers.h"
#include "helpers/Log.h"
#include "main/IMainClass.h"

using irr::video::SColor;

namespace
{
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

    struct SImage
    {
        int width = 0, height = 0;
        std::vector<unsigned char> rgb;
        SColor at(int x, int y) const
        {
            const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
            return SColor(255, rgb[i], rgb[i + 1], rgb[i + 2]);
        }
    };

    bool readPpm(const std::string& path, SImage& image)
    {
        std::ifstream in(path, std::ios::binary);
        std::string magic;
        int maxValue = 0;
        in >> magic >> image.width >> image.height >> maxValue;
        if (!in || magic != "P6" || maxValue != 255 || image.width <= 0 || image.height <= 0)
            return false;
        in.get();
        image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
        in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
        return static_cast<std::size_t>(in.gcount()) == image.rgb.size();
    }

    bool near(SColor a, SColor b, int tolerance)
    {
        return std::abs(static_cast<int>(a.getRed()) - static_cast<int>(b.getRed())) <= tolerance &&
               std::abs(static_cast<int>(a.getGreen()) - static_cast<int>(b.getGreen())) <= tolerance &&
               std::abs(static_cast<int>(a.getBlue()) - static_cast<int>(b.getBlue())) <= tolerance;
    }

    // Pixels of a rectangle of the screenshot (window coordinates) near a colour.
    int count(const SImage& image, int ox, int oy, int x0, int y0, int x1, int y1, SColor colour, int tolerance = 24)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (near(image.at(ox + x, oy + y), colour, tolerance))
                    ++n;
        return n;
    }

    int failures = 0;
    void check(bool ok, const std::string& what)
    {
        std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
        if (!ok)
            ++failures;
    }
}

int main(int argc, char** argv)
{
    const std::string shot = argc > 1 ? argv[1] : "log_display_shot.ppm";
    if (!std::getenv("DISPLAY"))
    {
        std::fprintf(stderr, "LogDisplayShot: no DISPLAY\n");
        return 1;
    }

    CLogKeeper keeper;
    irr::SIrrlichtCreationParameters parameters;
    parameters.DriverType = irr::video::EDT_OPENGL;
    parameters.WindowSize = irr::core::dimension2d<irr::u32>(320, 240);
    parameters.Bits = 24;
    parameters.Vsync = false; // vsync under Xvfb kills the first frame
    parameters.Stencilbuffer = false;
    parameters.EventReceiver = &keeper;
    irr::IrrlichtDevice* device = irr::createDeviceEx(parameters);
    if (!device)
    {
        std::fprintf(stderr, "LogDisplayShot: no OpenGL device\n");
        return 1;
    }
    vostrel::keepOpenGlDriversLoaded();
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
    device->getLogger()->setLogLevel(irr::ELL_DEBUG);
    vostrel::setLogger(device->getLogger());

    const SColor background(255, 255, 255, 255);
    vostrel::gui::CGuiLogDisplay* display =
        new vostrel::gui::CGuiLogDisplay(env, env->getRootGUIElement(), irr::core::rect<irr::s32>(0, 0, 320, 240));
    irr::io::IAttributes* attributes = device->getFileSystem()->createEmptyAttributes(driver);
    display->serializeAttributes(attributes);
    attributes->setAttribute("BackgroundColor", background);
    display->deserializeAttributes(attributes);
    attributes->drop();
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
    for (int i = 0; i < 3; ++i)
        frame();
    XSync(static_cast<Display*>(driver->getExposedVideoData().OpenGLLinux.X11Display), False);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    frame();
    XSync(static_cast<Display*>(driver->getExposedVideoData().OpenGLLinux.X11Display), False);

    // Where the window's top left corner is on the screen.
    Display* x11 = static_cast<Display*>(driver->getExposedVideoData().OpenGLLinux.X11Display);
    const Window window = driver->getExposedVideoData().OpenGLLinux.X11Window;
    int ox = 0, oy = 0;
    Window child = 0;
    XTranslateCoordinates(x11, window, DefaultRootWindow(x11), 0, 0, &ox, &oy, &child);

    std::remove(shot.c_str());
    const std::string command = "import -window root -depth 8 ppm:'" + shot + "'";
    const int status = std::system(command.c_str());
    check(status == 0, "import -window root ran");

    const int lineHeight = static_cast<int>(display->getLineHeight());
    const int barLeft = display->getScrollBar()->getRelativePosition().UpperLeftCorner.X;
    const bool following = display->isFollowingTail();
    const std::size_t lines = keeper.lines.size();
    display->drop();

    SImage image;
    if (!readPpm(shot, image))
    {
        check(false, "the screenshot can be read");
        device->drop();
        return 1;
    }
    check(ox >= 0 && oy >= 0 && ox + 320 <= image.width && oy + 240 <= image.height, "the window lies on the screen");
    check(following, "the display follows the newest line");
    check(lines == 43, "43 lines were kept");
    if (failures)
    {
        device->drop();
        return 1;
    }

    const SColor debug(255, 0, 0, 128), warning(255, 128, 128, 0), error(255, 128, 0, 0), information(255, 0, 0, 0);
    // The newest line sits in the bottom slot, the ones before it above.
    struct SBand
    {
        const char* name;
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
        for (const SColor& c : all)
            if (c != band.colour)
                others += count(image, ox, oy, 0, y0, barLeft, y1, c, 12);
        char text[160];
        std::snprintf(text, sizeof(text), "%s in rows %d..%d: %d pixels of its colour, %d of other levels", band.name,
                      y0, y1, own, others);
        check(own >= 40 && others < own / 4, text);
    }
    const int textArea = barLeft * 240;
    const int white = count(image, ox, oy, 0, 0, barLeft, 240, background, 8);
    char text[160];
    std::snprintf(text, sizeof(text), "background: %d of %d text-area pixels are the background colour", white,
                  textArea);
    check(white > textArea * 6 / 10 && white < textArea * 99 / 100, text);
    const int barWhite = count(image, ox, oy, barLeft, 0, 320, 240, background, 8);
    std::snprintf(text, sizeof(text), "scroll bar: %d of %d pixels are background", barWhite, (320 - barLeft) * 240);
    check(barWhite < (320 - barLeft) * 240 / 2, text);

    device->drop();
    return failures ? 1 : 0;
}
