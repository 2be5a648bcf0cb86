/*
 * Translates or restores the texts that the engine's composite elements keep outside their
 * caption: combo box items, list box items, table column names and tree view node texts.
 * localizeElement and restoreElement differ only in the converter they pass, the owning IL10n's
 * translate or its getDefaultText. convertElement picks the method by element type. Combo boxes
 * are rebuilt item by item, list boxes and tables go through a serialize, edit and deserialize
 * round trip of their attributes, and trees are walked node by node.
 */
#include "l10n/CDefaultLocalizer.h"
#include "helpers/CHeld.h"
#include "helpers/ECustomGuiElementType.h"
#include <string>
#include <utility>
#include <vector>
#include <IAttributes.h>
#include <IFileSystem.h>
#include <IGUIComboBox.h>
#include <IGUIEnvironment.h>
#include <IGUIListBox.h>
#include <IGUITreeView.h>
#include "l10n/IL10n.h"

namespace vostrel
{
    namespace l10n
    {
        CDefaultLocalizer::CDefaultLocalizer(IL10n* newLocalizer, irr::gui::IGUIEnvironment* newEnvironment)
            : ICustomLocalizer(newLocalizer, newEnvironment)
        {}

        // Returns convertElement's result: false for a null element, a missing localizer or an
        // unhandled type.
        bool CDefaultLocalizer::localizeElement(irr::gui::IGUIElement* element)
        {
            return convertElement(element,
                                  [this](const std::wstring& text) { return localizer->translate(text, true); });
        }

        bool CDefaultLocalizer::restoreElement(irr::gui::IGUIElement* element)
        {
            return convertElement(element,
                                  [this](const std::wstring& text) { return localizer->getDefaultText(text); });
        }

        void CDefaultLocalizer::localizeTreeNode(irr::gui::IGUITreeViewNode* node)
        {
            // The tree walks check the localizer here, because convertTreeNode does not.
            if (localizer)
                convertTreeNode(node, [this](const std::wstring& text) { return localizer->translate(text, true); });
        }

        void CDefaultLocalizer::restoreTreeNode(irr::gui::IGUITreeViewNode* node)
        {
            if (localizer)
                convertTreeNode(node, [this](const std::wstring& text) { return localizer->getDefaultText(text); });
        }

        bool CDefaultLocalizer::convertElement(irr::gui::IGUIElement* element, const Converter& convert)
        {
            if (!element || !localizer)
                return false;
            switch (static_cast<irr::s32>(element->getType()))
            {
            case irr::gui::EGUIET_COMBO_BOX:
            {
                // Items are copied out with their data values before clear removes them. Adding
                // them back in the same order keeps each index, so the saved selection index picks
                // the same item. A null item text becomes empty.
                irr::gui::IGUIComboBox* box = static_cast<irr::gui::IGUIComboBox*>(element);
                std::vector<std::pair<std::wstring, irr::u32>> items;
                for (irr::u32 i = 0; i < box->getItemCount(); ++i)
                {
                    const wchar_t* text = box->getItem(i);
                    items.emplace_back(text ? text : L"", box->getItemData(i));
                }
                const irr::s32 selected = box->getSelected();
                box->clear();
                for (const auto& item : items)
                    box->addItem(convert(item.first).c_str(), item.second);
                box->setSelected(selected);
                return true;
            }
            case irr::gui::EGUIET_LIST_BOX:
            // The program's own list box is converted through the same attributes as the engine's.
            case gui::ECGET_LIST_BOX:
            {
                // The engine's list box forgets its selection when it reads its attributes.
                irr::gui::IGUIListBox* box = static_cast<irr::gui::IGUIListBox*>(element);
                const irr::s32 selected = box->getSelected();
                // List box items are the attributes text0, text1, ... up to ItemCount: the prefix,
                // the index and an empty suffix.
                convertAttributes(element, "ItemCount", "text", "", convert);
                if (selected >= 0 && static_cast<irr::u32>(selected) < box->getItemCount())
                    box->setSelected(selected);
                return true;
            }
            case irr::gui::EGUIET_TABLE:
                // Column titles are Column0name, Column1name, ... with their count in ColumnCount.
                convertAttributes(element, "ColumnCount", "Column", "name", convert);
                return true;
            case irr::gui::EGUIET_TREE_VIEW:
                // The walk starts at the root, whose own text is converted too.
                convertTreeNode(static_cast<irr::gui::IGUITreeView*>(element)->getRoot(), convert);
                return true;
            default: return false;
            }
        }

        void CDefaultLocalizer::convertTreeNode(irr::gui::IGUITreeViewNode* node, const Converter& convert)
        {
            // Depth first, parent before children; siblings iteratively so that a wide tree
            // does not deepen the recursion.
            for (; node; node = node->getNextSibling())
            {
                const wchar_t* text = node->getText();
                // A null node text is converted as an empty one.
                node->setText(convert(text ? text : L"").c_str());
                convertTreeNode(node->getFirstChild(), convert);
                if (!node->getParent())
                    break; // the root node has no siblings to walk
            }
        }

        void CDefaultLocalizer::convertAttributes(irr::gui::IGUIElement* element, const char* countName,
                                                  const char* prefix, const char* suffix, const Converter& convert)
        {
            // Without a file system, or without an attribute set below, nothing is converted.
            if (!environment || !environment->getFileSystem())
                return;
            const CHeld<irr::io::IAttributes> attributes =
                adopt(environment->getFileSystem()->createEmptyAttributes(environment->getVideoDriver()));
            if (!attributes)
                return;
            element->serializeAttributes(attributes.get());
            // A missing count means no entries. Example: ItemCount 3 converts text0, text1 and
            // text2; a missing entry is converted as empty text and written back.
            const irr::s32 count =
                attributes->existsAttribute(countName) ? attributes->getAttributeAsInt(countName) : 0;
            for (irr::s32 i = 0; i < count; ++i)
            {
                const std::string name = prefix + std::to_string(i) + suffix;
                const std::wstring text = attributes->existsAttribute(name.c_str())
                                              ? std::wstring(attributes->getAttributeAsStringW(name.c_str()).c_str())
                                              : std::wstring();
                attributes->setAttribute(name.c_str(), convert(text).c_str());
            }
            // The edited set is written back in one call, items included.
            element->deserializeAttributes(attributes.get());
        }
    }
}
