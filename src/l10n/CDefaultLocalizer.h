#pragma once
#include <functional>
#include <string>
#include "l10n/ICustomLocalizer.h"

namespace irr
{
    namespace gui
    {
        class IGUITreeViewNode;
    }
}

namespace vostrel
{
    namespace l10n
    {
        // The custom localizer of the engine's element types: the items of combo boxes and list
        // boxes, the column titles of tables and the node texts of tree views. Every other
        // element is left untouched.
        class CDefaultLocalizer : public ICustomLocalizer
        {
        public:
            CDefaultLocalizer(IL10n* newLocalizer, irr::gui::IGUIEnvironment* newEnvironment);

            bool localizeElement(irr::gui::IGUIElement* element) override;
            bool restoreElement(irr::gui::IGUIElement* element) override;

            // The depth-first walks of a tree view (the node itself first, then its children).
            void localizeTreeNode(irr::gui::IGUITreeViewNode* node);
            void restoreTreeNode(irr::gui::IGUITreeViewNode* node);

        private:
            using Converter = std::function<std::wstring(const std::wstring&)>;
            bool convertElement(irr::gui::IGUIElement* element, const Converter& convert);
            void convertTreeNode(irr::gui::IGUITreeViewNode* node, const Converter& convert);
            // The round trip through an attribute set for list boxes and tables.
            void convertAttributes(irr::gui::IGUIElement* element, const char* countName, const char* prefix,
                                   const char* suffix, const Converter& convert);
        };
    }
}
