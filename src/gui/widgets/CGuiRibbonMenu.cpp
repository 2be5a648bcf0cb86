/*
 * Draws a ribbon bar of icon buttons arranged in named groups, and stands in for the engine's
 * context menu so that engine code and attribute files can treat it as one. Items live in a vector
 * per group; the item methods inherited from the context menu look items up by command id, while
 * addItem and findItemWithCommandId count positions across all groups. recalculateLayout places
 * items and captions in coordinates relative to the element's clipping corner, and draw and
 * OnEvent add that corner back. Mouse events move each item through its hover, click and default
 * states. A release over a clicked item, or a choice in a caption's popup, sets the selected id
 * and tells the parent. Attributes are written as numbered keys, with an empty string after each
 * list to mark its end.
 */
#include "gui/widgets/CGuiRibbonMenu.h"
#include <IAttributes.h>
#include <IFileSystem.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <ITexture.h>
#include <IVideoDriver.h>
#include "gui/widgets/getCustomGuiElementTypes.h"
#include "gui/tree/readAttributeOr.h"
#include "helpers/saturatingSize.h"

namespace vostrel
{
    namespace gui
    {
        namespace
        {
            // Attribute-key suffixes for the item icons, indexed by item state; serialize and
            // deserialize append them to the item key.
            const char* const IconKeys[ERIS_COUNT] = {"_IconDefault", "_IconHover", "_IconClick", "_IconInactive"};

            // "GroupName_" plus the group's index, for example GroupName_2 for the third group.
            std::string groupKey(std::size_t i) { return "GroupName_" + std::to_string(i); }

            // "GroupItem_" plus the group index and the item index within the group, for example
            // GroupItem_1_0 for the first item of the second group.
            std::string itemKey(std::size_t i, std::size_t j)
            {
                return "GroupItem_" + std::to_string(i) + "_" + std::to_string(j);
            }
        }

        CGuiRibbonMenu::SRibbonItem::SRibbonItem(const std::wstring& newText, irr::s32 newId) : text(newText), id(newId)
        {}

        // Copies share the icons (each copy grabs them).
        CGuiRibbonMenu::SRibbonItem::SRibbonItem(const SRibbonItem& other) = default;

        CGuiRibbonMenu::SRibbonItem& CGuiRibbonMenu::SRibbonItem::operator=(const SRibbonItem& other) = default;

        CGuiRibbonMenu::SRibbonItem::~SRibbonItem() = default;

        // Out-of-range states are rejected, leaving every slot as it was.
        bool CGuiRibbonMenu::SRibbonItem::setIcon(irr::video::ITexture* icon, irr::u32 newState)
        {
            if (newState >= ERIS_COUNT)
                return false;
            icons[newState].hold(icon);
            return true;
        }

        // Gives the icon for the current state only, with no fallback to the default icon, so an
        // item with no hover icon draws nothing while it is hovered.
        irr::video::ITexture* CGuiRibbonMenu::SRibbonItem::getCurrentIcon() const
        {
            return state >= 0 && state < ERIS_COUNT ? icons[state].get() : nullptr;
        }

        // The layout is not computed here; it waits for updateAbsolutePosition, a font change seen
        // by draw, or an item change.
        CGuiRibbonMenu::CGuiRibbonMenu(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, irr::s32 id,
                                       const irr::core::recti& rectangle)
            : irr::gui::IGUIContextMenu(env, parent, id, rectangle)
        {
            // At once: engine code takes a parent of the context-menu type for its own class.
            Type = toEngineType(ECGET_RIBBON_MENU);
        }

        CGuiRibbonMenu::~CGuiRibbonMenu() = default;

        const irr::c8* CGuiRibbonMenu::getTypeName() const { return getCustomGuiElementTypeName(ECGET_RIBBON_MENU); }

        irr::gui::IGUIFont* CGuiRibbonMenu::getSkinFont() const
        {
            // Null when there is no environment or skin; callers then skip layout or text.
            irr::gui::IGUISkin* skin = Environment != nullptr ? Environment->getSkin() : nullptr;
            return skin != nullptr ? skin->getFont(irr::gui::EGDF_DEFAULT) : nullptr;
        }

        // --- the engine's context-menu operations -------------------------------------------

        void CGuiRibbonMenu::setCloseHandling(irr::gui::ECONTEXT_MENU_CLOSE) {}
        // Closing is not configurable; the setter above discards its argument.
        irr::gui::ECONTEXT_MENU_CLOSE CGuiRibbonMenu::getCloseHandling() const { return irr::gui::ECMC_IGNORE; }

