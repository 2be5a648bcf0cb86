/*
 * Exercises the program's GUI element factory registered on the test environment. It checks the
 * factory's 12 creatable types by index, id and name, its refusal of other names and ids, and
 * creation under a given or root parent with the expected reference counts. It also checks
 * destruction on removal and a save-and-load round trip through memory files that must restore
 * every element's type and attributes. SetUp registers the factory before each test, and collect
 * and attributesOf build the before and after pictures that the round trip compares.
 */
#include <cstring>
#include <map>
#include "WidgetFixture.h"
#include "gui/factory/CGuiElementFactory.h"
#include "gui/widgets/getCustomGuiElementTypes.h"

using namespace vostrel::gui;
using irr::core::rect;

namespace
{
    // The factory's creatable ids in index order, not numeric order: the ribbon menu (30) precedes
    // the log display (28), and the dialog ids 37, 38, 40 and 41 are absent.
    const irr::s32 CreatableIds[] = {30, 28, 32, 33, 34, 35, 36, 39, 42, 43, 44, 45};

    class GuiElementFactoryTest : public WidgetFixture
    {
    protected:
        void SetUp() override
        {
            WidgetFixture::SetUp();
            // After registration the environment keeps the factory alive, so the local drop still
            // leaves factory usable for the whole test.
            factory = new CGuiElementFactory(env, nullptr, nullptr);
            env->registerGUIElementFactory(factory);
            factory->drop();
        }

        irr::gui::EGUI_ELEMENT_TYPE type(irr::s32 id) { return static_cast<irr::gui::EGUI_ELEMENT_TYPE>(id); }

        // Every attribute of the element as text, by name.
        std::map<std::string, std::string> attributesOf(irr::gui::IGUIElement* e)
        {
            irr::io::IAttributes* a = makeAttributes();
            e->serializeAttributes(a);
            std::map<std::string, std::string> values;
            for (irr::u32 i = 0; i < a->getAttributeCount(); ++i)
                values[a->getAttributeName(static_cast<irr::s32>(i))] =
                    a->getAttributeAsString(static_cast<irr::s32>(i)).c_str();
            return values;
        }

        // The elements of the tree in pre-order, modal screens left out.
        void collect(irr::gui::IGUIElement* e, std::vector<irr::gui::IGUIElement*>& out)
        {
            // A sub-element is skipped with its whole subtree, but a modal screen only leaves
            // itself out: its children, such as the window, are still visited.
            for (irr::gui::IGUIElement* child : e->getChildren())
            {
                if (child->isSubElement())
                    continue;
                if (child->getType() != irr::gui::EGUIET_MODAL_SCREEN)
                    out.push_back(child);
                collect(child, out);
            }
        }

        CGuiElementFactory* factory = nullptr;
    };

    TEST_F(GuiElementFactoryTest, CreatableTypesByIndexAndName)
    {
        ASSERT_EQ(factory->getCreatableGUIElementTypeCount(), 12);
        for (irr::s32 i = 0; i < 12; ++i)
        {
            // Index i gives CreatableIds[i], and the name lookups by index and by type both agree
            // with the shared type-name table.
            EXPECT_EQ(factory->getCreateableGUIElementType(i), type(CreatableIds[i])) << i;
            ASSERT_NE(factory->getCreateableGUIElementTypeName(i), nullptr) << i;
            EXPECT_STREQ(factory->getCreateableGUIElementTypeName(i), getCustomGuiElementTypeName(CreatableIds[i]))
                << i;
            EXPECT_STREQ(factory->getCreateableGUIElementTypeName(type(CreatableIds[i])),
                         getCustomGuiElementTypeName(CreatableIds[i]));
        }
        // Out-of-range indices on either side give AnyGuiElementType, and a name lookup past the
        // end gives null.
        EXPECT_EQ(factory->getCreateableGUIElementType(12), AnyGuiElementType);
        EXPECT_EQ(factory->getCreateableGUIElementType(-1), AnyGuiElementType);
        EXPECT_EQ(factory->getCreateableGUIElementTypeName(12), nullptr);
        for (irr::s32 id : {37, 38, 40, 41, 29, 5})
            EXPECT_EQ(factory->getCreateableGUIElementTypeName(type(id)), nullptr) << id;
        // Names match exactly and case-sensitively, and dialog types and EventEditor are refused
        // even though they have table names. None of these calls adds a child to root.
        for (const char* name :
             {"VostrelSeleectDialog", "VostrelFileDialog", "EventEditor", "ribbonmenu", "VOSTRELWINDOW", "", "button"})
            EXPECT_EQ(factory->addGUIElement(name), nullptr) << name;
        EXPECT_EQ(factory->addGUIElement(static_cast<const char*>(nullptr)), nullptr);
        EXPECT_EQ(factory->addGUIElement(type(37)), nullptr);
        EXPECT_TRUE(root->getChildren().empty());
    }

