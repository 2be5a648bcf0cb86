#pragma once
#include <string>
#include <vector>
#include <IGUIContextMenu.h>
#include "helpers/CHeld.h"

namespace irr
{
    namespace video
    {
        class ITexture;
    }
    namespace gui
    {
        class IGUIFont;
    }
}

namespace vostrel
{
    namespace gui
    {
        // Item states; the state is also the index of the icon drawn.
        enum ERibbonItemState
        {
            ERIS_DEFAULT = 0,
            ERIS_HOVER = 1,
            ERIS_CLICK = 2,
            ERIS_INACTIVE = 3,
            ERIS_COUNT = 4
        };

        // A bar of icon buttons in named groups, each group's name drawn as a caption under its
        // icons. Clicking an icon selects its command id and tells the parent with a
        // menu-item-selected event; clicking a caption opens an engine context menu of the
        // group's items. It implements the engine's context-menu interface, where every item
        // "index" is a command id. Groups, items, ids and icons are kept as attributes.
        class CGuiRibbonMenu : public irr::gui::IGUIContextMenu
        {
        public:
            struct SRibbonItem
            {
                SRibbonItem(const std::wstring& newText, irr::s32 newId);
                SRibbonItem(const SRibbonItem& other);
                SRibbonItem& operator=(const SRibbonItem& other);
                virtual ~SRibbonItem();
                // Grabs the icon and drops the one it replaces; a state of 4 or more is ignored
                // (false).
                virtual bool setIcon(irr::video::ITexture* icon, irr::u32 newState);
                // The icon of the current state; may be null.
                virtual irr::video::ITexture* getCurrentIcon() const;

                irr::s32 state = ERIS_DEFAULT;
                std::wstring text;
                irr::s32 id;
                CHeld<irr::video::ITexture> icons[ERIS_COUNT];
                irr::core::recti rect;
            };

            struct SRibbonGroup
            {
                explicit SRibbonGroup(const std::wstring& newName) : name(newName) {}
                std::wstring name;
                bool hovered = false;
                bool pressed = false;
                irr::core::recti captionRect;
                std::vector<SRibbonItem> items;
            };

            CGuiRibbonMenu(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, irr::s32 id,
                           const irr::core::recti& rectangle);
            ~CGuiRibbonMenu() override;

            bool OnEvent(const irr::SEvent& event) override;
            void updateAbsolutePosition() override;
            void draw() override;
            const irr::c8* getTypeName() const override;
            void serializeAttributes(irr::io::IAttributes* out,
                                     irr::io::SAttributeReadWriteOptions* options = 0) const override;
            void deserializeAttributes(irr::io::IAttributes* in,
                                       irr::io::SAttributeReadWriteOptions* options = 0) override;

            // The engine's context-menu operations; every index is a command id.
            void setCloseHandling(irr::gui::ECONTEXT_MENU_CLOSE onClose) override;
            irr::gui::ECONTEXT_MENU_CLOSE getCloseHandling() const override;
            irr::u32 getItemCount() const override;
            irr::u32 addItem(const wchar_t* text, irr::s32 commandId = -1, bool enabled = true, bool hasSubMenu = false,
                             bool checked = false, bool autoChecking = false) override;
            // Adds nothing: which group an index would select is not settled.
            irr::u32 insertItem(irr::u32 idx, const wchar_t* text, irr::s32 commandId = -1, bool enabled = true,
                                bool hasSubMenu = false, bool checked = false, bool autoChecking = false) override;
            irr::s32 findItemWithCommandId(irr::s32 commandId, irr::u32 idxStartSearch = 0) const override;
            void addSeparator() override;
            const wchar_t* getItemText(irr::u32 id) const override;
            void setItemText(irr::u32 id, const wchar_t* text) override;
            bool isItemEnabled(irr::u32 id) const override;
            void setItemEnabled(irr::u32 id, bool enabled) override;
            void setItemChecked(irr::u32 id, bool checked) override;
            bool isItemChecked(irr::u32 id) const override;
            void removeItem(irr::u32 id) override;
            void removeAllItems() override;
            irr::s32 getSelectedItem() const override;
            irr::s32 getItemCommandId(irr::u32 id) const override;
            void setItemCommandId(irr::u32 id, irr::s32 newId) override;
            irr::gui::IGUIContextMenu* getSubMenu(irr::u32 id) const override;
            void setItemAutoChecking(irr::u32 id, bool autoChecking) override;
            bool getItemAutoChecking(irr::u32 id) const override;
            void setEventParent(irr::gui::IGUIElement* parent) override;

            // Appends an empty group (no layout).
            void addGroup(const std::wstring& name);
            // Loads the icon for the first item with the id when the path is longer than 4
            // characters; true when the item exists and the state is below 4.
            bool setItemIcon(irr::s32 id, const std::string& path, irr::u32 state);
            void setSelectedItem(irr::s32 id) { selectedId = id; }
            SRibbonItem* findItem(irr::s32 id);
            const SRibbonItem* findItem(irr::s32 id) const;
            const std::vector<SRibbonGroup>& getGroups() const { return groups; }
            irr::gui::IGUIContextMenu* getPopup() const { return popup; }
            // Places the icons and captions from the skin font and the element's height.
            void recalculateLayout();

        private:
            irr::gui::IGUIFont* getSkinFont() const;
            // Tells the parent that an item was selected; the ribbon stays alive meanwhile.
            void sendSelected();
            void openPopup(const SRibbonGroup& group, const irr::core::position2d<irr::s32>& corner);

            irr::s32 selectedId = -1;
            std::vector<SRibbonGroup> groups;
            // The last popup opened; the root element keeps it (not grabbed here).
            irr::gui::IGUIContextMenu* popup = nullptr;
            // Only compared with the skin's font, never used.
            irr::gui::IGUIFont* layoutFont = nullptr;
        };
    }
}