        // Total across all groups, which is also one more than the largest position that
        // findItemWithCommandId can return.
        irr::u32 CGuiRibbonMenu::getItemCount() const
        {
            irr::u32 count = 0;
            for (const SRibbonGroup& group : groups)
                count += static_cast<irr::u32>(group.items.size());
            return count;
        }

        // The flags are ignored. With no groups yet, a group named "Default" is made first;
        // otherwise the item goes into the newest group, so calling addGroup first directs later
        // items into that group. The result is the item's flat position: with groups of 2 and 3
        // items, the new item makes a count of 6 and 5 is returned.
        irr::u32 CGuiRibbonMenu::addItem(const wchar_t* text, irr::s32 commandId, bool, bool, bool, bool)
        {
            if (groups.empty())
                groups.emplace_back(L"Default");
            groups.back().items.emplace_back(text != nullptr ? text : L"", commandId);
            return getItemCount() - 1;
        }

        irr::u32 CGuiRibbonMenu::insertItem(irr::u32, const wchar_t*, irr::s32, bool, bool, bool, bool) { return 0; }

        // The start index is ignored. Positions run through the groups in order, so with groups of
        // 2 and 3 items an id first found at the second item of the second group gives 3; -1 when
        // no item has the id.
        irr::s32 CGuiRibbonMenu::findItemWithCommandId(irr::s32 commandId, irr::u32) const
        {
            irr::s32 position = 0;
            for (const SRibbonGroup& group : groups)
            {
                for (const SRibbonItem& item : group.items)
                {
                    if (item.id == commandId)
                        return position;
                    ++position;
                }
            }
            return -1;
        }

        void CGuiRibbonMenu::addSeparator() {}

        // Returns the first match in group order. The pointer points into a group's vector and
        // must not be kept across adding or removing items.
        CGuiRibbonMenu::SRibbonItem* CGuiRibbonMenu::findItem(irr::s32 id)
        {
            for (SRibbonGroup& group : groups)
                for (SRibbonItem& item : group.items)
                    if (item.id == id)
                        return &item;
            return nullptr;
        }

        const CGuiRibbonMenu::SRibbonItem* CGuiRibbonMenu::findItem(irr::s32 id) const
        {
            // The cast only reuses the lookup, which changes nothing.
            return const_cast<CGuiRibbonMenu*>(this)->findItem(id);
        }

        // Here, as in the other inherited item accessors below, the argument is a command id, not
        // a position. The text pointer stays valid only until the text changes or the item goes.
        const wchar_t* CGuiRibbonMenu::getItemText(irr::u32 id) const
        {
            const SRibbonItem* item = findItem(static_cast<irr::s32>(id));
            return item != nullptr ? item->text.c_str() : nullptr;
        }

        void CGuiRibbonMenu::setItemText(irr::u32 id, const wchar_t* text)
        {
            if (SRibbonItem* item = findItem(static_cast<irr::s32>(id)))
                item->text = text != nullptr ? text : L"";
        }

        // Unknown ids count as disabled.
        bool CGuiRibbonMenu::isItemEnabled(irr::u32 id) const
        {
            const SRibbonItem* item = findItem(static_cast<irr::s32>(id));
            return item != nullptr && item->state != ERIS_INACTIVE;
        }

        void CGuiRibbonMenu::setItemEnabled(irr::u32 id, bool enabled)
        {
            // Enabling sets the default state, so an item that was hovered or clicked loses that
            // state until the next mouse move.
            if (SRibbonItem* item = findItem(static_cast<irr::s32>(id)))
                item->state = enabled ? ERIS_DEFAULT : ERIS_INACTIVE;
        }

        void CGuiRibbonMenu::setItemChecked(irr::u32, bool) {}
        bool CGuiRibbonMenu::isItemChecked(irr::u32) const { return false; }

        // Every item carrying the id is removed, across all groups, but the groups stay, even when
        // this leaves them empty.
        void CGuiRibbonMenu::removeItem(irr::u32 id)
        {
            const irr::s32 commandId = static_cast<irr::s32>(id);
            for (SRibbonGroup& group : groups)
            {
                std::vector<SRibbonItem> kept;
                for (const SRibbonItem& item : group.items)
                    if (item.id != commandId)
                        kept.push_back(item);
                group.items.swap(kept);
            }
            recalculateLayout();
        }

