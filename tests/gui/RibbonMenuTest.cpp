/*
 * Drives a ribbon menu widget through a fixture whose stub font is 10 pixels high and 8 per
 * character, covering item and caption layout, the context-menu style operations keyed by command
 * id, mouse selection, icon reference counts, the caption popup, attribute round trips and
 * localization. SParent stands in as the ribbon's parent and records each menu-item-selected event
 * it receives, while SProbedRibbon counts its own destruction so a test can tell when the last
 * reference goes. SetUp builds the parent, the ribbon and a 4 x 4 texture named "icon.png". fill()
 * must run before any test that needs laid-out items, and mouse and click feed events straight to
 * the ribbon in screen coordinates.
 */
#include <cstdio>
#include <fstream>
#include <functional>
#include <unistd.h>
#include "WidgetFixture.h"
#include "gui/widgets/CGuiRibbonMenu.h"
#include "gui/widgets/CVostrelGuiLocalizer.h"
#include "helpers/ECustomGuiElementType.h"
#include "l10n/CL10n.h"

using namespace vostrel::gui;
using irr::core::rect;

namespace
{
    // The ribbon's parent: records the menu-item-selected events it is handed.
    struct SParent : irr::gui::IGUIElement
    {
        explicit SParent(irr::gui::IGUIEnvironment* env)
            : irr::gui::IGUIElement(irr::gui::EGUIET_ELEMENT, env, env->getRootGUIElement(), -1,
                                    rect<irr::s32>(0, 0, 800, 600))
        {}
        bool OnEvent(const irr::SEvent& event) override
        {
            if (event.EventType == irr::EET_GUI_EVENT && event.GUIEvent.EventType == irr::gui::EGET_MENU_ITEM_SELECTED)
            {
                auto* menu = static_cast<irr::gui::IGUIContextMenu*>(event.GUIEvent.Caller);
                // When the ribbon is the caller, getSelectedItem gives a command id and
                // getItemCommandId maps a command id to itself (see
                // ContextMenuOperationsTakeCommandIds), so the value pushed is the item's id, e.g.
                // 1 after a click on item One.
                selected.push_back(menu->getItemCommandId(static_cast<irr::u32>(menu->getSelectedItem())));
                // Runs after the id is recorded, so a handler that removes the ribbon still leaves
                // the selection counted.
                if (onSelected)
                    onSelected();
                return true;
            }
            return false;
        }
        std::vector<irr::s32> selected;
        std::function<void()> onSelected;
    };

    struct SProbedRibbon : CGuiRibbonMenu
    {
        SProbedRibbon(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, const rect<irr::s32>& r,
                      int* newDestroyed)
            : CGuiRibbonMenu(env, parent, -1, r), destroyed(newDestroyed)
        {}
        // Counts through a pointer into the fixture, so the count outlives the ribbon and can be
        // checked afterwards.
        ~SProbedRibbon() override { ++*destroyed; }
        int* destroyed;
    };

    // Stub font 10 pixels high, 8 per character: "TessTexT" is 10 high, so a ribbon 60 high
    // has icons of 40 and gaps of 5.
    class RibbonMenuTest : public WidgetFixture
    {
    protected:
        RibbonMenuTest() : WidgetFixture(10) {}

        void SetUp() override
        {
            WidgetFixture::SetUp();
            parent = new SParent(env);
            // Dropping the creation reference leaves the root as the parent's owner; the same drop
            // below makes the parent the ribbon's only owner, so ribbon->remove() destroys it and
            // bumps destroyed.
            parent->drop();
            ribbon = new SProbedRibbon(env, parent, rect<irr::s32>(100, 50, 700, 110), &destroyed);
            ribbon->drop();
            irr::video::IImage* image =
                device->getVideoDriver()->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(4, 4));
            // Registered in the driver's texture cache under "icon.png", so setItemIcon with that
            // path finds this same texture; the cache's reference is the baseline the
            // reference-count test starts from.
            icon = device->getVideoDriver()->addTexture("icon.png", image);
            image->drop();
        }

        // Two groups: "A" with items 1 and 2, "VeryLongGroupName" with item 3; all with icons.
        void fill()
        {
            ribbon->addGroup(L"A");
            ribbon->addItem(L"One", 1);
            ribbon->addItem(L"Two", 2);
            ribbon->addGroup(L"VeryLongGroupName");
            ribbon->addItem(L"Three", 3);
            for (irr::s32 id : {1, 2, 3})
                ribbon->findItem(id)->setIcon(icon, ERIS_DEFAULT);
            // setIcon does not lay the ribbon out again by itself, so the tests call this again
            // after changing icons.
            ribbon->recalculateLayout();
        }

