// Time of the file dialog on a folder that holds only sub-folders (5,000 and 50,000 of them),
// with the tree filling the dialog had before (a look-up through the engine's tree for every
// sub-folder, kept here only as the yardstick) measured beside it on the same folders:
//
//   Open/N            a new dialog on the folder: listing, file list and folder tree
//   Relist/N          the open dialog lists the folder again (the tree already holds it)
//   DrawFrame/N       one frame of the open dialog (null driver: the walk over the tree's nodes)
//   PreviousDrawFrame/N   one frame of the engine's own tree view, which the dialog used before,
//                     with the same N nodes below one expanded node (quadratic: each sibling is
//                     found by walking the parent's child list)
//   PreviousFill/N    the earlier tree filling alone, on a bare engine tree: a name is looked
//                     up by walking the node's children with getNextSibling, which walks the
//                     parent's child list in its turn (cubic); measured up to 5,000 only
//
//   bench_filedialog           full run (the folders are made once in /tmp and removed at the end)
//   bench_filedialog --smoke   100 sub-folders only (for ctest); fails if the dialog's list or
//                              tree misses a sub-folder or holds one twice
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <irrlicht.h>
#include "gui/dialogs/CGuiVostrelFileDialog.h"
#include "gui/widgets/CGuiVostrelListBox.h"
#include "helpers/StringHelpers.h"

using vostrel::gui::CGuiVostrelFileDialog;

namespace
{
    bool smoke = false;
    std::string baseFolder;
    std::map<int, std::string> folders;
    int failures = 0;

    std::wstring subFolderName(int i) { return L"folder" + std::to_wstring(i); }

    // A folder with `count` sub-folders, made once per count.
    const std::string& folderWith(int count)
    {
        std::string& folder = folders[count];
        if (folder.empty())
        {
            folder = baseFolder + "/" + std::to_string(count);
            ::mkdir(folder.c_str(), 0700);
            for (int i = 0; i < count; ++i)
                ::mkdir((folder + "/" + vostrel::toNarrowString(subFolderName(i))).c_str(), 0700);
        }
        return folder;
    }

    irr::IrrlichtDevice* makeDevice()
    {
        return irr::createDevice(irr::video::EDT_NULL, irr::core::dimension2du(800, 600), 32, false, false, false,
                                 nullptr);
    }

    CGuiVostrelFileDialog* openDialog(irr::gui::IGUIEnvironment* env, const std::string& folder)
    {
        auto* dialog = new CGuiVostrelFileDialog(env, env->getRootGUIElement(), -1,
                                                 irr::core::rect<irr::s32>(0, 0, 0, 0), nullptr, 2, folder, nullptr);
        dialog->drop();
        return dialog;
    }

    // The node of the open folder, found through the tree from the root.
    irr::gui::IGUITreeViewNode* selectedNode(CGuiVostrelFileDialog* dialog)
    {
        return dialog->getFolderTree()->getSelected();
    }

    // Every sub-folder once in the list and once below the selected tree node.
    void checkListing(CGuiVostrelFileDialog* dialog, int count)
    {
        std::set<std::wstring> listed;
        for (irr::u32 i = 0; i < dialog->getFileList()->getItemCount(); ++i)
            listed.insert(dialog->getFileList()->getListItem(i));
        std::multiset<std::wstring> inTree;
        irr::gui::IGUITreeViewNode* node = selectedNode(dialog);
        const irr::u32 children = node != nullptr ? node->getChildCount() : 0;
        for (irr::gui::IGUITreeViewNode* child = node != nullptr ? node->getFirstChild() : nullptr; child != nullptr;
             child = child->getNextSibling())
            inTree.insert(child->getText());
        for (int i = 0; i < count; ++i)
        {
            if (listed.count(subFolderName(i)) != 1 || inTree.count(subFolderName(i)) != 1)
            {
                std::fprintf(stderr, "sub-folder %d: %zu times in the list, %zu times in the tree\n", i,
                             listed.count(subFolderName(i)), inTree.count(subFolderName(i)));
                ++failures;
                return;
            }
        }
        if (children != static_cast<irr::u32>(count))
        {
            std::fprintf(stderr, "%u tree children for %d sub-folders\n", children, count);
            ++failures;
        }
    }

