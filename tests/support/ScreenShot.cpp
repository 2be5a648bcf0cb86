/*
 * Helpers for programs that compare a real window's pixels with expected colours on an X display.
 * The functions fit one path: createShotDevice makes the OpenGL window, syncDisplay waits until
 * the X server has handled the drawing, windowOrigin locates the window on the screen,
 * takeScreenshot captures the root window into a PPM file, readPpm loads it into an SScreenImage
 * for pixel checks, and SCheckList prints and counts the results.
 */
#include "support/ScreenShot.h"
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include "helpers/PlatformHelpers.h"

namespace testsupport
{
    irr::video::SColor SScreenImage::at(int x, int y) const
    {
        // Pixels are stored row by row, three bytes each: (2, 1) in a 4-wide picture starts at
        // byte (1*4+2)*3 = 18.
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return irr::video::SColor(255, rgb[i], rgb[i + 1], rgb[i + 2]);
    }

    int SScreenImage::grey(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        // The integer mean rounds down: channels 10, 10 and 11 give 10.
        return (rgb[i] + rgb[i + 1] + rgb[i + 2]) / 3;
    }

    bool readPpm(const std::string& path, SScreenImage& image)
    {
        std::ifstream in(path, std::ios::binary);
        std::string magic;
        int maxValue = 0;
        in >> magic >> image.width >> image.height >> maxValue;
        if (!in || magic != "P6" || maxValue != 255 || image.width <= 0 || image.height <= 0)
            return false;
        // Skips the single whitespace byte after the maximum value; the pixel data starts right
        // after it.
        in.get();
        image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
        in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
        // A short file leaves gcount below the expected size, so the result is false even though
        // rgb was already resized.
        return static_cast<std::size_t>(in.gcount()) == image.rgb.size();
    }

    bool nearColour(irr::video::SColor a, irr::video::SColor b, int tolerance)
    {
        return std::abs(static_cast<int>(a.getRed()) - static_cast<int>(b.getRed())) <= tolerance &&
               std::abs(static_cast<int>(a.getGreen()) - static_cast<int>(b.getGreen())) <= tolerance &&
               std::abs(static_cast<int>(a.getBlue()) - static_cast<int>(b.getBlue())) <= tolerance;
    }

    irr::IrrlichtDevice* createShotDevice(irr::u32 width, irr::u32 height, irr::IEventReceiver* receiver,
                                          irr::ELOG_LEVEL loggingLevel)
    {
        irr::SIrrlichtCreationParameters parameters;
        parameters.DriverType = irr::video::EDT_OPENGL;
        parameters.WindowSize = irr::core::dimension2d<irr::u32>(width, height);
        parameters.Bits = 24;
        parameters.Vsync = false;
        parameters.Stencilbuffer = false;
        parameters.EventReceiver = receiver;
        parameters.LoggingLevel = loggingLevel;
        irr::IrrlichtDevice* device = irr::createDeviceEx(parameters);
        // Called after device creation whether or not creation succeeded.
        vostrel::keepOpenGlDriversLoaded();
        return device;
    }

    irr::core::position2di windowOrigin(irr::video::IVideoDriver* driver)
    {
        // The display and the window both come from the driver's OpenGL-on-Linux data, so the
        // driver must be an X OpenGL one, such as the one createShotDevice makes.
        Display* x11 = static_cast<Display*>(driver->getExposedVideoData().OpenGLLinux.X11Display);
        const Window window = driver->getExposedVideoData().OpenGLLinux.X11Window;
        int x = 0, y = 0;
        Window child = 0;
        // Translating the window's (0,0) into root-window coordinates gives its screen position;
        // child receives the subwindow at that point and is not used.
        XTranslateCoordinates(x11, window, DefaultRootWindow(x11), 0, 0, &x, &y, &child);
        return irr::core::position2di(x, y);
    }

    void syncDisplay(irr::video::IVideoDriver* driver)
    {
        XSync(static_cast<Display*>(driver->getExposedVideoData().OpenGLLinux.X11Display), False);
    }

    bool takeScreenshot(const std::string& path, const irr::core::recti* crop)
    {
        // The old file is removed first, so a failed import cannot leave an earlier shot behind
        // for readPpm.
        std::remove(path.c_str());
        std::string command = "import -window root";
        if (crop != nullptr)
            command += " -crop " + std::to_string(crop->getWidth()) + "x" + std::to_string(crop->getHeight()) + "+" +
                       std::to_string(crop->UpperLeftCorner.X) + "+" + std::to_string(crop->UpperLeftCorner.Y) +
                       " +repage";
        // The path goes in single quotes for the shell; 8-bit depth and the ppm: format match what
        // readPpm accepts.
        command += " -depth 8 ppm:'" + path + "'";
        return std::system(command.c_str()) == 0;
    }

    void SCheckList::check(bool ok, const std::string& what)
    {
        std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
        if (!ok)
            ++failures;
    }
}
