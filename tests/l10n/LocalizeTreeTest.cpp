#include "L10nFixture.h"
#include "l10n/CL10n.h"
#include "l10n/CDefaultLocalizer.h"

using vostrel::l10n::CL10n;
using irr::core::rect;

namespace
{
    // A small GUI: captions, an excluded branch, an edit box and the four kinds of element that
    // the default localizer handles.
    class LocalizeTreeTest : public L10nFixture
    {
    protected:
        void SetUp() override
        {
            L10nFixture::SetUp();
            l10n = new CL10n(env, L"English");
            l10n->addLanguage(
                L"German",
                writeLanguage(
                    "german.txt",
                    L"\"Start\":\"Starten\"\n\"Quit\":\"Beenden\"\n\"Name\":\"Vorname\"\n\"Game\":\"Spiel\"\n"));
            const rect<irr::s32> r(0, 0, 100, 20);
            button = env->addButton(r, nullptr, 1, L"Start");
            branch = env->addStaticText(L"Quit", r, false, true, nullptr, 2);
            leaf = env->addStaticText(L"Start", r, false, true, branch, 3);
            edit = env->addEditBox(L"Start", r, true, nullptr, 4);
            combo = env->addComboBox(r, nullptr, 5);
            combo->addItem(L"Start", 7);
            combo->addItem(L"Quit", 9);
            combo->setSelected(1);
            list = env->addListBox(rect<irr::s32>(0, 0, 100, 100), nullptr, 6);
            list->addItem(L"Quit");
            list->addItem(L"Unknown");
            list->setSelected(1);
            emptyList = env->addListBox(rect<irr::s32>(0, 0, 100, 100), nullptr, 7);
            table = env->addTable(rect<irr::s32>(0, 0, 200, 100), nullptr, 8);
            table->addColumn(L"Name");
            table->addColumn(L"Game");
            table->addRow(0);
            table->setCellText(0, 0, L"Start");
            table->setCellText(0, 1, L"Quit");
            tree = env->addTreeView(rect<irr::s32>(0, 0, 100, 100), nullptr, 9);
            irr::gui::IGUITreeViewNode* node = tree->getRoot()->addChildBack(L"Start");
            node->addChildBack(L"Quit");
            tree->getRoot()->addChildBack(L"Game");
        }
        void TearDown() override
        {
            if (l10n)
                l10n->drop();
            L10nFixture::TearDown();
        }

        std::vector<std::wstring> treeTexts() const
        {
            std::vector<std::wstring> texts;
            walk(tree->getRoot(), texts);
            return texts;
        }
        static void walk(irr::gui::IGUITreeViewNode* node, std::vector<std::wstring>& texts)
        {
            texts.push_back(node->getText());
            for (irr::gui::IGUITreeViewNode* child = node->getFirstChild(); child; child = child->getNextSibling())
                walk(child, texts);
        }

        CL10n* l10n = nullptr;
        irr::gui::IGUIButton* button = nullptr;
        irr::gui::IGUIStaticText* branch = nullptr;
        irr::gui::IGUIStaticText* leaf = nullptr;
        irr::gui::IGUIEditBox* edit = nullptr;
        irr::gui::IGUIComboBox* combo = nullptr;
        irr::gui::IGUIListBox* list = nullptr;
        irr::gui::IGUIListBox* emptyList = nullptr;
        irr::gui::IGUITable* table = nullptr;
        irr::gui::IGUITreeView* tree = nullptr;
    };
}

