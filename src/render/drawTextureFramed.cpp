/*
 * Stretches a whole texture into a screen rectangle through the driver's 2D image call, then draws
 * a one-pixel outline just outside that rectangle and two divider lines inside it that match the
 * tile layout tileRect uses for a shadow atlas. A null texture or an area with no width or height
 * draws nothing.
 */
#include "render/drawTextureFramed.h"
#include <irrlicht.h>

namespace vostrel
{
    namespace shaders
    {

        void drawTextureFramed(irr::video::IVideoDriver* driver, irr::video::ITexture* texture,
                               const irr::core::rect<irr::s32>& area, irr::video::SColor frame, irr::video::SColor line)
        {
            if (texture == nullptr || area.getWidth() <= 0 || area.getHeight() <= 0)
                return;
            const irr::core::dimension2du size = texture->getSize();
            // The source rectangle spans the whole texture, so draw2DImage scales it to fit the
            // area; the final false means the texture's alpha channel is not used.
            driver->draw2DImage(
                texture, area,
                irr::core::rect<irr::s32>(0, 0, static_cast<irr::s32>(size.Width), static_cast<irr::s32>(size.Height)),
                nullptr, nullptr, false);
            // Grown by one pixel on every side, so the outline lies around the image and covers
            // none of its edge pixels.
            driver->draw2DRectangleOutline(
                irr::core::rect<irr::s32>(area.UpperLeftCorner.X - 1, area.UpperLeftCorner.Y - 1,
                                          area.LowerRightCorner.X + 1, area.LowerRightCorner.Y + 1),
                frame);
            // For an area of (10,10)-(110,60), midX is 60 and midY is 35: one line runs across the
            // full width at row 35, and the other runs from there down to the bottom edge at
            // column 60.
            const irr::s32 midX = area.UpperLeftCorner.X + area.getWidth() / 2;
            const irr::s32 midY = area.UpperLeftCorner.Y + area.getHeight() / 2;
            driver->draw2DLine({area.UpperLeftCorner.X, midY}, {area.LowerRightCorner.X, midY}, line);
            driver->draw2DLine({midX, midY}, {midX, area.LowerRightCorner.Y}, line);
        }

    }
}
