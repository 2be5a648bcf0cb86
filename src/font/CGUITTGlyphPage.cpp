#include "font/CGUITTGlyphPage.h"
#include <cstring>
#include <IImage.h>
#include <ITexture.h>
#include <IVideoDriver.h>

namespace irr
{
    namespace gui
    {
        CGUITTGlyphPage::PagedGlyphTextures::PagedGlyphTextures(video::IImage* image, const core::recti& target)
            : Image(image), Target(target)
        {
            if (Image)
                Image->grab();
        }

        CGUITTGlyphPage::PagedGlyphTextures::PagedGlyphTextures(const PagedGlyphTextures& other)
            : Image(other.Image), Target(other.Target)
        {
            if (Image)
                Image->grab();
        }

        CGUITTGlyphPage::PagedGlyphTextures&
        CGUITTGlyphPage::PagedGlyphTextures::operator=(const PagedGlyphTextures& other)
        {
            if (other.Image)
                other.Image->grab();
            if (Image)
                Image->drop();
            Image = other.Image;
            Target = other.Target;
            return *this;
        }

        CGUITTGlyphPage::PagedGlyphTextures::~PagedGlyphTextures()
        {
            if (Image)
                Image->drop();
        }

        CGUITTGlyphPage::CGUITTGlyphPage(video::IVideoDriver* driver, const io::path& name)
            : Texture(nullptr), Driver(driver), Name(name), shelf(0, 0, 0, 0), Size(0, 0)
        {}

        CGUITTGlyphPage::~CGUITTGlyphPage()
        {
            pending.clear();
            if (Texture)
            {
                if (Driver)
                    Driver->removeTexture(Texture);
                Texture->drop();
            }
        }

        bool CGUITTGlyphPage::createTexture(video::ECOLOR_FORMAT format, const core::dimension2du& size)
        {
            if (Texture)
                return true;
            if (!Driver)
                return false;
            // This engine version keeps the texture's system-memory image anyway, so only the mip
            // maps need switching off (they would be stale after every glyph upload).
            const bool mipMaps = Driver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS);
            Driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
            Texture = Driver->addTexture(size, Name, format);
            Driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mipMaps);
            if (!Texture)
                return false;
            Texture->grab();
            Size = size;
            // A new texture's memory is not cleared: start fully transparent.
            if (void* data = Texture->lock(video::ETLM_WRITE_ONLY))
            {
                std::memset(data, 0, static_cast<size_t>(Texture->getPitch()) * Texture->getSize().Height);
                Texture->unlock();
            }
            return true;
        }

        bool CGUITTGlyphPage::reserveArea(core::recti& out, u32 w, u32 h)
        {
            if (!Texture)
                return false;
            const u64 cursor = static_cast<u64>(shelf.LowerRightCorner.X);
            const u64 shelfTop = static_cast<u64>(shelf.UpperLeftCorner.Y);
            const u64 lowest = static_cast<u64>(shelf.LowerRightCorner.Y);
            if (cursor + w <= Size.Width && shelfTop + h <= Size.Height)
            {
                out = core::recti(static_cast<s32>(cursor), static_cast<s32>(shelfTop), static_cast<s32>(cursor + w),
                                  static_cast<s32>(shelfTop + h));
                shelf.LowerRightCorner.X = out.LowerRightCorner.X;
                if (out.LowerRightCorner.Y > shelf.LowerRightCorner.Y)
                    shelf.LowerRightCorner.Y = out.LowerRightCorner.Y;
                return true;
            }
            if (w <= Size.Width && lowest + h <= Size.Height)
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
            if (Texture && Driver)
            {
                const core::dimension2du texSize = Texture->getSize();
                const video::ECOLOR_FORMAT format = Texture->getColorFormat();
                const u32 rowBytes = texSize.Width * video::IImage::getBitsPerPixelFromFormat(format) / 8;
                // The wrapper takes a tightly packed image; a padded texture is not written to.
                if (Texture->getPitch() == rowBytes)
                {
                    if (void* data = Texture->lock(video::ETLM_READ_WRITE, 0))
                    {
                        video::IImage* wrapper = Driver->createImageFromData(format, texSize, data, true, false);
                        if (wrapper)
                        {
                            for (u32 i = 0; i < pending.size(); ++i)
                                pending[i].Image->copyTo(wrapper, pending[i].Target.UpperLeftCorner);
                            wrapper->drop();
                        }
                        Texture->unlock();
                    }
                }
            }
            pending.clear();
        }
    }
}
