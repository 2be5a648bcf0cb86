#include "gui/tree/measureText.h"
#include <IGUIFont.h>

namespace vostrel
{
    namespace gui
    {
        irr::core::dimension2d<irr::s32> measureText(irr::gui::IGUIFont* font, const wchar_t* text)
        {
            if (font == nullptr || text == nullptr)
                return irr::core::dimension2d<irr::s32>(0, 0);
            const irr::core::dimension2du d = font->getDimension(text);
            return irr::core::dimension2d<irr::s32>(static_cast<irr::s32>(d.Width), static_cast<irr::s32>(d.Height));
        }
    }
}