        void CGuiRibbonMenu::removeAllItems()
        {
            // Groups go too, so the next addItem creates a fresh "Default" group.
            groups.clear();
            recalculateLayout();
        }

        // A command id, not a position; -1 after a release that selected nothing.
        irr::s32 CGuiRibbonMenu::getSelectedItem() const { return selectedId; }

        irr::s32 CGuiRibbonMenu::getItemCommandId(irr::u32 id) const
        {
            // Only checks that the id exists; the answer is the id itself, or -1 when no item has
            // it.
            return findItem(static_cast<irr::s32>(id)) != nullptr ? static_cast<irr::s32>(id) : -1;
        }

        void CGuiRibbonMenu::setItemCommandId(irr::u32 id, irr::s32 newId)
        {
            // Only the first item with the old id is renamed.
            if (SRibbonItem* item = findItem(static_cast<irr::s32>(id)))
                item->id = newId;
        }

        irr::gui::IGUIContextMenu* CGuiRibbonMenu::getSubMenu(irr::u32) const { return nullptr; }
        void CGuiRibbonMenu::setItemAutoChecking(irr::u32, bool) {}
        bool CGuiRibbonMenu::getItemAutoChecking(irr::u32) const { return false; }
        void CGuiRibbonMenu::setEventParent(irr::gui::IGUIElement*) {}

        // --- own operations -------------------------------------------------------------------

        void CGuiRibbonMenu::addGroup(const std::wstring& name) { groups.emplace_back(name); }

        // Returns false only for an unknown id or a bad state. A path of four characters or fewer,
        // or a missing driver, leaves the icon as it was but still returns true. The layout is not
        // redone, so a new default icon gets a place only at the next recalculateLayout.
        bool CGuiRibbonMenu::setItemIcon(irr::s32 id, const std::string& path, irr::u32 state)
        {
            SRibbonItem* item = findItem(id);
            if (item == nullptr || state >= ERIS_COUNT)
                return false;
            irr::video::IVideoDriver* driver = Environment != nullptr ? Environment->getVideoDriver() : nullptr;
            if (path.size() > 4 && driver != nullptr)
                item->setIcon(driver->getTexture(path.c_str()), state);
            return true;
        }

        // Example: a clipping height of 64 and a text height of 14 give icons 36 wide and high and
        // a gap of 7; a group's first icon sits at (7,7) and its caption spans y from 46 to 61.
        void CGuiRibbonMenu::recalculateLayout()
        {
            irr::gui::IGUIFont* font = getSkinFont();
            if (font == nullptr)
                return;
            // Held: a font may report any height, and the layout doubles it.
            const irr::s32 t = saturatingSize(font->getDimension(L"TessTexT").Height);
            // The icons are square and fill the height left after two text heights.
            const irr::s32 height = AbsoluteClippingRect.getHeight();
            const irr::s32 icon = height - 2 * t;
            const irr::s32 gap = t / 2;
            // A height under 2t+1, or text only 1 pixel high, makes no layout and leaves the old
            // rectangles as they were.
            if (icon < 1 || gap < 1)
                return;
            irr::core::position2d<irr::s32> pen(gap, gap);
            for (SRibbonGroup& group : groups)
            {
                // Skipping empty groups also keeps front() below from reading an empty vector.
                if (group.items.empty())
                    continue;
                for (SRibbonItem& item : group.items)
                {
                    // Only items with a default icon get a place; the others keep their previous
                    // rectangle.
                    if (item.icons[ERIS_DEFAULT] == nullptr)
                        continue;
                    item.rect = irr::core::recti(pen.X, pen.Y, pen.X + icon, pen.Y + icon);
                    pen.X += icon + gap;
                }
                // pen.X already includes the trailing gap, so two icons starting at 7 give a span
                // of 86; a name 100 wide widens the group to end at 107.
                const irr::s32 left = group.items.front().rect.UpperLeftCorner.X;
                const irr::s32 nameWidth = static_cast<irr::s32>(font->getDimension(group.name.c_str()).Width);
                if (pen.X - left < nameWidth)
                    pen.X = left + nameWidth;
                // The caption sits under the icons, a quarter of a text height below them and a
                // quarter above the bottom edge.
                group.captionRect = irr::core::recti(left, pen.Y + icon + t / 4, pen.X, height - t / 4);
                // The next group starts one gap further on, 114 in the example above.
                pen.X += gap;
            }
        }

