#include <gtest/gtest.h>
#include <irrlicht.h>
#include "gui/CGuiLogDisplay.h"
#include "helpers/ECustomGuiElementType.h"
#include "gui/findAncestorOfType.h"
#include "gui/findElement.h"
#include "gui/makeScalingSubElement.h"

using namespace vostrel::gui;
using irr::core::rect;

namespace
{
    // root
    //  +- tab "Panel" (id 1)
    //  |   +- button "Go" (id 2)
    //  |   +- static text "Label" (id 3)
    //  |       +- button "Go" (id 4)
    //  +- button "Go" (id 5)
    //  +- log display "Log" (own type 28)
    class TreeUtilitiesTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Device = irr::createDevice(irr::video::EDT_NULL);
            ASSERT_NE(Device, nullptr);
            Env = Device->getGUIEnvironment();
            Root = Env->getRootGUIElement();
            const rect<irr::s32> r(0, 0, 100, 50);
            Panel = Env->addTab(r, nullptr, 1);
            Panel->setName("Panel");
            First = Env->addButton(r, Panel, 2, L"a");
            First->setName("Go");
            Label = Env->addStaticText(L"b", r, false, true, Panel, 3);
            Label->setName("Label");
            Nested = Env->addButton(r, Label, 4, L"c");
            Nested->setName("Go");
            Last = Env->addButton(r, nullptr, 5, L"d");
            Last->setName("Go");
            Log = new CGuiLogDisplay(Env, Root, r);
            Log->setName("Log");
            Log->drop();
        }
        void TearDown() override
        {
            if (Device)
                Device->drop();
        }
        irr::IrrlichtDevice* Device = nullptr;
        irr::gui::IGUIEnvironment* Env = nullptr;
        irr::gui::IGUIElement* Root = nullptr;
        irr::gui::IGUIElement* Panel = nullptr;
        irr::gui::IGUIElement* First = nullptr;
        irr::gui::IGUIElement* Label = nullptr;
        irr::gui::IGUIElement* Nested = nullptr;
        irr::gui::IGUIElement* Last = nullptr;
        CGuiLogDisplay* Log = nullptr;
    };
}

TEST_F(TreeUtilitiesTest, FindElementTable)
{
    const irr::s32 any = AnyGuiElementType;
    struct SCase
    {
        const char* Label;
        std::string Name;
        irr::s32 Id;
        irr::s32 Type;
        irr::gui::IGUIElement* Expected;
    };
    const SCase cases[] = {
        {"all wildcards give the start", "", -1, any, Root},
        {"a shared name gives the first in pre-order", "Go", -1, any, First},
        {"name and id", "Go", 4, any, Nested},
        {"name and type", "Go", -1, irr::gui::EGUIET_BUTTON, First},
        {"id alone", "", 5, any, Last},
        {"type alone", "", -1, irr::gui::EGUIET_STATIC_TEXT, Label},
        {"an own type", "", -1, ECGET_LOG_DISPLAY, Log},
        {"an own element with any type", "Log", -1, any, Log},
        {"a name of the wrong type", "Label", -1, irr::gui::EGUIET_BUTTON, nullptr},
        {"an unknown name", "Nothing", -1, any, nullptr},
        {"name and a wrong id", "Panel", 2, any, nullptr},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(findElement(Root, c.Name, c.Id, c.Type), c.Expected);
    }
    EXPECT_EQ(findElement(Label, "Go", -1, any), Nested) << "the search stays below the start";
    EXPECT_EQ(findElement(nullptr, "", -1, any), nullptr);
    // The log display's scroll bar is a child of it and is found as any other element.
    EXPECT_EQ(findElement(Log, "", -1, irr::gui::EGUIET_SCROLL_BAR), Log->getScrollBar());
}

TEST_F(TreeUtilitiesTest, FindAncestorOfType)
{
    EXPECT_EQ(findAncestorOfType(irr::gui::EGUIET_ROOT, Nested), Root);
    EXPECT_EQ(findAncestorOfType(irr::gui::EGUIET_ROOT, Root), Root);
    EXPECT_EQ(findAncestorOfType(irr::gui::EGUIET_TAB, Nested), Panel);
    EXPECT_EQ(findAncestorOfType(irr::gui::EGUIET_BUTTON, Nested), Nested) << "the element itself counts";
    EXPECT_EQ(findAncestorOfType(irr::gui::EGUIET_WINDOW, Nested), nullptr);
    EXPECT_EQ(findAncestorOfType(ECGET_LOG_DISPLAY, Log->getScrollBar()), Log);
    EXPECT_EQ(findAncestorOfType(irr::gui::EGUIET_TAB, nullptr), nullptr);

    // A tree that is not under the GUI root ends without a root: no ancestor, no crash.
    Panel->grab();
    Panel->remove();
    EXPECT_EQ(findAncestorOfType(irr::gui::EGUIET_ROOT, Nested), nullptr);
    EXPECT_EQ(findAncestorOfType(irr::gui::EGUIET_TAB, Nested), Panel);
    Panel->drop();
}

TEST_F(TreeUtilitiesTest, MakeScalingSubElement)
{
    EXPECT_FALSE(First->isSubElement());
    makeScalingSubElement(First);
    EXPECT_TRUE(First->isSubElement());
    // Scaling on all four sides: the element keeps its share of a resized parent.
    Panel->setRelativePosition(rect<irr::s32>(0, 0, 200, 100));
    EXPECT_EQ(First->getRelativePosition(), rect<irr::s32>(0, 0, 200, 100));
    irr::io::IAttributes* attributes = Env->getFileSystem()->createEmptyAttributes(Env->getVideoDriver());
    First->serializeAttributes(attributes);
    for (const char* side : {"LeftAlign", "RightAlign", "TopAlign", "BottomAlign"})
        EXPECT_STREQ(attributes->getAttributeAsEnumeration(side), "scale") << side;
    attributes->drop();
    makeScalingSubElement(nullptr);
}
