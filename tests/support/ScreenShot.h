#pragma once
#include <string>
#include <vector>
#include <irrlicht.h>

// What the programs that check a real window's pixels share: the OpenGL device on the X
// display, where its window lies on the screen, the screenshot of the screen and reading it.
namespace testsupport
{
    // An RGB picture as read from a binary PPM file (P6, 8 bits per channel).
    struct SScreenImage
    {
        int width = 0, height = 0;
        std::vector<unsigned char> rgb;

        // The pixel at (x, y), which must lie inside the picture.
        irr::video::SColor at(int x, int y) const;
        // The mean of the three channels; 0 outside the picture.
        int grey(int x, int y) const;
    };

    // False when the file is missing, no P6 picture of 8 bits, or shorter than its header says.
    bool readPpm(const std::string& path, SScreenImage& image);

    // Each of red, green and blue differs by at most tolerance.
    bool nearColour(irr::video::SColor a, irr::video::SColor b, int tolerance);

    // An OpenGL device with a window of width x height pixels on the X display: 24 bits, no
    // stencil buffer, no vsync (under Xvfb vsync holds back the first frame). In sanitizer builds
    // the driver stays loaded, so the leak check can finish. Null when there is no device; the
    // caller owns the result (drop it).
    irr::IrrlichtDevice* createShotDevice(irr::u32 width, irr::u32 height, irr::IEventReceiver* receiver = nullptr,
                                          irr::ELOG_LEVEL loggingLevel = irr::ELL_INFORMATION);

    // Where the top left corner of the device's window lies on the screen.
    irr::core::position2di windowOrigin(irr::video::IVideoDriver* driver);

    // Waits until the X server has done every request of the device's connection.
    void syncDisplay(irr::video::IVideoDriver* driver);

    // The screen (the X root window) as a PPM file at path, which is replaced; only the part
    // crop when one is given. True when ImageMagick's import succeeded.
    bool takeScreenshot(const std::string& path, const irr::core::recti* crop = nullptr);

    // Prints "ok: what" or "FAILED: what" for each check and counts the failures.
    struct SCheckList
    {
        int failures = 0;
        void check(bool ok, const std::string& what);
    };
}
