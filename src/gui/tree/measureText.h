#pragma once
#include <string>
#include <dimension2d.h>

namespace irr
{
    namespace gui
    {
        class IGUIFont;
    }
}

namespace vostrel
{
    namespace gui
    {
        // The size of text in font, in pixels; 0 x 0 without a font (borrowed).
        irr::core::dimension2d<irr::s32> measureText(irr::gui::IGUIFont* font, const wchar_t* text);
        inline irr::core::dimension2d<irr::s32> measureText(irr::gui::IGUIFont* font, const std::wstring& text)
        {
            return measureText(font, text.c_str());
        }
    }
}