TEST_F(LocalizeTreeTest, IntoGermanAndBack)
{
    irr::gui::IGUIElement* root = env->getRootGUIElement();
    l10n->excludeElement(branch);
    l10n->setLanguage(L"German");
    l10n->localizeElement(root, true);

    EXPECT_STREQ(button->getText(), L"Starten");
    EXPECT_STREQ(branch->getText(), L"Quit") << "excluded for this pass";
    EXPECT_STREQ(leaf->getText(), L"Starten") << "children of an excluded element are translated";
    EXPECT_STREQ(edit->getText(), L"Start") << "edit boxes are skipped";
    ASSERT_EQ(combo->getItemCount(), 2u);
    EXPECT_STREQ(combo->getItem(0), L"Starten");
    EXPECT_EQ(combo->getItemData(0), 7u);
    EXPECT_STREQ(combo->getItem(1), L"Beenden");
    EXPECT_EQ(combo->getItemData(1), 9u);
    EXPECT_EQ(combo->getSelected(), 1);
    ASSERT_EQ(list->getItemCount(), 2u);
    EXPECT_STREQ(list->getListItem(0), L"Beenden");
    EXPECT_STREQ(list->getListItem(1), L"Unknown");
    EXPECT_EQ(list->getSelected(), 1) << "the selection survives the attribute round trip";
    EXPECT_EQ(emptyList->getItemCount(), 0u);
    ASSERT_EQ(table->getColumnCount(), 2);
    ASSERT_EQ(table->getRowCount(), 1u);
    EXPECT_STREQ(table->getCellText(0, 0), L"Start") << "cells are not translated";
    EXPECT_STREQ(table->getCellText(0, 1), L"Quit");
    EXPECT_EQ(treeTexts(), (std::vector<std::wstring>{L"", L"Starten", L"Beenden", L"Spiel"}));

    // The exclusion ended with the pass over the root.
    l10n->localizeElement(root, true);
    EXPECT_STREQ(branch->getText(), L"Beenden");

    // A text typed into the edit box in German is restored like every caption.
    edit->setText(L"Beenden");
    l10n->setLanguage(L"English");
    EXPECT_STREQ(button->getText(), L"Start");
    EXPECT_STREQ(branch->getText(), L"Quit");
    EXPECT_STREQ(leaf->getText(), L"Start");
    EXPECT_STREQ(edit->getText(), L"Quit");
    EXPECT_STREQ(combo->getItem(0), L"Start");
    EXPECT_STREQ(combo->getItem(1), L"Quit");
    EXPECT_EQ(combo->getSelected(), 1);
    EXPECT_STREQ(list->getListItem(0), L"Quit");
    EXPECT_EQ(list->getSelected(), 1);
    EXPECT_EQ(treeTexts(), (std::vector<std::wstring>{L"", L"Start", L"Quit", L"Game"}));
    l10n->localizeElement(root, true);
    EXPECT_STREQ(button->getText(), L"Start");

    // And back into German once more: the switch is repeatable.
    l10n->setLanguage(L"German");
    l10n->localizeElement(root, true);
    EXPECT_STREQ(button->getText(), L"Starten");
    EXPECT_STREQ(combo->getItem(1), L"Beenden");
}

TEST_F(LocalizeTreeTest, TableColumnTitlesAreTranslated)
{
    // Column titles are only reachable through the table's attributes (ASCII titles here: the
    // engine's table reads them back as 8-bit text).
    l10n->setLanguage(L"German");
    l10n->localizeElement(table, false);
    irr::io::IAttributes* attributes = env->getFileSystem()->createEmptyAttributes(env->getVideoDriver());
    table->serializeAttributes(attributes);
    EXPECT_EQ(std::wstring(attributes->getAttributeAsStringW("Column0name").c_str()), L"Vorname");
    EXPECT_EQ(std::wstring(attributes->getAttributeAsStringW("Column1name").c_str()), L"Spiel");
    attributes->drop();
    l10n->restoreElement(table);
    attributes = env->getFileSystem()->createEmptyAttributes(env->getVideoDriver());
    table->serializeAttributes(attributes);
    EXPECT_EQ(std::wstring(attributes->getAttributeAsStringW("Column0name").c_str()), L"Name");
    attributes->drop();
}

TEST_F(LocalizeTreeTest, SkippedTypesAndTheFirstRoot)
{
    // The first element localised stays the root: only a pass over it ends an exclusion.
    l10n->setLanguage(L"German");
    l10n->localizeElement(button, false);
    EXPECT_STREQ(button->getText(), L"Starten");
    l10n->excludeElement(branch);
    l10n->localizeElement(branch, true);
    l10n->localizeElement(branch, true);
    EXPECT_STREQ(branch->getText(), L"Quit");
    EXPECT_STREQ(leaf->getText(), L"Starten");
    l10n->localizeElement(button, false);
    l10n->localizeElement(branch, true);
    EXPECT_STREQ(branch->getText(), L"Beenden");

    // A skipped type keeps its caption and gets no custom localizer either; adding it twice
    // changes nothing.
    l10n->excludeElementType(irr::gui::EGUIET_COMBO_BOX);
    l10n->excludeElementType(irr::gui::EGUIET_COMBO_BOX);
    l10n->localizeElement(env->getRootGUIElement(), true);
    EXPECT_STREQ(combo->getItem(0), L"Start");
    EXPECT_STREQ(list->getListItem(0), L"Beenden");
}

