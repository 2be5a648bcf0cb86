/*
 * Keeps one glyph texture per page: reserveArea packs glyph rectangles shelf by shelf, queueImage
 * holds the rendered images with their target areas, and uploadPendingImages copies them in,
 * making the texture first when the page has none. setUp only records size and format, so a page
 * costs no texture until a glyph is uploaded, while createTexture makes it at once. On the OpenGL
 * driver with A8R8G8B8 each glyph goes to its own area of the texture, which then keeps no
 * system-memory copy; otherwise the whole texture is locked once and the images are copied through
 * an image wrapping its memory.
 */
#include "font/CGUITTGlyphPage.h"
#include "helpers/releaseTextureImage.h"
#include "helpers/uploadTextureArea.h"
#include <cstring>
#include <IImage.h>
#include <ITexture.h>
#include <IVideoDriver.h>

namespace irr
{
    namespace gui
    {
        CGUITTGlyphPage::PagedGlyphTextures::PagedGlyphTextures(video::IImage* newImage, const core::recti& newTarget)
            : image(vostrel::share(newImage)), target(newTarget)
        {}

        // An empty shelf at 0,0 makes the first reserved area start at the page's top left corner.
        CGUITTGlyphPage::CGUITTGlyphPage(video::IVideoDriver* newDriver, const io::path& newName)
            : driver(newDriver), name(newName), shelf(0, 0, 0, 0), size(0, 0)
        {}

        CGUITTGlyphPage::~CGUITTGlyphPage()
        {
            // Queued images are released first; removeTexture then drops the driver's reference
            // before the page's own is reset.
            pending.clear();
            if (texture)
            {
                if (driver)
                    driver->removeTexture(texture.get());
                texture.reset();
            }
        }

        bool CGUITTGlyphPage::setUp(video::ECOLOR_FORMAT newFormat, const core::dimension2du& newSize)
        {
            // Once a texture exists its size and format stay; later calls change nothing and still
            // report success.
            if (texture)
                return true;
            if (!driver || newSize.Width == 0 || newSize.Height == 0)
                return false;
            format = newFormat;
            size = newSize;
            return true;
        }

        bool CGUITTGlyphPage::createTexture(video::ECOLOR_FORMAT newFormat, const core::dimension2du& newSize)
        {
            if (texture)
                return true;
            if (!setUp(newFormat, newSize) || !makeTexture())
                return false;
            clearTexture();
            return true;
        }

        void CGUITTGlyphPage::clearTexture()
        {
            // A new texture's memory is not cleared: start fully transparent.
            if (void* data = texture->lock(video::ETLM_WRITE_ONLY))
            {
                std::memset(data, 0, static_cast<size_t>(texture->getPitch()) * texture->getSize().Height);
                texture->unlock();
            }
            // Glyphs then go straight to the driver's texture, which is the only copy of the page.
            if (uploadsAreas())
                vostrel::releaseTextureImage(texture.get());
        }

        bool CGUITTGlyphPage::uploadsAreas() const
        {
            return texture && texture->getDriverType() == video::EDT_OPENGL &&
                   texture->getColorFormat() == video::ECF_A8R8G8B8;
        }

