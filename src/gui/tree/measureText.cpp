#include "gui/tree/measureText.h"
#include <IGUIFont.h>
#include "helpers/saturatingSize.h"

namespace vostrel
{
    namespace gui
    {
        irr::core::dimension2d<irr::s32> measureText(irr::gui::IGUIFont* font, const wchar_t* text)
        {
            if (font == nullptr || text == nullptr)
                return irr::core::dimension2d<irr::s32>(0, 0);
            const irr::core::dimension2du d = font->getDimension(text);
            // Held: the dialogs add and multiply these sizes, and a font may report any u32.
            return irr::core::dimension2d<irr::s32>(saturatingSize(d.Width), saturatingSize(d.Height));
        }
    }
}
