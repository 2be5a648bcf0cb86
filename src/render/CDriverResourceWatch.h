#pragma once
#include <string>
#include <vector>
#include <irrTypes.h>

namespace irr
{
    namespace video
    {
        class IVideoDriver;
        class ITexture;
    }
}

namespace vostrel
{
    namespace render
    {
        // What a stretch of drawing made in the driver: the textures (loaded ones, render
        // targets) and the material renderers (shader programs) that are new since the last
        // mark. The program marks before a frame and asks after it, so that a frame of a game
        // that makes something the player would see as a hitch is said in the log.
        // Borrows the driver; a null driver makes nothing.
        class CDriverResourceWatch
        {
        public:
            explicit CDriverResourceWatch(irr::video::IVideoDriver* newDriver = nullptr) : driver(newDriver) {}

            void setDriver(irr::video::IVideoDriver* newDriver);
            // Remembers what the driver holds now.
            void mark();
            // The textures' names and material renderers' names that the driver holds now and did
            // not hold at the last mark; empty when nothing was made.
            std::vector<std::string> madeSinceMark() const;

        private:
            irr::video::IVideoDriver* driver;
            // Sorted: what the driver held at the mark.
            std::vector<const irr::video::ITexture*> textures;
            irr::u32 materialRenderers = 0;
        };
    }
}