        void CGuiRibbonMenu::updateAbsolutePosition()
        {
            irr::gui::IGUIContextMenu::updateAbsolutePosition();
            // Item rectangles depend on the clipping height, so each move or resize redoes the
            // layout.
            recalculateLayout();
        }

        void CGuiRibbonMenu::draw()
        {
            if (!IsVisible)
                return;
            irr::gui::IGUIFont* font = getSkinFont();
            // Compared with the font of the last layout, so a skin or font change redoes the
            // layout before drawing.
            if (font != layoutFont)
            {
                layoutFont = font;
                recalculateLayout();
            }
            irr::video::IVideoDriver* driver = Environment != nullptr ? Environment->getVideoDriver() : nullptr;
            if (driver != nullptr)
            {
                driver->draw2DRectangle(irr::video::SColor(255, 240, 240, 240), AbsoluteClippingRect,
                                        &AbsoluteClippingRect);
                const irr::core::position2d<irr::s32> origin = AbsoluteClippingRect.UpperLeftCorner;
                for (const SRibbonGroup& group : groups)
                {
                    if (group.items.empty())
                        continue;
                    for (const SRibbonItem& item : group.items)
                    {
                        irr::video::ITexture* icon = item.getCurrentIcon();
                        if (icon == nullptr)
                            continue;
                        const irr::core::dimension2du size = icon->getOriginalSize();
                        // The whole texture is scaled into the item's square, which is shifted to
                        // screen coordinates and drawn with its alpha channel.
                        driver->draw2DImage(icon, item.rect + origin,
                                            irr::core::recti(0, 0, static_cast<irr::s32>(size.Width),
                                                             static_cast<irr::s32>(size.Height)),
                                            &AbsoluteClippingRect, nullptr, true);
                    }
                    const irr::core::recti caption = group.captionRect + origin;
                    // Hover and press colours show only on captions; items show their state
                    // through their icon.
                    if (group.hovered)
                    {
                        const irr::video::SColor fill = group.pressed ? irr::video::SColor(255, 240, 160, 160)
                                                                      : irr::video::SColor(255, 160, 160, 240);
                        driver->draw2DRectangle(fill, caption, &AbsoluteClippingRect);
                    }
                    if (font != nullptr)
                        font->draw(group.name.c_str(), caption, irr::video::SColor(255, 0, 0, 0), true, true,
                                   &AbsoluteClippingRect);
                }
            }
            // Children are drawn after the ribbon, on top of it.
            irr::gui::IGUIElement::draw();
        }

        void CGuiRibbonMenu::sendSelected()
        {
            // Without a parent nobody is told; selectedId still holds the choice.
            if (Parent == nullptr)
                return;
            irr::SEvent event;
            event.EventType = irr::EET_GUI_EVENT;
            event.GUIEvent.Caller = this;
            event.GUIEvent.Element = this;
            // No item id goes into the event; the parent reads it through getSelectedItem.
            event.GUIEvent.EventType = irr::gui::EGET_MENU_ITEM_SELECTED;
            // The parent may change or remove the ribbon while it handles the event.
            const CHeld<CGuiRibbonMenu> kept = share(this);
            Parent->OnEvent(event);
        }

        void CGuiRibbonMenu::openPopup(const SRibbonGroup& group, const irr::core::position2d<irr::s32>& corner)
        {
            if (Environment == nullptr)
                return;
            // The popup is a child of the root, so it is not clipped by the ribbon, and it opens
            // below the caption's lower-left corner.
            irr::gui::IGUIContextMenu* contextMenu =
                Environment->addContextMenu(irr::core::recti(corner.X, corner.Y, corner.X + 100, corner.Y + 100),
                                            Environment->getRootGUIElement(), -1);
            if (contextMenu == nullptr)
                return;
            // The popup's selection then comes back to this element as a GUI event, handled in
            // OnEvent below.
            contextMenu->setEventParent(this);
            for (const SRibbonItem& item : group.items)
                contextMenu->addItem(item.text.c_str(), item.id, true, false, false, false);
            // Only the newest popup is remembered; only a selection from it is answered.
            popup = contextMenu;
        }