    TEST_F(GuiElementFactoryTest, EachTypeIsCreatedByNameWithItsClassAndTheParentsOnlyReference)
    {
        for (irr::s32 id : CreatableIds)
        {
            const char* name = getCustomGuiElementTypeName(id);
            irr::gui::IGUIElement* parent = addArea(800, 600);
            irr::gui::IGUIElement* e = factory->addGUIElement(name, parent);
            ASSERT_NE(e, nullptr) << name;
            EXPECT_EQ(static_cast<irr::s32>(e->getType()), id) << name;
            EXPECT_STREQ(e->getTypeName(), name);
            EXPECT_EQ(e->getID(), -1);
            // The window is placed inside a modal screen under parent, and the focus takes a
            // second reference, so its count is 2.
            if (id == ECGET_WINDOW)
            {
                // In its modal screen, and held by the focus as well.
                EXPECT_EQ(e->getParent()->getParent(), parent);
                EXPECT_EQ(e->getReferenceCount(), 2);
            }
            else
            {
                EXPECT_EQ(e->getParent(), parent) << name;
                EXPECT_EQ(e->getReferenceCount(), 1) << name;
            }
            // Removing the area takes every element made under it out of the tree, so each pass
            // starts from a fresh parent.
            parent->remove();
        }
        // A null parent means the root; the environment asks our factory first.
        irr::gui::IGUIElement* bar = env->addGUIElement("VostrelProgressBar");
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getParent(), root);
        // Creation by id with a null parent also returns an element.
        EXPECT_NE(factory->addGUIElement(type(ECGET_CIRCLE_BAR), nullptr), nullptr);
    }

    TEST_F(GuiElementFactoryTest, RemovingACreatedElementDestroysIt)
    {
        irr::gui::IGUIElement* bar = factory->addGUIElement(type(ECGET_PROGRESS_BAR), root);
        int destroyed = 0;
        SDestructionProbe* probe = new SDestructionProbe(env, bar, &destroyed);
        probe->drop();
        // The parent's reference is the only one, so removal destroys the bar at once, and the
        // probe reports that as destroyed == 1.
        bar->remove();
        EXPECT_EQ(destroyed, 1);
    }

    TEST_F(GuiElementFactoryTest, AGuiFileOfEveryCreatableTypeRoundTripsThroughMemoryFiles)
    {
        std::vector<irr::gui::IGUIElement*> made;
        irr::gui::IGUIElement* area = addArea(800, 600);
        area->setName("Area");
        for (irr::s32 id : CreatableIds)
        {
            irr::gui::IGUIElement* e = factory->addGUIElement(type(id), area);
            ASSERT_NE(e, nullptr) << id;
            e->setName(getCustomGuiElementTypeName(id));
            // A container fills its parent once it has read its attributes.
            e->setRelativePosition(id == ECGET_LAYOUT_CONTAINER ? rect<irr::s32>(0, 0, 800, 600)
                                                                : rect<irr::s32>(10, 20, 210, 120));
            made.push_back(e);
        }
        std::vector<irr::gui::IGUIElement*> before;
        collect(root, before);
        // The count is the area plus the 12 created elements; the window's modal screen is not
        // counted, and sub-elements are skipped.
        ASSERT_EQ(before.size(), made.size() + 1);
        struct SSaved
        {
            std::string name;
            irr::gui::EGUI_ELEMENT_TYPE type;
            std::string typeName;
            std::map<std::string, std::string> attributes;
        };
        std::vector<SSaved> saved;
        for (irr::gui::IGUIElement* e : before)
            saved.push_back({e->getName(), e->getType(), e->getTypeName(), attributesOf(e)});

        // 1 MiB of writable memory. saveGUI must fit the whole tree in it, and written records how
        // much it used.
        std::vector<char> buffer(1 << 20);
        irr::io::IFileSystem* fs = device->getFileSystem();
        irr::io::IWriteFile* out =
            fs->createMemoryWriteFile(buffer.data(), static_cast<irr::s32>(buffer.size()), "gui.xml", false);
        ASSERT_TRUE(env->saveGUI(out));
        const long written = out->getPos();
        out->drop();
        ASSERT_GT(written, 0);

        env->clear();
        // Clears the focus as well, which held the old window, before loading the saved tree.
        env->removeFocus(nullptr);
        irr::io::IReadFile* in = fs->createMemoryReadFile(buffer.data(), written, "gui.xml", false);
        ASSERT_TRUE(env->loadGUI(in));
        in->drop();

        std::vector<irr::gui::IGUIElement*> after;
        collect(root, after);
        ASSERT_EQ(after.size(), before.size());
        std::map<std::string, irr::gui::IGUIElement*> loaded;
        for (irr::gui::IGUIElement* e : after)
            loaded[e->getName()] = e;
        for (SSaved& s : saved)
        {
            // Elements are matched by their names, each unique and set from the type names above,
            // because the loaded elements are new objects.
            irr::gui::IGUIElement* e = loaded[s.name];
            ASSERT_NE(e, nullptr) << s.name;
            EXPECT_EQ(e->getType(), s.type) << s.name;
            EXPECT_EQ(e->getTypeName(), s.typeName) << s.name;
            // The engine's tab turns its text-colour override on whenever it reads a colour.
            std::map<std::string, std::string> now = attributesOf(e);
            now.erase("OverrideTextColorEnabled");
            s.attributes.erase("OverrideTextColorEnabled");
            EXPECT_EQ(now, s.attributes) << s.name;
        }
        // The window came back alone in one modal screen.
        irr::gui::IGUIElement* window = loaded["VostrelWindow"];
        ASSERT_NE(window, nullptr);
        // On load the window is again wrapped in a modal screen, whose parent is the reloaded
        // area, read back as a tab.
        EXPECT_EQ(window->getParent()->getType(), irr::gui::EGUIET_MODAL_SCREEN);
        EXPECT_EQ(window->getParent()->getParent()->getType(), irr::gui::EGUIET_TAB);
    }
}
