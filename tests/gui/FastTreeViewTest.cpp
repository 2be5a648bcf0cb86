#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <irrlicht.h>
#include "gui/widgets/CGUIFastTreeView.h"

namespace
{
    typedef std::vector<std::wstring> Names;

    // The children's texts, walked forwards with getNextSibling and backwards with getPrevSibling.
    Names forwards(irr::gui::IGUITreeViewNode* parent)
    {
        Names names;
        for (irr::gui::IGUITreeViewNode* n = parent->getFirstChild(); n != nullptr; n = n->getNextSibling())
            names.push_back(n->getText());
        return names;
    }
    Names backwards(irr::gui::IGUITreeViewNode* parent)
    {
        Names names;
        for (irr::gui::IGUITreeViewNode* n = parent->getLastChild(); n != nullptr; n = n->getPrevSibling())
            names.insert(names.begin(), n->getText());
        return names;
    }
    // The visible nodes in drawing order (the walk the view draws and hit-tests with).
    Names visible(irr::gui::IGUITreeView* tree)
    {
        Names names;
        for (irr::gui::IGUITreeViewNode* n = tree->getRoot()->getFirstChild(); n != nullptr; n = n->getNextVisible())
            names.push_back(n->getText());
        return names;
    }

    // Every way of adding, moving and deleting children, on the engine's tree view and on ours.
    void edit(irr::gui::IGUITreeView* tree)
    {
        irr::gui::IGUITreeViewNode* root = tree->getRoot();
        irr::gui::IGUITreeViewNode* b = root->addChildBack(L"b");
        irr::gui::IGUITreeViewNode* a = root->addChildFront(L"a");
        irr::gui::IGUITreeViewNode* d = root->addChildBack(L"d");
        root->insertChildAfter(b, L"c");
        root->insertChildBefore(a, L"first");
        root->insertChildAfter(d, L"last");
        b->addChildBack(L"b1");
        b->addChildBack(L"b2")->addChildBack(L"b2x");
        b->setExpanded(true);
        root->moveChildUp(d); // a b d c (after first)
        root->moveChildDown(a); // first b a d c last
        root->moveChildUp(root->getFirstChild()); // nothing: already first
        root->moveChildDown(root->getLastChild()); // nothing: already last
        irr::gui::IGUITreeViewNode* gone = root->insertChildBefore(d, L"gone");
        root->deleteChild(gone);
        root->addChildBack(L"end");
    }
}

// The tree view that finds siblings at once keeps the engine's order for every edit: forwards,
// backwards and in the visible walk.
TEST(FastTreeView, KeepsTheEnginesOrderForEveryEdit)
{
    irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_NULL);
    ASSERT_NE(device, nullptr);
    irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
    irr::gui::IGUITreeView* engine = env->addTreeView(irr::core::rect<irr::s32>(0, 0, 100, 100));
    auto* fast = new irr::gui::CGUIFastTreeView(env, env->getRootGUIElement(), -1,
                                                irr::core::rect<irr::s32>(0, 0, 100, 100), true, true, true, false);
    edit(engine);
    edit(fast);
    const Names expected{L"first", L"b", L"a", L"d", L"c", L"last", L"end"};
    EXPECT_EQ(forwards(engine->getRoot()), expected);
    EXPECT_EQ(forwards(fast->getRoot()), expected);
    EXPECT_EQ(backwards(fast->getRoot()), expected);
    EXPECT_EQ(visible(fast), visible(engine));
    EXPECT_EQ(visible(fast), (Names{L"first", L"b", L"b1", L"b2", L"a", L"d", L"c", L"last", L"end"}));
    EXPECT_EQ(fast->getRoot()->getChildCount(), 7u);
    fast->drop();
    device->drop();
}
