/*
 * Checks three tree helpers on a small element tree built with the null driver. findElement
 * searches from a start element downward by name, id and type; findAncestorOfType walks up the
 * parent chain from an element; makeScalingSubElement marks an element as a sub-element that
 * scales with its parent. SetUp builds a fresh device and tree for each test, so detaching the
 * panel in one test cannot affect the next, and the drawn tree shows which names repeat for the
 * cases below.
 */
#include <gtest/gtest.h>
#include <irrlicht.h>
#include "gui/widgets/CGuiLogDisplay.h"
#include "helpers/ECustomGuiElementType.h"
#include "gui/tree/findAncestorOfType.h"
#include "gui/tree/findElement.h"
#include "gui/tree/makeScalingSubElement.h"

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
            device = irr::createDevice(irr::video::EDT_NULL);
            ASSERT_NE(device, nullptr);
            env = device->getGUIEnvironment();
            root = env->getRootGUIElement();
            const rect<irr::s32> r(0, 0, 100, 50);
            panel = env->addTab(r, nullptr, 1);
            panel->setName("Panel");
            first = env->addButton(r, panel, 2, L"a");
            first->setName("Go");
            label = env->addStaticText(L"b", r, false, true, panel, 3);
            label->setName("Label");
            nested = env->addButton(r, label, 4, L"c");
            nested->setName("Go");
            last = env->addButton(r, nullptr, 5, L"d");
            last->setName("Go");
            log = new CGuiLogDisplay(env, root, r);
            log->setName("Log");
            // The root keeps the log display alive once the creation reference is dropped.
            log->drop();
        }
        void TearDown() override
        {
            // SetUp can stop at the ASSERT without making a device.
            if (device)
                device->drop();
        }
        irr::IrrlichtDevice* device = nullptr;
        irr::gui::IGUIEnvironment* env = nullptr;
        irr::gui::IGUIElement* root = nullptr;
        irr::gui::IGUIElement* panel = nullptr;
        irr::gui::IGUIElement* first = nullptr;
        irr::gui::IGUIElement* label = nullptr;
        irr::gui::IGUIElement* nested = nullptr;
        irr::gui::IGUIElement* last = nullptr;
        CGuiLogDisplay* log = nullptr;
    };
}

TEST_F(TreeUtilitiesTest, FindElementTable)
{
    const irr::s32 any = AnyGuiElementType;
    struct SCase
    {
        const char* label;
        std::string name;
        irr::s32 id;
        irr::s32 type;
        irr::gui::IGUIElement* expected;
    };
    // An empty name, id -1 and AnyGuiElementType each match anything; a case matches only when
    // every field it gives matches, and the walk is pre-order and includes the start itself.
    const SCase cases[] = {
        {"all wildcards give the start", "", -1, any, root},
        {"a shared name gives the first in pre-order", "Go", -1, any, first},
        {"name and id", "Go", 4, any, nested},
        {"name and type", "Go", -1, irr::gui::EGUIET_BUTTON, first},
        {"id alone", "", 5, any, last},
        {"type alone", "", -1, irr::gui::EGUIET_STATIC_TEXT, label},
        {"an own type", "", -1, ECGET_LOG_DISPLAY, log},
        {"an own element with any type", "Log", -1, any, log},
        {"a name of the wrong type", "Label", -1, irr::gui::EGUIET_BUTTON, nullptr},
        {"an unknown name", "Nothing", -1, any, nullptr},
        {"name and a wrong id", "Panel", 2, any, nullptr},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(findElement(root, c.name, c.id, c.type), c.expected);
    }
    EXPECT_EQ(findElement(label, "Go", -1, any), nested) << "the search stays below the start";
    EXPECT_EQ(findElement(nullptr, "", -1, any), nullptr);
    // The log display's scroll bar is a child of it and is found as any other element.
    EXPECT_EQ(findElement(log, "", -1, irr::gui::EGUIET_SCROLL_BAR), log->getScrollBar());
}

TEST_F(TreeUtilitiesTest, FindAncestorOfType)
{
    EXPECT_EQ(findAncestorOfType(irr::gui::EGUIET_ROOT, nested), root);
    // The walk begins at the element itself, so the root is its own root ancestor.
    EXPECT_EQ(findAncestorOfType(irr::gui::EGUIET_ROOT, root), root);
    EXPECT_EQ(findAncestorOfType(irr::gui::EGUIET_TAB, nested), panel);
    EXPECT_EQ(findAncestorOfType(irr::gui::EGUIET_BUTTON, nested), nested) << "the element itself counts";
    EXPECT_EQ(findAncestorOfType(irr::gui::EGUIET_WINDOW, nested), nullptr);
    // Own types match like engine types here, reached by walking up from the scroll bar inside the
    // log display.
    EXPECT_EQ(findAncestorOfType(ECGET_LOG_DISPLAY, log->getScrollBar()), log);
    EXPECT_EQ(findAncestorOfType(irr::gui::EGUIET_TAB, nullptr), nullptr);

    // A tree that is not under the GUI root ends without a root: no ancestor, no crash.
    panel->grab();
    // The grab keeps the panel alive after remove drops the root's reference; the drop at the end
    // frees it.
    panel->remove();
    // The chain from nested now ends at the detached panel, so no root is found, but the tab still
    // is.
    EXPECT_EQ(findAncestorOfType(irr::gui::EGUIET_ROOT, nested), nullptr);
    EXPECT_EQ(findAncestorOfType(irr::gui::EGUIET_TAB, nested), panel);
    panel->drop();
}

TEST_F(TreeUtilitiesTest, MakeScalingSubElement)
{
    EXPECT_FALSE(first->isSubElement());
    makeScalingSubElement(first);
    EXPECT_TRUE(first->isSubElement());
    // Scaling on all four sides: the element keeps its share of a resized parent.
    panel->setRelativePosition(rect<irr::s32>(0, 0, 200, 100));
    // first was 100 x 50 in a 100 x 50 panel; doubling the panel doubles it to 200 x 100.
    EXPECT_EQ(first->getRelativePosition(), rect<irr::s32>(0, 0, 200, 100));
    irr::io::IAttributes* attributes = env->getFileSystem()->createEmptyAttributes(env->getVideoDriver());
    first->serializeAttributes(attributes);
    // Serializing records each side's alignment, and all four must read scale.
    for (const char* side : {"LeftAlign", "RightAlign", "TopAlign", "BottomAlign"})
        EXPECT_STREQ(attributes->getAttributeAsEnumeration(side), "scale") << side;
    attributes->drop();
    // A null element is ignored.
    makeScalingSubElement(nullptr);
}
