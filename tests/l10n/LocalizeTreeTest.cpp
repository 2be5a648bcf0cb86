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
            L10n = new CL10n(Env, L"English");
            L10n->addLanguage(
                L"German",
                writeLanguage(
                    "german.txt",
                    L"\"Start\":\"Starten\"\n\"Quit\":\"Beenden\"\n\"Name\":\"Vorname\"\n\"Game\":\"Spiel\"\n"));
            const rect<irr::s32> r(0, 0, 100, 20);
            Button = Env->addButton(r, nullptr, 1, L"Start");
            Branch = Env->addStaticText(L"Quit", r, false, true, nullptr, 2);
            Leaf = Env->addStaticText(L"Start", r, false, true, Branch, 3);
            Edit = Env->addEditBox(L"Start", r, true, nullptr, 4);
            Combo = Env->addComboBox(r, nullptr, 5);
            Combo->addItem(L"Start", 7);
            Combo->addItem(L"Quit", 9);
            Combo->setSelected(1);
            List = Env->addListBox(rect<irr::s32>(0, 0, 100, 100), nullptr, 6);
            List->addItem(L"Quit");
            List->addItem(L"Unknown");
            List->setSelected(1);
            EmptyList = Env->addListBox(rect<irr::s32>(0, 0, 100, 100), nullptr, 7);
            Table = Env->addTable(rect<irr::s32>(0, 0, 200, 100), nullptr, 8);
            Table->addColumn(L"Name");
            Table->addColumn(L"Game");
            Table->addRow(0);
            Table->setCellText(0, 0, L"Start");
            Table->setCellText(0, 1, L"Quit");
            Tree = Env->addTreeView(rect<irr::s32>(0, 0, 100, 100), nullptr, 9);
            irr::gui::IGUITreeViewNode* node = Tree->getRoot()->addChildBack(L"Start");
            node->addChildBack(L"Quit");
            Tree->getRoot()->addChildBack(L"Game");
        }
        void TearDown() override
        {
            if (L10n)
                L10n->drop();
            L10nFixture::TearDown();
        }

        std::vector<std::wstring> treeTexts() const
        {
            std::vector<std::wstring> texts;
            walk(Tree->getRoot(), texts);
            return texts;
        }
        static void walk(irr::gui::IGUITreeViewNode* node, std::vector<std::wstring>& texts)
        {
            texts.push_back(node->getText());
            for (irr::gui::IGUITreeViewNode* child = node->getFirstChild(); child; child = child->getNextSibling())
                walk(child, texts);
        }

        CL10n* L10n = nullptr;
        irr::gui::IGUIButton* Button = nullptr;
        irr::gui::IGUIStaticText* Branch = nullptr;
        irr::gui::IGUIStaticText* Leaf = nullptr;
        irr::gui::IGUIEditBox* Edit = nullptr;
        irr::gui::IGUIComboBox* Combo = nullptr;
        irr::gui::IGUIListBox* List = nullptr;
        irr::gui::IGUIListBox* EmptyList = nullptr;
        irr::gui::IGUITable* Table = nullptr;
        irr::gui::IGUITreeView* Tree = nullptr;
    };
}