        bool CGuiRibbonMenu::OnEvent(const irr::SEvent& event)
        {
            if (event.EventType == irr::EET_MOUSE_INPUT_EVENT)
            {
                const irr::core::position2d<irr::s32> mouse(event.MouseInput.X, event.MouseInput.Y);
                const irr::core::position2d<irr::s32> origin = AbsoluteClippingRect.UpperLeftCorner;
                switch (event.MouseInput.Event)
                {
                case irr::EMIE_MOUSE_MOVED:
                {
                    // Cleared on each move and set again only while an item is hovered.
                    setToolTipText(L"");
                    const SRibbonItem* hovered = nullptr;
                    bool anyGroup = false;
                    for (SRibbonGroup& group : groups)
                    {
                        for (SRibbonItem& item : group.items)
                        {
                            if ((item.rect + origin).isPointInside(mouse))
                            {
                                // A clicked item under the pointer stays clicked, and an inactive
                                // one stays inactive.
                                if (item.state == ERIS_DEFAULT)
                                    item.state = ERIS_HOVER;
                            }
                            else if (item.state != ERIS_INACTIVE)
                            {
                                // Moving off also turns a clicked item back to default, which
                                // cancels that click.
                                item.state = ERIS_DEFAULT;
                            }
                            if (item.state == ERIS_HOVER)
                                hovered = &item;
                        }
                        group.hovered = (group.captionRect + origin).isPointInside(mouse);
                        anyGroup = anyGroup || group.hovered;
                    }
                    if (hovered != nullptr)
                        setToolTipText(hovered->text.c_str());
                    // Only hovering a caption consumes the move; hovering items lets other
                    // handlers see it too.
                    return anyGroup;
                }
                case irr::EMIE_LMOUSE_PRESSED_DOWN:
                    for (SRibbonGroup& group : groups)
                    {
                        for (SRibbonItem& item : group.items)
                            if (item.state == ERIS_HOVER)
                                item.state = ERIS_CLICK;
                        // A caption counts as pressed only when the press starts over it.
                        group.pressed = group.hovered;
                    }
                    // Not consumed, so other handlers still see the press.
                    return false;
                case irr::EMIE_LMOUSE_LEFT_UP:
                {
                    // Reset first, so a release that picks nothing reports -1.
                    selectedId = -1;
                    bool selected = false;
                    bool consumed = false;
                    for (SRibbonGroup& group : groups)
                    {
                        for (SRibbonItem& item : group.items)
                        {
                            // Only the item the press started on, still under the pointer.
                            if (item.state == ERIS_CLICK && (item.rect + origin).isPointInside(mouse))
                            {
                                selectedId = item.id;
                                selected = true;
                            }
                            // All active items go back to default, so the item under the pointer
                            // shows no hover until the next move.
                            if (item.state != ERIS_INACTIVE)
                                item.state = ERIS_DEFAULT;
                        }
                    }
                    for (SRibbonGroup& group : groups)
                    {
                        // A popup opens only when press and release both fall on the same group's
                        // caption.
                        if (!group.pressed)
                            continue;
                        const irr::core::recti caption = group.captionRect + origin;
                        if (caption.isPointInside(mouse))
                        {
                            openPopup(group, irr::core::position2d<irr::s32>(caption.UpperLeftCorner.X,
                                                                             caption.LowerRightCorner.Y));
                            consumed = true;
                        }
                        group.pressed = false;
                    }
                    // Told only once the walk is over.
                    if (selected)
                    {
                        sendSelected();
                        consumed = true;
                    }
                    return consumed;
                }
                default: return false;
                }
            }
            if (event.EventType == irr::EET_GUI_EVENT)
            {
                if (event.GUIEvent.EventType == irr::gui::EGET_MENU_ITEM_SELECTED && popup != nullptr &&
                    event.GUIEvent.Caller == popup)
                {
                    for (SRibbonGroup& group : groups)
                        group.hovered = group.pressed = false;
                    // getSelectedItem gives the popup's position; getItemCommandId turns it into
                    // the command id that openPopup gave that entry.
                    selectedId = popup->getItemCommandId(static_cast<irr::u32>(popup->getSelectedItem()));
                    sendSelected();
                    return true;
                }
                // Leaving the element clears hover and clicked states, so a press that ends
                // outside selects nothing.
                if (event.GUIEvent.EventType == irr::gui::EGET_ELEMENT_LEFT && event.GUIEvent.Caller == this)
                {
                    for (SRibbonGroup& group : groups)
                    {
                        group.hovered = false;
                        for (SRibbonItem& item : group.items)
                            if (item.state != ERIS_INACTIVE)
                                item.state = ERIS_DEFAULT;
                    }
                    return false;
                }
                if (event.GUIEvent.EventType == irr::gui::EGET_ELEMENT_HOVERED && event.GUIEvent.Caller == this)
                {
                    // The ribbon takes focus when hovered; returning false lets other handlers
                    // still see the event.
                    if (Environment != nullptr)
                        Environment->setFocus(this);
                    return false;
                }
            }
            return false;
        }

