#pragma once
#include <IReferenceCounted.h>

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
    namespace l10n
    {
        class IL10n;

        // Translates the texts of one kind of GUI element that are not its caption (list items,
        // column titles, tree nodes ...). The localizer calls it per element of its type while
        // localising, and every registered one for every element while restoring.
        class ICustomLocalizer : public irr::IReferenceCounted
        {
        public:
            // Neither pointer is grabbed.
            ICustomLocalizer(IL10n* newLocalizer, irr::gui::IGUIEnvironment* newEnvironment)
                : localizer(newLocalizer), environment(newEnvironment)
            {}
            virtual ~ICustomLocalizer() = default;

            // Both return whether the element was one of this localizer's kind.
            virtual bool localizeElement(irr::gui::IGUIElement* element) = 0;
            virtual bool restoreElement(irr::gui::IGUIElement* element) = 0;

        protected:
            IL10n* localizer;
            irr::gui::IGUIEnvironment* environment;
        };
    }
}