TEST_F(LocalizeTreeTest, IntoGermanAndBack)
{
    irr::gui::IGUIElement* root = Env->getRootGUIElement();
    L10n->excludeElement(Branch);
    L10n->setLanguage(L"German");
    L10n->localizeElement(root, true);

    EXPECT_STREQ(Button->getText(), L"Starten");
    EXPECT_STREQ(Branch->getText(), L"Quit") << "excluded for this pass";
    EXPECT_STREQ(Leaf->getText(), L"Starten") << "children of an excluded element are translated";
    EXPECT_STREQ(Edit->getText(), L"Start") << "edit boxes are skipped";
    ASSERT_EQ(Combo->getItemCount(), 2u);
    EXPECT_STREQ(Combo->getItem(0), L"Starten");
    EXPECT_EQ(Combo->getItemData(0), 7u);
    EXPECT_STREQ(Combo->getItem(1), L"Beenden");
    EXPECT_EQ(Combo->getItemData(1), 9u);
    EXPECT_EQ(Combo->getSelected(), 1);
    ASSERT_EQ(List->getItemCount(), 2u);
    EXPECT_STREQ(List->getListItem(0), L"Beenden");
    EXPECT_STREQ(List->getListItem(1), L"Unknown");
    EXPECT_EQ(List->getSelected(), 1) << "the selection survives the attribute round trip";
    EXPECT_EQ(EmptyList->getItemCount(), 0u);
    ASSERT_EQ(Table->getColumnCount(), 2);
    ASSERT_EQ(Table->getRowCount(), 1u);
    EXPECT_STREQ(Table->getCellText(0, 0), L"Start") << "cells are not translated";
    EXPECT_STREQ(Table->getCellText(0, 1), L"Quit");
    EXPECT_EQ(treeTexts(), (std::vector<std::wstring>{L"", L"Starten", L"Beenden", L"Spiel"}));

    // The exclusion ended with the pass over the root.
    L10n->localizeElement(root, true);
    EXPECT_STREQ(Branch->getText(), L"Beenden");

    // A text typed into the edit box in German is restored like every caption.
    Edit->setText(L"Beenden");
    L10n->setLanguage(L"English");
    EXPECT_STREQ(Button->getText(), L"Start");
    EXPECT_STREQ(Branch->getText(), L"Quit");
    EXPECT_STREQ(Leaf->getText(), L"Start");
    EXPECT_STREQ(Edit->getText(), L"Quit");
    EXPECT_STREQ(Combo->getItem(0), L"Start");
    EXPECT_STREQ(Combo->getItem(1), L"Quit");
    EXPECT_EQ(Combo->getSelected(), 1);
    EXPECT_STREQ(List->getListItem(0), L"Quit");
    EXPECT_EQ(List->getSelected(), 1);
    EXPECT_EQ(treeTexts(), (std::vector<std::wstring>{L"", L"Start", L"Quit", L"Game"}));
    L10n->localizeElement(root, true);
    EXPECT_STREQ(Button->getText(), L"Start");

    // And back into German once more: the switch is repeatable.
    L10n->setLanguage(L"German");
    L10n->localizeElement(root, true);
    EXPECT_STREQ(Button->getText(), L"Starten");
    EXPECT_STREQ(Combo->getItem(1), L"Beenden");
}

TEST_F(LocalizeTreeTest, TableColumnTitlesAreTranslated)
{
    // Column titles are only reachable through the table's attributes (ASCII titles here: the
    // engine's table reads them back as 8-bit text).
    L10n->setLanguage(L"German");
    L10n->localizeElement(Table, false);
    irr::io::IAttributes* attributes = Env->getFileSystem()->createEmptyAttributes(Env->getVideoDriver());
    Table->serializeAttributes(attributes);
    EXPECT_EQ(std::wstring(attributes->getAttributeAsStringW("Column0name").c_str()), L"Vorname");
    EXPECT_EQ(std::wstring(attributes->getAttributeAsStringW("Column1name").c_str()), L"Spiel");
    attributes->drop();
    L10n->restoreElement(Table);
    attributes = Env->getFileSystem()->createEmptyAttributes(Env->getVideoDriver());
    Table->serializeAttributes(attributes);
    EXPECT_EQ(std::wstring(attributes->getAttributeAsStringW("Column0name").c_str()), L"Name");
    attributes->drop();
}

TEST_F(LocalizeTreeTest, SkippedTypesAndTheFirstRoot)
{
    // The first element localised stays the root: only a pass over it ends an exclusion.
    L10n->setLanguage(L"German");
    L10n->localizeElement(Button, false);
    EXPECT_STREQ(Button->getText(), L"Starten");
    L10n->excludeElement(Branch);
    L10n->localizeElement(Branch, true);
    L10n->localizeElement(Branch, true);
    EXPECT_STREQ(Branch->getText(), L"Quit");
    EXPECT_STREQ(Leaf->getText(), L"Starten");
    L10n->localizeElement(Button, false);
    L10n->localizeElement(Branch, true);
    EXPECT_STREQ(Branch->getText(), L"Beenden");

    // A skipped type keeps its caption and gets no custom localizer either; adding it twice
    // changes nothing.
    L10n->excludeElementType(irr::gui::EGUIET_COMBO_BOX);
    L10n->excludeElementType(irr::gui::EGUIET_COMBO_BOX);
    L10n->localizeElement(Env->getRootGUIElement(), true);
    EXPECT_STREQ(Combo->getItem(0), L"Start");
    EXPECT_STREQ(List->getListItem(0), L"Beenden");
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
            ++Calls;
            return true;
        }
        bool restoreElement(irr::gui::IGUIElement*) override { return false; }
        int Calls = 0;
    };
}

