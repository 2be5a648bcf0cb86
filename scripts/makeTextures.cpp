// Build-time tool: writes the column textures, the colours of the board and the coins, and the
// logo of the data archive.
// Usage: drozzle_make_textures <output folder>
#include <cstdio>
#include <string>
#include <irrlicht.h>

namespace
{
    struct Colour
    {
        const char* file;
        irr::u32 r, g, b;
    };

    const Colour Colours[] = {
        {"gray.png", 128, 128, 132},
        {"yellow.png", 240, 200, 24},
        {"red.png", 214, 36, 28},
        {"green.png", 48, 186, 72},
    };

    // The plain colours of the board and of the coins of players one and two: the receivers of
    // the shadow renderer and the engine's own lighting both take a surface's colour from its
    // texture.
    const Colour PlainColours[] = {
        {"board.png", 30, 56, 178},
        {"coin1.png", 242, 203, 12},
        {"coin2.png", 229, 20, 15},
    };
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_NULL);
    if (device == nullptr)
        return 1;
    device->getLogger()->setLogLevel(irr::ELL_ERROR);
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    int status = 0;
    const irr::u32 size = 64;
    for (const Colour& c : Colours)
    {
        irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(size, size));
        for (irr::u32 y = 0; y < size; ++y)
            for (irr::u32 x = 0; x < size; ++x)
            {
                // A soft light stripe down the middle and a thin darker rim.
                const int dx = static_cast<int>(x) - static_cast<int>(size / 2);
                int light = 40 - (dx * dx) / 16;
                if (light < 0)
                    light = 0;
                if (x < 2 || x >= size - 2)
                    light = -40;
                auto channel = [light](irr::u32 v) {
                    const int value = static_cast<int>(v) + light;
                    return static_cast<irr::u32>(value < 0 ? 0 : (value > 255 ? 255 : value));
                };
                image->setPixel(x, y, irr::video::SColor(255, channel(c.r), channel(c.g), channel(c.b)));
            }
        const std::string path = folder + "/" + c.file;
        if (!driver->writeImageToFile(image, path.c_str()))
        {
            std::fprintf(stderr, "drozzle_make_textures: could not write %s\n", path.c_str());
            status = 1;
        }
        image->drop();
    }
    for (const Colour& c : PlainColours)
    {
        irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(8, 8));
        image->fill(irr::video::SColor(255, c.r, c.g, c.b));
        const std::string path = folder + "/" + c.file;
        if (!driver->writeImageToFile(image, path.c_str()))
        {
            std::fprintf(stderr, "drozzle_make_textures: could not write %s\n", path.c_str());
            status = 1;
        }
        image->drop();
    }
    // The logo: a row of seven coins, alternately of player one and player two, on a clear ground.
    // Each pixel is sampled 4 x 4 times, so the coins' edges are smooth (their alpha is the share
    // of the pixel that the coin covers) and stay round when the picture is scaled.
    const irr::u32 width = 448, height = 64;
    irr::video::IImage* logo = driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(width, height));
    logo->fill(irr::video::SColor(0, 0, 0, 0));
    const int samples = 4;
    for (irr::u32 coin = 0; coin < 7; ++coin)
    {
        const Colour& c = Colours[coin % 2 == 0 ? 1 : 2];
        const float cx = static_cast<float>(coin * 64 + 32), cy = 32.0f;
        for (int y = 0; y < static_cast<int>(height); ++y)
            for (int x = static_cast<int>(cx) - 32; x < static_cast<int>(cx) + 32; ++x)
            {
                int covered = 0;
                int r = 0, g = 0, b = 0;
                for (int sy = 0; sy < samples; ++sy)
                    for (int sx = 0; sx < samples; ++sx)
                    {
                        const float px = static_cast<float>(x) + (sx + 0.5f) / samples - cx;
                        const float py = static_cast<float>(y) + (sy + 0.5f) / samples - cy;
                        const float d2 = px * px + py * py;
                        if (d2 > 28.0f * 28.0f)
                            continue;
                        // A darker ring near the edge, a highlight towards the upper left.
                        int shade = d2 > 22.0f * 22.0f ? -50 : 0;
                        const float hx = px + 9.0f, hy = py + 9.0f;
                        if (hx * hx + hy * hy < 64.0f)
                            shade += 60;
                        auto channel = [shade](irr::u32 v) {
                            const int value = static_cast<int>(v) + shade;
                            return value < 0 ? 0 : (value > 255 ? 255 : value);
                        };
                        r += channel(c.r);
                        g += channel(c.g);
                        b += channel(c.b);
                        ++covered;
                    }
                if (covered == 0)
                    continue;
                const irr::u32 alpha = static_cast<irr::u32>(255 * covered / (samples * samples));
                logo->setPixel(static_cast<irr::u32>(x), static_cast<irr::u32>(y),
                               irr::video::SColor(alpha, static_cast<irr::u32>(r / covered),
                                                  static_cast<irr::u32>(g / covered),
                                                  static_cast<irr::u32>(b / covered)));
            }
    }
    if (!driver->writeImageToFile(logo, (folder + "/logo.png").c_str()))
    {
        std::fprintf(stderr, "drozzle_make_textures: could not write %s/logo.png\n", folder.c_str());
        status = 1;
    }
    logo->drop();
    device->drop();
    return status;
}