    void Open(benchmark::State& state)
    {
        const int count = static_cast<int>(state.range(0));
        const std::string& folder = folderWith(count);
        irr::IrrlichtDevice* device = makeDevice();
        irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
        for (auto _ : state)
        {
            CGuiVostrelFileDialog* dialog = openDialog(env, folder);
            state.PauseTiming();
            if (smoke)
                checkListing(dialog, count);
            dialog->remove();
            state.ResumeTiming();
        }
        device->drop();
    }

    void Relist(benchmark::State& state)
    {
        const int count = static_cast<int>(state.range(0));
        const std::string& folder = folderWith(count);
        irr::IrrlichtDevice* device = makeDevice();
        irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
        CGuiVostrelFileDialog* dialog = openDialog(env, folder);
        for (auto _ : state)
            dialog->setCurrentFolder(vostrel::toWideString(folder));
        if (smoke)
            checkListing(dialog, count);
        device->drop();
    }

    void DrawFrame(benchmark::State& state)
    {
        const int count = static_cast<int>(state.range(0));
        irr::IrrlichtDevice* device = makeDevice();
        irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
        openDialog(env, folderWith(count));
        for (auto _ : state)
        {
            device->getVideoDriver()->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
            env->drawAll();
            device->getVideoDriver()->endScene();
        }
        device->drop();
    }

    // One frame of the engine's own tree view (the dialog's tree before) with the sub-folders
    // below one expanded node, as the dialog shows them.
    void PreviousDrawFrame(benchmark::State& state)
    {
        const int count = static_cast<int>(state.range(0));
        irr::IrrlichtDevice* device = makeDevice();
        irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
        irr::gui::IGUITreeView* tree = env->addTreeView(irr::core::rect<irr::s32>(10, 10, 260, 410));
        irr::gui::IGUITreeViewNode* selected = tree->getRoot()->addChildBack(L"/");
        selected->setExpanded(true);
        for (int i = 0; i < count; ++i)
            selected->addChildBack(subFolderName(i).c_str());
        for (auto _ : state)
        {
            device->getVideoDriver()->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
            env->drawAll();
            device->getVideoDriver()->endScene();
        }
        device->drop();
    }

    // The tree filling as the dialog did it before, on the same names.
    void PreviousFill(benchmark::State& state)
    {
        const int count = static_cast<int>(state.range(0));
        std::vector<std::wstring> names;
        for (int i = 0; i < count; ++i)
            names.push_back(subFolderName(i));
        irr::IrrlichtDevice* device = makeDevice();
        irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
        for (auto _ : state)
        {
            irr::gui::IGUITreeView* tree = env->addTreeView(irr::core::rect<irr::s32>(0, 0, 200, 400));
            irr::gui::IGUITreeViewNode* selected = tree->getRoot()->addChildBack(L"/");
            for (const std::wstring& name : names)
            {
                irr::gui::IGUITreeViewNode* child = selected->getFirstChild();
                while (child != nullptr && name != child->getText())
                    child = child->getNextSibling();
                if (child == nullptr)
                    selected->addChildBack(name.c_str(), 0, -1, -1, 0, 0);
            }
            state.PauseTiming();
            if (selected->getChildCount() != static_cast<irr::u32>(count))
                ++failures;
            tree->remove();
            state.ResumeTiming();
        }
        device->drop();
    }
}

int main(int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--smoke") == 0)
            smoke = true;
        else
            args.push_back(argv[i]);
    }
    char pattern[] = "/tmp/drozzle_bench_filedialog_XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        return 1;
    baseFolder = pattern;

    const std::vector<int> sizes = smoke ? std::vector<int>{100} : std::vector<int>{5000, 50000};
    const std::vector<int> previousSizes = smoke ? std::vector<int>{100} : std::vector<int>{1000, 2500, 5000};
    for (int n : sizes)
    {
        benchmark::RegisterBenchmark("Open", Open)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Relist", Relist)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("DrawFrame", DrawFrame)->Arg(n)->Unit(benchmark::kMillisecond);
    }
    for (int n : previousSizes)
        benchmark::RegisterBenchmark("PreviousFill", PreviousFill)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    for (int n : sizes)
        benchmark::RegisterBenchmark("PreviousDrawFrame", PreviousDrawFrame)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(n > 5000 ? 1 : 10);

    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    std::system(("rm -rf '" + baseFolder + "'").c_str());
    if (failures != 0)
        std::fprintf(stderr, "%d listing faults\n", failures);
    return failures == 0 ? 0 : 1;
}
