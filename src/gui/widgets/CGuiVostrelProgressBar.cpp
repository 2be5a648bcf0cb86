/*
 * Draws a display-only progress bar: a background over the element's clipped rectangle and, on
 * top, a bar whose rectangle computeBar derives from the area, Pos, the Border inset and the
 * height of "X" in the skin font. computeBar is static and needs no element. getBarRectangle
 * supplies it with the element's current state and skin font. The attributes go out and come back
 * through serializeAttributes and deserializeAttributes, with defaults for missing values.
 */
#include "gui/widgets/CGuiVostrelProgressBar.h"
#include <IAttributes.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IVideoDriver.h>
#include "gui/widgets/getCustomGuiElementTypes.h"
#include "gui/tree/readAttributeOr.h"
#include "helpers/saturatingSize.h"

namespace vostrel
{
    namespace gui
    {
        // Indexed by EProgressDirection; the closing null marks the end of the table for the enum
        // attribute calls.
        const irr::c8* const ProgressDirectionNames[] = {"Right", "Left", "Down", "Up", nullptr};

        namespace
        {
            // Upper bound, in percent, for a Pos read from a file.
            constexpr irr::f32 MaxFilePosition = 1000.0f;
        }

        CGuiVostrelProgressBar::CGuiVostrelProgressBar(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent,
                                                       irr::s32 id, const irr::core::rect<irr::s32>& rectangle)
            : irr::gui::IGUIElement(toEngineType(ECGET_PROGRESS_BAR), env, parent, id, rectangle)
        {}

        CGuiVostrelProgressBar::~CGuiVostrelProgressBar() = default;

        const irr::c8* CGuiVostrelProgressBar::getTypeName() const
        {
            return getCustomGuiElementTypeName(ECGET_PROGRESS_BAR);
        }

        void CGuiVostrelProgressBar::setProgress(irr::f32 percent)
        {
            // A NaN fails both comparisons, so it is ignored like any value out of range.
            if (percent >= 0.0f && percent <= 100.0f)
                pos = percent;
        }

        bool CGuiVostrelProgressBar::computeBar(const irr::core::rect<irr::s32>& area, irr::f32 pos, irr::s32 border,
                                                irr::s32 xHeight, irr::s32 direction, irr::core::rect<irr::s32>& bar)
        {
            // Written as a negation so that zero, negative and NaN positions all give no bar.
            if (!(pos > 0.0f))
                return false;
            bar = area;
            // Example: border 3 and xHeight 40 give 120 / 100 = 1 pixel of inset on each side;
            // with an xHeight below 34 the inset truncates to 0.
            if (border > 0 && xHeight > 0)
            {
                // The border is a caller's or a file's percentage: the product saturates.
                const irr::s32 inset = saturatingProduct(border, xHeight) / 100;
                bar.UpperLeftCorner += irr::core::position2d<irr::s32>(inset, inset);
                bar.LowerRightCorner -= irr::core::position2d<irr::s32>(inset, inset);
            }
            // Saturated: a caller may pass any position, even an infinite one.
            const irr::s32 across = saturatingFloatSize(static_cast<irr::f32>(bar.getWidth()) * pos / 100.0f);
            const irr::s32 down = saturatingFloatSize(static_cast<irr::f32>(bar.getHeight()) * pos / 100.0f);
            // Example: a 98-pixel-wide inset area at pos 50 gives across 49, so EPD_RIGHT keeps
            // the left edge and ends the bar 49 pixels to its right; a pos above 100 carries the
            // bar past the area. Any other direction value leaves the whole inset area as the bar.
            switch (direction)
            {
            case EPD_RIGHT: bar.LowerRightCorner.X = bar.UpperLeftCorner.X + across; break;
            case EPD_LEFT: bar.UpperLeftCorner.X = bar.LowerRightCorner.X - across; break;
            case EPD_DOWN: bar.LowerRightCorner.Y = bar.UpperLeftCorner.Y + down; break;
            case EPD_UP: bar.UpperLeftCorner.Y = bar.LowerRightCorner.Y - down; break;
            default: break;
            }
            return true;
        }

        bool CGuiVostrelProgressBar::getBarRectangle(irr::core::rect<irr::s32>& bar) const
        {
            irr::gui::IGUISkin* skin = Environment != nullptr ? Environment->getSkin() : nullptr;
            irr::gui::IGUIFont* font = skin != nullptr ? skin->getFont(irr::gui::EGDF_DEFAULT) : nullptr;
            const irr::s32 xHeight = font != nullptr ? static_cast<irr::s32>(font->getDimension(L"X").Height) : 0;
            // Uses the clipping rectangle, so the bar is measured against the visible part of the
            // element and not its full rectangle.
            return computeBar(AbsoluteClippingRect, pos, border, xHeight, direction, bar);
        }

        void CGuiVostrelProgressBar::draw()
        {
            if (!IsVisible)
                return;
            irr::video::IVideoDriver* driver = Environment != nullptr ? Environment->getVideoDriver() : nullptr;
            if (driver != nullptr)
            {
                const irr::core::rect<irr::s32> parentClip =
                    Parent != nullptr ? Parent->getAbsoluteClippingRect() : AbsoluteClippingRect;
                // Without a parent, no clip rectangle is passed to the driver.
                const irr::core::rect<irr::s32>* clip = Parent != nullptr ? &parentClip : nullptr;
                driver->draw2DRectangle(background, AbsoluteClippingRect, clip);
                irr::core::rect<irr::s32> bar;
                if (getBarRectangle(bar))
                    driver->draw2DRectangle(foreground, bar, clip);
            }
            // Draws the children after the bar, so they appear on top of it.
            irr::gui::IGUIElement::draw();
        }

        void CGuiVostrelProgressBar::serializeAttributes(irr::io::IAttributes* out,
                                                         irr::io::SAttributeReadWriteOptions* options) const
        {
            irr::gui::IGUIElement::serializeAttributes(out, options);
            out->addFloat("Pos", pos);
            out->addInt("Border", border);
            out->addColor("Background", background);
            out->addColor("Foreground", foreground);
            // A direction out of range is written as "Right", so the table lookup stays inside the
            // array.
            const irr::s32 validDirection = direction >= EPD_RIGHT && direction <= EPD_UP ? direction : EPD_RIGHT;
            out->addEnum("Direction", ProgressDirectionNames[validDirection], ProgressDirectionNames);
        }

        void CGuiVostrelProgressBar::deserializeAttributes(irr::io::IAttributes* in,
                                                           irr::io::SAttributeReadWriteOptions* options)
        {
            // Runs on the attributes before the engine reads the rectangle from them.
            holdRectAttribute(in, getTypeName());
            irr::gui::IGUIElement::deserializeAttributes(in, options);
            // As read (a file's 150 goes past the edge), but a number, and at most ten bars long.
            pos = readFactorOr(in, "Pos", 0.0f, MaxFilePosition, getTypeName());
            border = readSizeOr(in, "Border", 3, getTypeName());
            background = readColorOr(in, "Background", irr::video::SColor(255, 255, 208, 0));
            foreground = readColorOr(in, "Foreground", irr::video::SColor(255, 0, 32, 255));
            // A missing or unknown direction falls back to "Left".
            direction = readEnumOr(in, "Direction", ProgressDirectionNames, EPD_LEFT);
        }
    }
}
