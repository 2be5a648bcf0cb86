#pragma once
#include <irrArray.h>
#include <irrString.h>
#include <path.h>
#include <position2d.h>
#include <rect.h>
#include <dimension2d.h>
#include <SColor.h>
#include "helpers/CHeld.h"

namespace irr
{
    namespace video
    {
        class IVideoDriver;
        class ITexture;
        class IImage;
    }

    namespace gui
    {
        // One glyph texture, packed shelf by shelf. Glyph images are queued and copied into the
        // texture in one lock when the font draws.
        class CGUITTGlyphPage
        {
        public:
            // An image waiting to be copied into the texture, and where it goes.
            struct PagedGlyphTextures
            {
                PagedGlyphTextures() = default;
                // Grabs the image.
                PagedGlyphTextures(video::IImage* newImage, const core::recti& newTarget);

                vostrel::CHeld<video::IImage> image;
                core::recti target;
            };

            CGUITTGlyphPage(video::IVideoDriver* newDriver, const io::path& newName);
            ~CGUITTGlyphPage();
            CGUITTGlyphPage(const CGUITTGlyphPage&) = delete;
            CGUITTGlyphPage& operator=(const CGUITTGlyphPage&) = delete;

            // Gives the page its size and colour format; its texture is made when glyph images are
            // first copied into it (a page that is never drawn costs no texture). False without a
            // driver or with an empty size.
            bool setUp(video::ECOLOR_FORMAT format, const core::dimension2du& newSize);
            // Sets the page up and makes the texture now, once (without mip maps, cleared to
            // transparent); true when the page has a texture afterwards.
            bool createTexture(video::ECOLOR_FORMAT format, const core::dimension2du& newSize);
            // Reserves a w x h area: on the current shelf when it fits, else on a new shelf below
            // the lowest area so far. False when neither fits (or the page is not set up).
            bool reserveArea(core::recti& out, u32 w, u32 h);
            // A null image is ignored.
            void queueImage(video::IImage* image, const core::recti& target);
            // Copies every queued image into the texture (one lock), making the texture first when
            // the page has none yet, and empties the queue.
            void uploadPendingImages();

            video::ITexture* getTexture() const { return texture.get(); }
            // The size the page was set up with (its texture may differ).
            const core::dimension2du& getSize() const { return size; }
            const io::path& getName() const { return name; }
            const core::recti& getShelf() const { return shelf; }
            u32 getPendingCount() const { return pending.size(); }

            // Rebuilt by every draw of the font.
            core::array<core::position2di> fillPositions;
            core::array<core::recti> fillRects;
            core::array<core::position2di> outlinePositions;
            core::array<core::recti> outlineRects;

        private:
            // The texture at the page's size and format, uncleared; true when there is one.
            bool makeTexture();
            // Clears the texture to transparent. A texture whose glyphs go straight to the driver
            // (uploadsAreas) keeps no system-memory copy afterwards.
            void clearTexture();
            // Whether queued glyphs are written into their areas of the driver's texture directly
            // (the OpenGL driver, A8R8G8B8) rather than through a lock of the whole page.
            bool uploadsAreas() const;
            // Grabbed from the driver, which keeps its own reference until removeTexture.
            vostrel::CHeld<video::ITexture> texture;
            core::array<PagedGlyphTextures> pending;
            video::IVideoDriver* driver;
            io::path name;
            // Left 0, top = top of the current shelf, right = the packing cursor, bottom = the
            // lowest bottom edge reserved so far.
            core::recti shelf;
            core::dimension2du size;
            video::ECOLOR_FORMAT format = video::ECF_A8R8G8B8;
        };
    }
}