TEST_F(LocalizeTreeTest, ACustomLocalizerMayChangeTheTreeDuringTheWalk)
{
    CRemovingLocalizer* custom = new CRemovingLocalizer(L10n, Env);
    L10n->setCustomLocalizer(irr::gui::EGUIET_STATIC_TEXT, custom);
    custom->drop();
    irr::gui::IGUIElement* root = Env->getRootGUIElement();
    const std::size_t before = root->getChildren().size();
    L10n->localizeElement(root, true);
    EXPECT_EQ(custom->Calls, 2) << "the branch and, below it, the leaf";
    EXPECT_EQ(root->getChildren().size(), before - 1);
    EXPECT_STREQ(Button->getText(), L"Start");
}

namespace
{
    // Records which elements it was called for, in one log shared by several localizers.
    class CRecordingLocalizer : public vostrel::l10n::ICustomLocalizer
    {
    public:
        CRecordingLocalizer(char tag, std::vector<std::pair<char, irr::gui::IGUIElement*>>& calls)
            : ICustomLocalizer(nullptr, nullptr), Tag(tag), Calls(calls)
        {}
        bool localizeElement(irr::gui::IGUIElement* element) override
        {
            Calls.emplace_back(static_cast<char>(Tag - 32), element);
            return true;
        }
        bool restoreElement(irr::gui::IGUIElement* element) override
        {
            Calls.emplace_back(Tag, element);
            return true;
        }
        char Tag;
        std::vector<std::pair<char, irr::gui::IGUIElement*>>& Calls;
    };
}

TEST_F(LocalizeTreeTest, CustomLocalizersAreCalledByTypeAndAllOnRestore)
{
    std::vector<std::pair<char, irr::gui::IGUIElement*>> calls;
    CRecordingLocalizer* ribbon = new CRecordingLocalizer('r', calls);
    CRecordingLocalizer* menu = new CRecordingLocalizer('m', calls);
    L10n->setCustomLocalizer(30, ribbon);
    L10n->setCustomLocalizer(irr::gui::EGUIET_BUTTON, menu);
    L10n->setCustomLocalizer(irr::gui::EGUIET_EDIT_BOX, menu);
    EXPECT_EQ(menu->getReferenceCount(), 3);
    // Replacing a registration drops the old localizer's reference.
    L10n->setCustomLocalizer(irr::gui::EGUIET_EDIT_BOX, ribbon);
    EXPECT_EQ(menu->getReferenceCount(), 2);
    EXPECT_EQ(ribbon->getReferenceCount(), 3);

    // Localising calls a localizer only for elements of its type; the edit box is skipped.
    L10n->localizeElement(Env->getRootGUIElement(), true);
    // (the combo box and the scroll bars bring buttons of their own).
    bool sawButton = false;
    for (const auto& call : calls)
    {
        EXPECT_EQ(call.first, 'M');
        EXPECT_EQ(call.second->getType(), irr::gui::EGUIET_BUTTON);
        sawButton = sawButton || call.second == Button;
    }
    EXPECT_TRUE(sawButton);

    // Restoring calls each registration for every element, in ascending type order (the button
    // type 0, the edit box 5, then 30), the edit box included.
    calls.clear();
    L10n->restoreElement(Edit);
    EXPECT_EQ(calls, (std::vector<std::pair<char, irr::gui::IGUIElement*>>{{'m', Edit}, {'r', Edit}, {'r', Edit}}));
    calls.clear();
    L10n->restoreElement(Branch);
    EXPECT_EQ(calls.size(), 6u) << "three registrations for the branch and for the leaf";

    // The localizer's destruction drops one reference per registration.
    ribbon->grab();
    menu->grab();
    ribbon->drop();
    menu->drop();
    L10n->drop();
    L10n = nullptr;
    EXPECT_EQ(menu->getReferenceCount(), 1);
    EXPECT_EQ(ribbon->getReferenceCount(), 1);
    menu->drop();
    ribbon->drop();
}