        // Builds a full mouse event with no buttons or modifiers held and hands it to the ribbon
        // directly, bypassing the environment's focus and hover handling; the result is whether
        // the ribbon consumed it.
        bool mouse(irr::EMOUSE_INPUT_EVENT kind, irr::s32 x, irr::s32 y)
        {
            irr::SEvent e;
            e.EventType = irr::EET_MOUSE_INPUT_EVENT;
            e.MouseInput.Event = kind;
            e.MouseInput.X = x;
            e.MouseInput.Y = y;
            e.MouseInput.Wheel = 0;
            e.MouseInput.ButtonStates = 0;
            e.MouseInput.Shift = e.MouseInput.Control = false;
            return ribbon->OnEvent(e);
        }
        // A click at a point relative to the ribbon, with a move there first.
        bool click(irr::s32 x, irr::s32 y)
        {
            mouse(irr::EMIE_MOUSE_MOVED, 100 + x, 50 + y);
            mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 100 + x, 50 + y);
            // Only the release reports whether an item was selected.
            return mouse(irr::EMIE_LMOUSE_LEFT_UP, 100 + x, 50 + y);
        }

        SParent* parent = nullptr;
        CGuiRibbonMenu* ribbon = nullptr;
        irr::video::ITexture* icon = nullptr;
        int destroyed = 0;
    };

    TEST_F(RibbonMenuTest, LayoutTable)
    {
        EXPECT_EQ(ribbon->getType(), toEngineType(ECGET_RIBBON_MENU));
        EXPECT_STREQ(ribbon->getTypeName(), "RibbonMenu");
        fill();
        const auto& groups = ribbon->getGroups();
        // With a 60-high ribbon: gap 5 and icon 40, so item 1 spans 5..45 and item 2 starts one
        // gap later at 50; the caption lies under the icons and across the group's items plus a
        // gap, 5..95.
        EXPECT_EQ(groups[0].items[0].rect, rect<irr::s32>(5, 5, 45, 45));
        EXPECT_EQ(groups[0].items[1].rect, rect<irr::s32>(50, 5, 90, 45));
        EXPECT_EQ(groups[0].captionRect, rect<irr::s32>(5, 47, 95, 58));
        // The long name (17 x 8 = 136) widens its caption; nothing follows closer than a gap.
        EXPECT_EQ(groups[1].items[0].rect, rect<irr::s32>(100, 5, 140, 45));
        // Group two starts one gap after group A's caption, at 100; its caption, 100 + 136 = 236,
        // is wider than its single item.
        EXPECT_EQ(groups[1].captionRect, rect<irr::s32>(100, 47, 236, 58));

        // A ribbon no higher than twice the font keeps its layout.
        ribbon->setRelativePosition(rect<irr::s32>(100, 50, 700, 70));
        // 20 high is exactly twice the font, so the rects computed for the 60-high ribbon stay.
        EXPECT_EQ(ribbon->getGroups()[0].items[1].rect, rect<irr::s32>(50, 5, 90, 45));

        // An item without a default icon takes no room.
        ribbon->setRelativePosition(rect<irr::s32>(100, 50, 700, 110));
        ribbon->findItem(1)->setIcon(nullptr, ERIS_DEFAULT);
        ribbon->recalculateLayout();
        // Item 1 has no default icon now, so item 2 moves into its place at the first gap.
        EXPECT_EQ(ribbon->getGroups()[0].items[1].rect, rect<irr::s32>(5, 5, 45, 45));
    }

    TEST_F(RibbonMenuTest, ContextMenuOperationsTakeCommandIds)
    {
        // With no group yet, addItem makes a group named Default and returns the item's index 0.
        EXPECT_EQ(ribbon->addItem(L"First", 7), 0u);
        ASSERT_EQ(ribbon->getGroups().size(), 1u);
        EXPECT_EQ(ribbon->getGroups()[0].name, L"Default");
        EXPECT_EQ(ribbon->getItemCount(), 1u);
        ribbon->addItem(L"Second", 8);
        ribbon->addGroup(L"Other");
        ribbon->addItem(L"Third", 9);
        ribbon->addItem(L"Fourth", 9);
        // Command ids may repeat: the lookup gives the flat index, across groups, of the first
        // match (Third at 2), and -1 for an id that no item has.
        EXPECT_EQ(ribbon->findItemWithCommandId(9), 2);
        EXPECT_EQ(ribbon->findItemWithCommandId(5), -1);
        // Text, command id and enabled state are looked up by command id, not by index; an unknown
        // id gives null, -1 or false.
        EXPECT_STREQ(ribbon->getItemText(8), L"Second");
        EXPECT_EQ(ribbon->getItemText(5), nullptr);
        EXPECT_EQ(ribbon->getItemCommandId(8), 8);
        EXPECT_EQ(ribbon->getItemCommandId(5), -1);
        ribbon->setItemEnabled(8, false);
        EXPECT_FALSE(ribbon->isItemEnabled(8));
        EXPECT_FALSE(ribbon->isItemEnabled(5));
        EXPECT_EQ(ribbon->insertItem(0, L"x", 1), 0u);
        EXPECT_EQ(ribbon->getItemCount(), 4u);

        // Icons: a state of 4 or more is refused, an unknown id too, a short path loads nothing.
        EXPECT_FALSE(ribbon->setItemIcon(7, "icon.png", 4));
        EXPECT_FALSE(ribbon->setItemIcon(5, "icon.png", 0));
        EXPECT_TRUE(ribbon->setItemIcon(7, "a.pn", 0));
        EXPECT_EQ(ribbon->findItem(7)->icons[0].get(), nullptr);
        // State 3 is the highest one accepted, and the path finds the texture registered in SetUp.
        EXPECT_TRUE(ribbon->setItemIcon(7, "icon.png", 3));
        EXPECT_EQ(ribbon->findItem(7)->icons[3].get(), icon);
        EXPECT_FALSE(ribbon->findItem(7)->setIcon(icon, 4));

        // Removing by command id drops both items with id 9; their group stays, now empty.
        ribbon->removeItem(9);
        EXPECT_EQ(ribbon->getItemCount(), 2u);
        EXPECT_TRUE(ribbon->getGroups()[1].items.empty());
        ribbon->removeAllItems();
        EXPECT_TRUE(ribbon->getGroups().empty());
    }

    TEST_F(RibbonMenuTest, OnlyAPressedItemStillUnderThePointerIsSelected)
    {
        fill();
        // Icon 1 at (5,5)-(45,45), icon 2 at (50,5)-(90,45) relative to the ribbon at (100,50).
        mouse(irr::EMIE_MOUSE_MOVED, 120, 70);
        // (120, 70) is (20, 20) inside the ribbon, within icon 1, so a move alone makes it hover
        // and gives its text as the tooltip.
        EXPECT_EQ(ribbon->findItem(1)->state, ERIS_HOVER);
        EXPECT_STREQ(ribbon->getToolTipText().c_str(), L"One");
        // A move, press and release on the same item returns true, records its command id, passes
        // it to the parent once, and leaves the item in its default state after the release.
        EXPECT_TRUE(click(20, 20));
        EXPECT_EQ(ribbon->getSelectedItem(), 1);
        EXPECT_EQ(parent->selected, std::vector<irr::s32>{1});
        EXPECT_EQ(ribbon->findItem(1)->state, ERIS_DEFAULT);

        // Pressed on one item and released on another: nothing is selected.
        mouse(irr::EMIE_MOUSE_MOVED, 120, 70);
        mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 120, 70);
        // (170, 70) is (70, 20) in the ribbon, over icon 2, away from the pressed item.
        mouse(irr::EMIE_MOUSE_MOVED, 170, 70);
        EXPECT_FALSE(mouse(irr::EMIE_LMOUSE_LEFT_UP, 170, 70));
        EXPECT_EQ(ribbon->getSelectedItem(), -1);
        // Released outside every item.
        mouse(irr::EMIE_MOUSE_MOVED, 120, 70);
        mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 120, 70);
        // (600, 60) is (500, 10) in the ribbon, past every group.
        EXPECT_FALSE(mouse(irr::EMIE_LMOUSE_LEFT_UP, 600, 60));
        EXPECT_EQ(ribbon->getSelectedItem(), -1);

        // A disabled item never changes by the mouse and is never selected.
        ribbon->setItemEnabled(2, false);
        EXPECT_FALSE(click(70, 20));
        EXPECT_EQ(ribbon->findItem(2)->state, ERIS_INACTIVE);
        EXPECT_EQ(parent->selected, std::vector<irr::s32>{1});
    }

    // The texture cache holds the icon once; every item state showing it holds one more.
    TEST_F(RibbonMenuTest, ItemsHoldTheirIconsAndLetThemGo)
    {
        const irr::s32 cached = icon->getReferenceCount();
        fill();
        // fill gives each of the three items a default icon, which is one reference each.
        EXPECT_EQ(icon->getReferenceCount(), cached + 3);
        ribbon->findItem(1)->setIcon(icon, ERIS_HOVER);
        ribbon->findItem(1)->setIcon(icon, ERIS_HOVER);
        EXPECT_EQ(icon->getReferenceCount(), cached + 4) << "setting the same icon again keeps one reference";
        {
            // Copying an item grabs every icon it holds; item 1 has default and hover, so +2.
            CGuiRibbonMenu::SRibbonItem copy = *ribbon->findItem(1);
            EXPECT_EQ(icon->getReferenceCount(), cached + 6);
            // Assigning item 2, which has only a default icon, releases the two old references and
            // grabs one: 6 - 2 + 1 = 5.
            copy = *ribbon->findItem(2);
            EXPECT_EQ(icon->getReferenceCount(), cached + 5);
        }
        EXPECT_EQ(icon->getReferenceCount(), cached + 4);
        ribbon->findItem(1)->setIcon(nullptr, ERIS_DEFAULT);
        EXPECT_EQ(icon->getReferenceCount(), cached + 3);
        // Removing item 3 releases its default icon.
        ribbon->removeItem(3);
        EXPECT_EQ(icon->getReferenceCount(), cached + 2);
        // The parent held the ribbon's only reference, so removal destroys it and releases the two
        // icons left (item 1's hover, item 2's default).
        ribbon->remove();
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(icon->getReferenceCount(), cached);
    }

    TEST_F(RibbonMenuTest, AParentMayRemoveTheRibbonWhileItHandlesTheSelection)
    {
        fill();
        // The handler runs inside the parent's OnEvent, which is called from the ribbon's own
        // OnEvent while it handles the release, so the ribbon must outlive that call.
        parent->onSelected = [this] {
            ribbon->removeAllItems();
            ribbon->remove();
            EXPECT_EQ(destroyed, 0) << "the ribbon lives until the parent's handler returns";
        };
        EXPECT_TRUE(click(20, 20));
        EXPECT_EQ(parent->selected, std::vector<irr::s32>{1});
        EXPECT_EQ(destroyed, 1);
    }

    TEST_F(RibbonMenuTest, ACaptionClickOpensThePopupWhoseChoiceReachesTheParent)
    {
        fill();
        // Caption of group "A": (5,47)-(95,58).
        EXPECT_TRUE(click(20, 52));
        irr::gui::IGUIContextMenu* popup = ribbon->getPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getParent(), root);
        // The popup sits under the caption: x = ribbon 100 + caption left 5 = 105, y = ribbon 50 +
        // caption bottom 58 = 108.
        EXPECT_EQ(popup->getRelativePosition().UpperLeftCorner, irr::core::position2di(105, 108));
        ASSERT_EQ(popup->getItemCount(), 2u);
        EXPECT_STREQ(popup->getItemText(1), L"Two");
        EXPECT_EQ(popup->getItemCommandId(1), 2);

        // Choosing the second line of the popup with the mouse.
        const rect<irr::s32> area = popup->getAbsolutePosition();
        irr::SEvent e;
        e.EventType = irr::EET_MOUSE_INPUT_EVENT;
        e.MouseInput.ButtonStates = 0;
        e.MouseInput.Shift = e.MouseInput.Control = false;
        e.MouseInput.Wheel = 0;
        e.MouseInput.X = area.UpperLeftCorner.X + 10;
        // 3 + 10 + 6 = 19 pixels below the popup's top, below its first line with the 10-pixel
        // font.
        e.MouseInput.Y = area.UpperLeftCorner.Y + 3 + static_cast<irr::s32>(fontHeight) + 6;
        e.MouseInput.Event = irr::EMIE_MOUSE_MOVED;
        popup->OnEvent(e);
        e.MouseInput.Event = irr::EMIE_LMOUSE_LEFT_UP;
        popup->OnEvent(e);
        // The choice comes back through the ribbon to its parent as command id 2, and the ribbon's
        // selection then reads 2.
        EXPECT_EQ(parent->selected, std::vector<irr::s32>{2});
        EXPECT_EQ(ribbon->getSelectedItem(), 2);
    }

    TEST_F(RibbonMenuTest, AttributesRoundTrip)
    {
        fill();
        ribbon->findItem(2)->setIcon(icon, ERIS_HOVER);
        ribbon->setItemEnabled(3, false);
        irr::io::IAttributes* a = makeAttributes();
        // Keys number groups and items from 0: GroupName_g for a group, GroupItem_g_i for an
        // item's text, with _Id and per-state icon suffixes.
        ribbon->serializeAttributes(a);
        EXPECT_STREQ(a->getAttributeAsStringW("GroupName_1").c_str(), L"VeryLongGroupName");
        EXPECT_STREQ(a->getAttributeAsStringW("GroupItem_0_1").c_str(), L"Two");
        EXPECT_EQ(a->getAttributeAsInt("GroupItem_1_0_Id"), 3);
        // A slot one past the last item of a group and one past the last group are written too.
        EXPECT_TRUE(a->existsAttribute("GroupItem_0_2"));
        EXPECT_TRUE(a->existsAttribute("GroupName_2"));
        EXPECT_EQ(a->getAttributeAsTexture("GroupItem_0_0_IconClick"), nullptr);

        CGuiRibbonMenu* copy = new CGuiRibbonMenu(env, parent, -1, rect<irr::s32>(0, 0, 1, 1));
        copy->drop();
        // Reading back rebuilds just the two groups; the extra slots add nothing.
        copy->deserializeAttributes(a);
        const auto& groups = copy->getGroups();
        ASSERT_EQ(groups.size(), 2u);
        EXPECT_EQ(groups[0].name, L"A");
        ASSERT_EQ(groups[0].items.size(), 2u);
        ASSERT_EQ(groups[1].items.size(), 1u);
        EXPECT_EQ(groups[0].items[1].text, L"Two");
        EXPECT_EQ(groups[0].items[1].id, 2);
        EXPECT_EQ(groups[0].items[1].icons[ERIS_DEFAULT].get(), icon);
        EXPECT_EQ(groups[0].items[1].icons[ERIS_HOVER].get(), icon);
        EXPECT_EQ(groups[0].items[1].icons[ERIS_CLICK].get(), nullptr);
        // Item 3 was disabled before saving, yet comes back in the default state.
        EXPECT_EQ(groups[1].items[0].state, ERIS_DEFAULT);
        EXPECT_EQ(groups[1].items[0].rect, rect<irr::s32>(100, 5, 140, 45));
    }

    TEST_F(RibbonMenuTest, LocalizerTranslatesGroupsAndItemsInWideStrings)
    {
        // mkdtemp replaces the trailing XXXXXX in place, so folder then names the new directory.
        char folder[] = "/tmp/drozzle_ribbon_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        const std::string file = std::string(folder) + "/german.txt";
        {
            // UTF-16LE, one pair a line.
            const std::wstring text = L"\"A\":\"\u00c4rger\"\n\"Two\":\"Zw\u00f6lf \u00df\"\n";
            std::ofstream out(file, std::ios::binary);
            for (wchar_t c : text)
            {
                // Each wide character is written as two bytes, low byte first, with no byte-order
                // mark.
                out.put(static_cast<char>(c & 0xFF));
                out.put(static_cast<char>((c >> 8) & 0xFF));
            }
        }
        fill();
        vostrel::l10n::CL10n* l10n = new vostrel::l10n::CL10n(env, L"English");
        l10n->addLanguage(L"German", file);
        // The ribbon's texts are in its groups and items, so this localizer must be registered
        // before localizeElement can reach them.
        localize::registerRibbonLocalizer(l10n, env);
        l10n->setLanguage(L"German");
        // true walks the whole tree below root, reaching the ribbon through its parent.
        l10n->localizeElement(root, true);
        EXPECT_EQ(ribbon->getGroups()[0].name, L"\u00c4rger");
        EXPECT_EQ(ribbon->getGroups()[0].items[1].text, L"Zw\u00f6lf \u00df");
        // Three has no pair in the file and stays unchanged; command ids are never touched.
        EXPECT_EQ(ribbon->getGroups()[1].items[0].text, L"Three");
        EXPECT_EQ(ribbon->getGroups()[0].items[1].id, 2);

        // And back to English: the shown texts map back to their keys.
        l10n->setLanguage(L"English");
        l10n->localizeElement(root, true);
        EXPECT_EQ(ribbon->getGroups()[0].name, L"A");
        EXPECT_EQ(ribbon->getGroups()[0].items[1].text, L"Two");
        l10n->drop();
        std::remove(file.c_str());
        rmdir(folder);

        // Other elements are not the ribbon localizer's business.
        localize::CVostrelGuiLocalizer other(nullptr, env);
        // With no l10n object, an element that is not a ribbon is still reported as handled.
        EXPECT_TRUE(other.localizeElement(parent));
    }
}