        bool CGUITTGlyphPage::makeTexture()
        {
            // This engine version keeps the texture's system-memory image anyway, so only the mip
            // maps need switching off (they would be stale after every glyph upload).
            const bool mipMaps = driver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS);
            // The flag is restored right after, so textures the driver makes elsewhere keep the
            // caller's setting.
            driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
            texture = vostrel::share(driver->addTexture(size, name, format));
            driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mipMaps);
            return texture != nullptr;
        }

        bool CGUITTGlyphPage::reserveArea(core::recti& out, u32 w, u32 h)
        {
            if (size.Width == 0 || size.Height == 0)
                return false;
            // Widened to u64 so that cursor + w and shelfTop + h cannot overflow for large sizes.
            // Example on a 256 x 256 page with shelf (0,0,100,20): a 30 x 10 area fits at
            // (100,0,130,10), the cursor moves to 130 and the bottom stays 20; a following 200 x
            // 16 area misses (130 + 200 > 256) and opens a new shelf at (0,20,200,36).
            const u64 cursor = static_cast<u64>(shelf.LowerRightCorner.X);
            const u64 shelfTop = static_cast<u64>(shelf.UpperLeftCorner.Y);
            const u64 lowest = static_cast<u64>(shelf.LowerRightCorner.Y);
            if (cursor + w <= size.Width && shelfTop + h <= size.Height)
            {
                out = core::recti(static_cast<s32>(cursor), static_cast<s32>(shelfTop), static_cast<s32>(cursor + w),
                                  static_cast<s32>(shelfTop + h));
                shelf.LowerRightCorner.X = out.LowerRightCorner.X;
                // The bottom keeps the tallest area of the shelf, so the next shelf starts below
                // every area on it.
                if (out.LowerRightCorner.Y > shelf.LowerRightCorner.Y)
                    shelf.LowerRightCorner.Y = out.LowerRightCorner.Y;
                return true;
            }
            // A new shelf starts at the left edge, below the lowest area reserved so far, and
            // becomes the current shelf.
            if (w <= size.Width && lowest + h <= size.Height)
            {
                out = core::recti(0, static_cast<s32>(lowest), static_cast<s32>(w), static_cast<s32>(lowest + h));
                shelf = out;
                return true;
            }
            return false;
        }

        void CGUITTGlyphPage::queueImage(video::IImage* image, const core::recti& target)
        {
            if (image)
                pending.push_back(PagedGlyphTextures(image, target));
        }

        void CGUITTGlyphPage::uploadPendingImages()
        {
            if (pending.empty())
                return;
            // True only when this call made the texture, so only then is it cleared; a page never
            // set up (width 0) makes none.
            const bool made = !texture && size.Width != 0 && makeTexture();
            if (texture && driver && uploadsAreas())
            {
                // Each glyph to its own area: the texture is the page's only copy.
                if (made)
                    clearTexture();
                for (u32 i = 0; i < pending.size(); ++i)
                {
                    video::IImage* image = pending[i].image.get();
                    vostrel::CHeld<video::IImage> converted;
                    // Images of another format are converted first; when the conversion image
                    // cannot be made that glyph is skipped and its area stays transparent.
                    if (image->getColorFormat() != video::ECF_A8R8G8B8)
                    {
                        converted = vostrel::adopt(driver->createImage(video::ECF_A8R8G8B8, image->getDimension()));
                        if (!converted)
                            continue;
                        image->copyTo(converted.get());
                        image = converted.get();
                    }
                    vostrel::uploadTextureArea(texture.get(), image, pending[i].target.UpperLeftCorner);
                }
            }
            else if (texture && driver)
            {
                // A texture made here is cleared in the same lock as the glyphs are copied in.
                const core::dimension2du texSize = texture->getSize();
                const video::ECOLOR_FORMAT textureFormat = texture->getColorFormat();
                // The row length of a tightly packed image of the texture's width, compared with
                // the pitch to tell whether the wrapper may cover the locked memory.
                const u32 rowBytes = texSize.Width * video::IImage::getBitsPerPixelFromFormat(textureFormat) / 8;
                // The wrapper takes a tightly packed image; a padded texture is not written to
                // (only cleared, when it is new).
                if (made && texture->getPitch() != rowBytes)
                    if (void* data = texture->lock(video::ETLM_WRITE_ONLY))
                    {
                        std::memset(data, 0, static_cast<size_t>(texture->getPitch()) * texSize.Height);
                        texture->unlock();
                    }
                if (texture->getPitch() == rowBytes)
                {
                    // Locked read-write at mip level 0 so the glyphs already on the page are kept.
                    if (void* data = texture->lock(video::ETLM_READ_WRITE, 0))
                    {
                        if (made)
                            std::memset(data, 0, static_cast<size_t>(rowBytes) * texSize.Height);
                        vostrel::CHeld<video::IImage> wrapper =
                            vostrel::adopt(driver->createImageFromData(textureFormat, texSize, data, true, false));
                        if (wrapper)
                        {
                            for (u32 i = 0; i < pending.size(); ++i)
                                pending[i].image->copyTo(wrapper.get(), pending[i].target.UpperLeftCorner);
                            // Dropped before the unlock so the wrapper never outlives the memory
                            // it points into.
                            wrapper.reset();
                        }
                        texture->unlock();
                    }
                }
            }
            // The queue is emptied in every case, also when no texture could be made or written.
            pending.clear();
        }
    }
}