        void CGuiRibbonMenu::serializeAttributes(irr::io::IAttributes* out,
                                                 irr::io::SAttributeReadWriteOptions* options) const
        {
            irr::gui::IGUIElement::serializeAttributes(out, options);
            irr::io::IFileSystem* fs = Environment != nullptr ? Environment->getFileSystem() : nullptr;
            irr::io::path base;
            if (fs != nullptr)
            {
                // With the relative-path flag and a target file name, icon paths are relative to
                // that file's folder; otherwise to the working directory.
                if (options != nullptr && (options->Flags & irr::io::EARWF_USE_RELATIVE_PATHS) &&
                    options->Filename != nullptr && *options->Filename != 0)
                    base = fs->getFileDir(options->Filename);
                else
                    base = fs->getWorkingDirectory();
            }
            for (std::size_t i = 0; i < groups.size(); ++i)
            {
                const SRibbonGroup& group = groups[i];
                out->addString(groupKey(i).c_str(), group.name.c_str());
                for (std::size_t j = 0; j < group.items.size(); ++j)
                {
                    const SRibbonItem& item = group.items[j];
                    const std::string key = itemKey(i, j);
                    out->addString(key.c_str(), item.text.c_str());
                    for (int s = 0; s < ERIS_COUNT; ++s)
                    {
                        irr::io::path file;
                        if (item.icons[s] != nullptr && fs != nullptr)
                            file = fs->getRelativeFilename(item.icons[s]->getName().getPath(), base);
                        // One texture entry per state, written even for an empty slot, with an
                        // empty file name when there is no icon or file system.
                        out->addTexture((key + IconKeys[s]).c_str(), item.icons[s].get(), file);
                    }
                    out->addInt((key + "_Id").c_str(), item.id);
                }
                // An empty item text ends the group's list, so reading stops here; for one group
                // of two items the keys run GroupItem_0_0, GroupItem_0_1 and then an empty
                // GroupItem_0_2.
                out->addString(itemKey(i, group.items.size()).c_str(), "");
            }
            // An empty group name ends the list of groups. A group saved with an empty name, or an
            // item with empty text, ends reading early, and everything after it is lost on reload.
            out->addString(groupKey(groups.size()).c_str(), "");
        }

        void CGuiRibbonMenu::deserializeAttributes(irr::io::IAttributes* in,
                                                   irr::io::SAttributeReadWriteOptions* options)
        {
            holdRectAttribute(in, getTypeName());
            irr::gui::IGUIElement::deserializeAttributes(in, options);
            // Loaded groups replace the current ones rather than adding to them.
            groups.clear();
            for (std::size_t i = 0;; ++i)
            {
                const irr::core::stringw name = in->getAttributeAsStringW(groupKey(i).c_str());
                // An empty name ends the groups, matching the closing key that serializeAttributes
                // writes.
                if (name.empty())
                    break;
                groups.emplace_back(name.c_str());
                for (std::size_t j = 0;; ++j)
                {
                    const std::string key = itemKey(i, j);
                    const irr::core::stringw text = in->getAttributeAsStringW(key.c_str());
                    if (text.empty())
                        break;
                    // An item saved without an id gets 0.
                    groups.back().items.emplace_back(text.c_str(), readIntOr(in, (key + "_Id").c_str(), 0));
                    SRibbonItem& item = groups.back().items.back();
                    for (int s = 0; s < ERIS_COUNT; ++s)
                    {
                        const std::string iconKey = key + IconKeys[s];
                        // A missing icon key sets that slot to null, so no icon from an earlier
                        // item or load is kept.
                        item.setIcon(in->existsAttribute(iconKey.c_str()) ? in->getAttributeAsTexture(iconKey.c_str())
                                                                          : nullptr,
                                     static_cast<irr::u32>(s));
                    }
                }
            }
            // With no groups there is nothing to place, so the layout is skipped.
            if (!groups.empty())
                recalculateLayout();
        }
    }
}
