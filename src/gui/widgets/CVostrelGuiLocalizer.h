#pragma once
#include "l10n/ICustomLocalizer.h"

namespace vostrel
{
    namespace gui
    {
        namespace localize
        {
            // Translates the group and item names of ribbon menus (element type 30) through an
            // attribute round trip in wide strings; other elements are left alone.
            class CVostrelGuiLocalizer : public l10n::ICustomLocalizer
            {
            public:
                CVostrelGuiLocalizer(l10n::IL10n* newLocalizer, irr::gui::IGUIEnvironment* newEnvironment);

                bool localizeElement(irr::gui::IGUIElement* element) override;
                bool restoreElement(irr::gui::IGUIElement* element) override;
            };

            // Registers a ribbon localizer with the localizer (for element type 30).
            void registerRibbonLocalizer(l10n::IL10n* localizer, irr::gui::IGUIEnvironment* environment);
        }
    }
}