// A custom localizer that removes two elements from the tree while the localizer
// walks it: the walk must neither skip nor touch freed elements.
namespace
{
    class CRemovingLocalizer : public vostrel::l10n::ICustomLocalizer
    {
    public:
        using ICustomLocalizer::ICustomLocalizer;
        bool localizeElement(irr::gui::IGUIElement* element) override
        {
            if (element->getID() != 2 && element->getID() != 3)
                return false;
            element->remove();
            ++calls;
            return true;
        }
        bool restoreElement(irr::gui::IGUIElement*) override { return false; }
        int calls = 0;
    };
}

TEST_F(LocalizeTreeTest, ACustomLocalizerMayChangeTheTreeDuringTheWalk)
{
    CRemovingLocalizer* custom = new CRemovingLocalizer(l10n, env);
    l10n->setCustomLocalizer(irr::gui::EGUIET_STATIC_TEXT, custom);
    custom->drop();
    irr::gui::IGUIElement* root = env->getRootGUIElement();
    const std::size_t before = root->getChildren().size();
    l10n->localizeElement(root, true);
    EXPECT_EQ(custom->calls, 2) << "the branch and, below it, the leaf";
    EXPECT_EQ(root->getChildren().size(), before - 1);
    EXPECT_STREQ(button->getText(), L"Start");
}

namespace
{
    // Records which elements it was called for, in one log shared by several localizers.
    class CRecordingLocalizer : public vostrel::l10n::ICustomLocalizer
    {
    public:
        CRecordingLocalizer(char newTag, std::vector<std::pair<char, irr::gui::IGUIElement*>>& newCalls)
            : ICustomLocalizer(nullptr, nullptr), tag(newTag), calls(newCalls)
        {}
        bool localizeElement(irr::gui::IGUIElement* element) override
        {
            calls.emplace_back(static_cast<char>(tag - 32), element);
            return true;
        }
        bool restoreElement(irr::gui::IGUIElement* element) override
        {
            calls.emplace_back(tag, element);
            return true;
        }
        char tag;
        std::vector<std::pair<char, irr::gui::IGUIElement*>>& calls;
    };
}

TEST_F(LocalizeTreeTest, CustomLocalizersAreCalledByTypeAndAllOnRestore)
{
    std::vector<std::pair<char, irr::gui::IGUIElement*>> calls;
    CRecordingLocalizer* ribbon = new CRecordingLocalizer('r', calls);
    CRecordingLocalizer* menu = new CRecordingLocalizer('m', calls);
    l10n->setCustomLocalizer(30, ribbon);
    l10n->setCustomLocalizer(irr::gui::EGUIET_BUTTON, menu);
    l10n->setCustomLocalizer(irr::gui::EGUIET_EDIT_BOX, menu);
    EXPECT_EQ(menu->getReferenceCount(), 3);
    // Replacing a registration drops the old localizer's reference.
    l10n->setCustomLocalizer(irr::gui::EGUIET_EDIT_BOX, ribbon);
    EXPECT_EQ(menu->getReferenceCount(), 2);
    EXPECT_EQ(ribbon->getReferenceCount(), 3);

    // Localising calls a localizer only for elements of its type; the edit box is skipped.
    l10n->localizeElement(env->getRootGUIElement(), true);
    // (the combo box and the scroll bars bring buttons of their own).
    bool sawButton = false;
    for (const auto& call : calls)
    {
        EXPECT_EQ(call.first, 'M');
        EXPECT_EQ(call.second->getType(), irr::gui::EGUIET_BUTTON);
        sawButton = sawButton || call.second == button;
    }
    EXPECT_TRUE(sawButton);

    // Restoring calls each registration for every element, in ascending type order (the button
    // type 0, the edit box 5, then 30), the edit box included.
    calls.clear();
    l10n->restoreElement(edit);
    EXPECT_EQ(calls, (std::vector<std::pair<char, irr::gui::IGUIElement*>>{{'m', edit}, {'r', edit}, {'r', edit}}));
    calls.clear();
    l10n->restoreElement(branch);
    EXPECT_EQ(calls.size(), 6u) << "three registrations for the branch and for the leaf";

    // The localizer's destruction drops one reference per registration.
    ribbon->grab();
    menu->grab();
    ribbon->drop();
    menu->drop();
    l10n->drop();
    l10n = nullptr;
    EXPECT_EQ(menu->getReferenceCount(), 1);
    EXPECT_EQ(ribbon->getReferenceCount(), 1);
    menu->drop();
    ribbon->drop();
}
