#pragma once
#include <IReferenceCounted.h>

namespace irr
{
    namespace gui
    {
        class IGUIElement;
    }
}

namespace vostrel
{
    namespace command
    {
        // Told by the command stack at the start of every frame, before any command steps.
        class IStackObserver : public irr::IReferenceCounted
        {
        public:
            virtual ~IStackObserver() = default;
            // Watch this element; null selects the GUI root.
            virtual void setElement(irr::gui::IGUIElement* element) = 0;
            virtual void update() = 0;
        };
    }
}
