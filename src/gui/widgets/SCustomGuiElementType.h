#pragma once
#include "helpers/ECustomGuiElementType.h"

namespace irr
{
    namespace gui
    {
        class IGUIElement;
        class IGUIEnvironment;
    }
}

namespace vostrel
{
    namespace font
    {
        class IFontManager;
    }

    namespace gui
    {
        // One own widget type: its id, the type name GUI files store, and how the element factory
        // makes one (null for the dialogs, which the factory's addXxxDialog calls make).
        struct SCustomGuiElementType
        {
            // A new element under parent (never null), with an empty area and id -1; the caller
            // owns the creation reference. The font manager is borrowed and may be null.
            using Creator = irr::gui::IGUIElement* (*)(irr::gui::IGUIEnvironment* environment,
                                                       irr::gui::IGUIElement* parent, font::IFontManager* fontManager);

            ECustomGuiElementType id;
            const char* name;
            Creator create;
        };
    }
}
