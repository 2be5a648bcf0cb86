/*
 * Tests the folder path helpers and the file dialog against a real folder tree made fresh for each
 * test under /tmp. The fixture builds dialogs straight on the root, drives them by setting widget
 * state and sending the GUI reports their parts would send, then reads the rows, the path box, the
 * tree, the Select button and the posted results. Modes 0, 1 and 2 are open, save and folder, as
 * the factory test confirms through getMode. TearDown also checks that the working directory is
 * back where SetUp found it, so every test, passing or failing, must leave it unchanged.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <IGUIComboBox.h>
#include <IGUITreeView.h>
#include "DialogFixture.h"
#include "font/CFontManager.h"
#include "gui/tree/CGuiDeletionQueue.h"
#include "gui/factory/CGuiElementFactory.h"
#include "gui/widgets/CGuiVostrelButton.h"
#include "gui/widgets/CGuiVostrelEditBox.h"
#include "gui/dialogs/CGuiVostrelFileDialog.h"
#include "gui/widgets/CGuiVostrelListBox.h"
#include "gui/widgets/CGuiVostrelWindow.h"
#include "helpers/ECustomGuiElementType.h"
#include "helpers/CWorkingDirectoryGuard.h"
#include "helpers/FolderPath.h"
#include "helpers/StringHelpers.h"
#include "l10n/CL10n.h"

using namespace vostrel;
using namespace vostrel::gui;
using irr::core::rect;
// Rows and path pieces are compared as whole lists, so order and duplicates count.
typedef std::vector<std::wstring> Names;

TEST(FolderPath, RootsAndLevels)
{
    // A root's tree text keeps "/" as it is and gives a bare drive letter its colon.
    EXPECT_EQ(rootNodeText(L"/"), L"/");
    EXPECT_EQ(rootNodeText(L"D"), L"D:");
    struct SUp
    {
        const wchar_t* from;
        const wchar_t* to;
    };
    // parentFolder never goes above a root: "/" and "D:/" map to themselves, "/home" goes to "/"
    // rather than to an empty string, and a name with no slash comes back unchanged.
    for (const SUp& c : {SUp{L"/home/u", L"/home"}, SUp{L"/home", L"/"}, SUp{L"/", L"/"}, SUp{L"D:/Users", L"D:/"},
                         SUp{L"D:/Users/Docs", L"D:/Users"}, SUp{L"D:/", L"D:/"}, SUp{L"plain", L"plain"}})
        EXPECT_EQ(parentFolder(c.from), c.to) << std::string(c.from, c.from + std::wcslen(c.from));
    // A slash is added only when the folder does not already end in one, so "/" plus "home" gives
    // "/home", not "//home".
    EXPECT_EQ(appendFolderName(L"/", L"home"), L"/home");
    EXPECT_EQ(appendFolderName(L"/home", L"u"), L"/home/u");
    EXPECT_EQ(appendFolderName(L"D:/", L"Users"), L"D:/Users");
    // The first piece is always the root ("/" or "D:"); repeated and trailing slashes give no
    // empty pieces, and an empty path gives no pieces at all.
    EXPECT_EQ(folderTreePieces(L"/home/u"), (Names{L"/", L"home", L"u"}));
    EXPECT_EQ(folderTreePieces(L"/"), (Names{L"/"}));
    EXPECT_EQ(folderTreePieces(L"//home//u/"), (Names{L"/", L"home", L"u"}));
    EXPECT_EQ(folderTreePieces(L"D:/Users"), (Names{L"D:", L"Users"}));
    EXPECT_EQ(folderTreePieces(L""), Names{});
    // The inverse of folderTreePieces: a lone drive piece gets its slash back, "D:" becoming
    // "D:/", while no pieces give an empty string.
    EXPECT_EQ(folderFromTreePieces({L"/", L"home"}), L"/home");
    EXPECT_EQ(folderFromTreePieces({L"/"}), L"/");
    EXPECT_EQ(folderFromTreePieces({L"D:"}), L"D:/");
    EXPECT_EQ(folderFromTreePieces({L"D:", L"Users"}), L"D:/Users");
    EXPECT_EQ(folderFromTreePieces({}), L"");
    // entryName keeps what follows the last slash, or the whole string when there is none.
    EXPECT_EQ(entryName("/bin"), "bin");
    EXPECT_EQ(entryName("/.."), "..");
    EXPECT_EQ(entryName("/tmp/x/a.png"), "a.png");
    EXPECT_EQ(entryName("name"), "name");
}

class FileDialogTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // mkdtemp replaces the six X's in place, so pattern holds the new folder's name
        // afterwards; a null return stops SetUp here.
        char pattern[] = "/tmp/drozzle_filedialog_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // The listings expected below depend on exactly this tree: ".png" is a name that is only
        // an extension, "c.PNG" differs from the filter only in case, and sub/deeper gives two
        // levels to move through.
        for (const char* f : {"a.png", "b.jpg", "c.PNG", ".png", "sub/inner.png", "sub/deeper/x.txt"})
            touch(f);
        // Read after the files are made, so any change of directory made by a dialog later shows
        // up in TearDown.
        startCwd = device->getFileSystem()->getWorkingDirectory();
    }
    void TearDown() override
    {
        EXPECT_EQ(device->getFileSystem()->getWorkingDirectory(), startCwd) << "the working directory was restored";
        // Removes the whole temporary tree, including the files a test added with touch.
        std::system(("rm -rf '" + folder + "'").c_str());
        DialogFixture::TearDown();
    }
    void touch(const std::string& relative)
    {
        // The search for slashes starts one past the slash that joins folder and relative, so only
        // the folders inside relative are made: "sub/deeper/x.txt" makes folder/sub, then
        // folder/sub/deeper.
        const std::string path = folder + "/" + relative;
        for (std::size_t slash = path.find('/', folder.size() + 1); slash != std::string::npos;
             slash = path.find('/', slash + 1))
            ::mkdir(path.substr(0, slash).c_str(), 0700);
        // The unnamed stream is closed at the end of the statement, so the one-byte file exists
        // before touch returns.
        std::ofstream(path) << "x";
    }
    CGuiVostrelFileDialog* make(irr::s32 mode, const std::string& start, const Names* extensions = nullptr)
    {
        // The dialog lists its starting folder while it is constructed, before any extensions are
        // set.
        auto* d = new CGuiVostrelFileDialog(env, root, -1, rect<irr::s32>(0, 0, 0, 0), nullptr, mode, start, nullptr);
        // Drops the creation reference, so the root alone holds the dialog and d->remove() frees
        // it.
        d->drop();
        if (extensions != nullptr)
            d->setFileExtensions(*extensions);
        return d;
    }
    static Names listed(CGuiVostrelFileDialog* d)
    {
        Names names;
        // Rows are read in list order as their shown text.
        for (irr::u32 i = 0; i < d->getFileList()->getItemCount(); ++i)
            names.push_back(d->getFileList()->getListItem(i));
        return names;
    }
    // Selects the entry and sends the double-click report of the list.
    void doubleClick(CGuiVostrelFileDialog* d, const std::wstring& name)
    {
        const Names names = listed(d);
        auto it = std::find(names.begin(), names.end(), name);
        // ASSERT inside a void helper only leaves the helper, so the test goes on after a missing
        // row, with the failure recorded.
        ASSERT_NE(it, names.end()) << "no entry " << toNarrowString(name);
        d->getFileList()->setSelected(static_cast<irr::s32>(it - names.begin()));
        // The list's report of a second click on the selected row, which the dialog treats as
        // entering that row.
        send(d, d->getFileList(), irr::gui::EGET_LISTBOX_SELECTED_AGAIN);
    }
    void typeName(CGuiVostrelFileDialog* d, const std::wstring& name)
    {
        // setText alone sends no report, so without the EDITBOX_CHANGED below the dialog would not
        // re-check its Select button.
        d->getNameBox()->setText(name.c_str());
        send(d, d->getNameBox(), irr::gui::EGET_EDITBOX_CHANGED);
    }
    std::wstring wide(const std::string& relative = "") const
    {
        // The folder or a path below it, in the wide form that getDirectoryNameW, getFileName and
        // the path box give.
        return toWideString(relative.empty() ? folder : folder + "/" + relative);
    }

    std::string folder;
    irr::io::path startCwd;
};

TEST_F(FileDialogTest, ListingByModeAndFilter)
{
    const Names known{L".png", L".jpg"};
    struct SCase
    {
        const char* what;
        irr::s32 mode;
        // -3 is the remaining case: extensions are set, then no entry is selected (index -1).
        int filter; // -1: no setFileExtensions; -2: empty extension list; else the entry to select
        Names expected;
    };
    // Rows come as "..", then folders, then files, each group in byte order, so ".png" sorts
    // before "a.png" and "c.PNG" after "b.jpg". Entry 0 keeps only files whose extension matches a
    // known one exactly, dropping ".png" and "c.PNG"; with no selection or an empty list, every
    // file shows. Folders show under any filter, and mode 2 shows only folders.
    const SCase cases[] = {
        {"open, every type (entry 0 '##')", 0, 0, {L"..", L"sub", L"a.png", L"b.jpg"}},
        {"open, .png only", 0, 1, {L"..", L"sub", L"a.png"}},
        {"open, nothing selected", 0, -3, {L"..", L"sub", L".png", L"a.png", L"b.jpg", L"c.PNG"}},
        {"open, empty type box", 0, -2, {L"..", L"sub", L".png", L"a.png", L"b.jpg", L"c.PNG"}},
        {"save, .jpg", 1, 2, {L"..", L"sub", L"b.jpg"}},
        {"folders only", 2, -1, {L"..", L"sub"}},
    };
    for (const SCase& c : cases)
    {
        CGuiVostrelFileDialog* d = make(c.mode, folder);
        if (c.filter == -2)
            d->setFileExtensions({});
        else if (c.filter != -1)
            d->setFileExtensions(known);
        if (c.filter >= 0)
        {
            // Entry 1 is ".png" and entry 2 ".jpg", since the entries after 0 follow the order of
            // known.
            d->getTypeBox()->setSelected(c.filter);
            send(d, d->getTypeBox(), irr::gui::EGET_COMBO_BOX_CHANGED);
        }
        else if (c.filter == -3)
        {
            d->getTypeBox()->setSelected(-1);
            send(d, d->getTypeBox(), irr::gui::EGET_COMBO_BOX_CHANGED);
        }
        EXPECT_EQ(listed(d), c.expected) << c.what;
        // The path box shows the folder whatever the filter.
        EXPECT_STREQ(d->getPathBox()->getText(), wide().c_str());
        // Each case removes its dialog before the next one is made.
        d->remove();
    }
}

// The folder is read from the system once when it is entered: a dialog made with its
// extensions lists it once (it was read twice, 1.1-1.4 s for 50,000 folders against 0.4-0.5 s),
// and a new filter filters what was read. Entering the folder again reads it again.
TEST_F(FileDialogTest, AFolderIsReadOnceWhenItIsEntered)
{
    const Names known{L".png", L".jpg"};
    CGuiVostrelFileDialog* d = make(0, folder, &known);
    // later.png appears only after the dialog has read the folder.
    touch("later.png");
    d->getTypeBox()->setSelected(1);
    send(d, d->getTypeBox(), irr::gui::EGET_COMBO_BOX_CHANGED);
    // The new filter works on what was read when the dialog was made, so later.png is missing even
    // though it matches ".png".
    EXPECT_EQ(listed(d), (Names{L"..", L"sub", L"a.png"}));
    d->setCurrentFolder(wide());
    // Setting the same folder again reads it again and finds later.png.
    EXPECT_EQ(listed(d), (Names{L"..", L"sub", L"a.png", L"later.png"}));
    d->remove();
}

TEST_F(FileDialogTest, TypeBoxHoldsAllKnownTypesThenTheExtensions)
{
    SMarkingLocalizer l10n;
    auto* d = new CGuiVostrelFileDialog(env, root, -1, rect<irr::s32>(0, 0, 0, 0), nullptr, 0, folder, &l10n);
    d->drop();
    d->setFileExtensions({L".png", L".jpg"});
    // Three items: the known-types entry first, then the two extensions.
    ASSERT_EQ(d->getTypeBox()->getItemCount(), 3u);
    EXPECT_STREQ(d->getTypeBox()->getItem(0), L"[All known types]");
    EXPECT_STREQ(d->getTypeBox()->getItem(2), L".jpg");
    EXPECT_EQ(d->getTypeBox()->getSelected(), 0);
    // The dialog made with this localizer shows its translated texts in brackets; the save dialog
    // below, made with none, shows its title plain.
    EXPECT_STREQ(d->getWindow()->getText(), L"[Open File]");
    EXPECT_EQ(d->getType(), toEngineType(ECGET_FILE_DIALOG));
    EXPECT_STREQ(d->getTypeName(), "VostrelFileDialog");
    CGuiVostrelFileDialog* save = make(1, folder);
    EXPECT_STREQ(save->getWindow()->getText(), L"Save File as");
    CGuiVostrelFileDialog* folderDialog = make(2, folder);
    // A folder dialog has no type box at all.
    EXPECT_EQ(folderDialog->getTypeBox(), nullptr);
    // With an empty name box, Select is on in folder mode, which chooses the current folder, and
    // off in save mode.
    EXPECT_TRUE(folderDialog->getSelectButton()->isEnabled());
    EXPECT_FALSE(save->getSelectButton()->isEnabled());
    folderDialog->setFileExtensions({L".png"}); // no type box: the list is kept, the listing runs
    // Setting extensions without a type box still lists, and the listing stays folders only.
    EXPECT_EQ(listed(folderDialog), (Names{L"..", L"sub"}));
}

TEST_F(FileDialogTest, NavigationUpDownAndByTree)
{
    CGuiVostrelFileDialog* d = make(0, folder + "/sub/deeper");
    // ".." from sub/deeper goes up one level, and both the wide and the narrow directory follow
    // it.
    doubleClick(d, L"..");
    EXPECT_STREQ(d->getDirectoryNameW(), wide("sub").c_str());
    EXPECT_EQ(d->getDirectoryName(), irr::io::path((folder + "/sub").c_str()));
    doubleClick(d, L"deeper");
    EXPECT_STREQ(d->getDirectoryNameW(), wide("sub/deeper").c_str());
    // Only the current folder's entries are listed, so "deeper" shows its one file and no files
    // from sub.
    EXPECT_EQ(listed(d), (Names{L"..", L"x.txt"}));

    // Select with a folder name moves into it without posting; the result folder stays.
    d->setCurrentFolder(wide());
    typeName(d, L"sub");
    recorder.events.clear();
    // "sub" is a folder, so Select enters it instead of posting. The narrow directory stays as
    // setCurrentFolder left it, since it follows setCurrentFolder and double-clicks but not Select
    // or the tree.
    send(d, d->getSelectButton(), irr::gui::EGET_BUTTON_CLICKED);
    EXPECT_TRUE(recorder.results().empty());
    EXPECT_STREQ(d->getDirectoryNameW(), wide("sub").c_str());
    EXPECT_EQ(d->getDirectoryName(), irr::io::path(folder.c_str()));
    EXPECT_STREQ(d->getNameBox()->getText(), L"");

    // The tree is open along the folder, below the one root "/".
    irr::gui::IGUITreeViewNode* node = d->getFolderTree()->getRoot()->getFirstChild();
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->getText(), L"/");
    EXPECT_EQ(node->getNextSibling(), nullptr) << "one root";
    irr::gui::IGUITreeViewNode* selected = d->getFolderTree()->getSelected();
    ASSERT_NE(selected, nullptr);
    EXPECT_STREQ(selected->getText(), L"sub");
    ASSERT_NE(selected->getFirstChild(), nullptr);
    // The folders listed in the current folder become children of its node.
    EXPECT_STREQ(selected->getFirstChild()->getText(), L"deeper");
    d->setCurrentFolder(wide("sub")); // listing again adds no second node
    // Listing sub again finds the "deeper" node already there and adds no second one.
    EXPECT_EQ(selected->getFirstChild()->getNextSibling(), nullptr);

    // Selecting the parent node moves there; the name box is emptied, the result folder stays.
    typeName(d, L"deeper");
    // The parent of the sub node is the temp folder's node; the typed "deeper" is dropped when the
    // dialog moves.
    selected->getParent()->setSelected(true);
    send(d, d->getFolderTree(), irr::gui::EGET_TREEVIEW_NODE_SELECT);
    EXPECT_STREQ(d->getDirectoryNameW(), wide().c_str());
    EXPECT_STREQ(d->getNameBox()->getText(), L"");
    // In open mode an empty name turns Select off.
    EXPECT_FALSE(d->getSelectButton()->isEnabled());
    // The tree moved the listing but not the narrow directory, which is still the sub set by
    // setCurrentFolder above.
    EXPECT_EQ(d->getDirectoryName(), irr::io::path((folder + "/sub").c_str()));

    // The root node alone is "/".
    node->setSelected(true);
    send(d, d->getFolderTree(), irr::gui::EGET_TREEVIEW_NODE_SELECT);
    // A path of the root piece alone rebuilds to "/", not to an empty string.
    EXPECT_STREQ(d->getDirectoryNameW(), L"/");
}

TEST_F(FileDialogTest, TheRootListsBareNamesAndDotDotStaysAtTheRoot)
{
    // Mode 2 at "/", so the rows are the root's folders.
    CGuiVostrelFileDialog* d = make(2, "/");
    const Names names = listed(d);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], L"..");
    // tmp is there because the fixture's folder lies under /tmp.
    EXPECT_NE(std::find(names.begin(), names.end(), L"tmp"), names.end());
    for (const std::wstring& n : names)
        EXPECT_EQ(n.find(L'/'), std::wstring::npos) << toNarrowString(n);
    // ".." is listed even at the root, where it leads back to "/".
    doubleClick(d, L"..");
    EXPECT_STREQ(d->getDirectoryNameW(), L"/");
    doubleClick(d, L"tmp");
    EXPECT_STREQ(d->getDirectoryNameW(), L"/tmp");
    doubleClick(d, L"..");
    EXPECT_STREQ(d->getDirectoryNameW(), L"/") << "up from a first level gives the root, not an empty folder";
    EXPECT_FALSE(listed(d).empty());
}

TEST_F(FileDialogTest, AFolderThatCannotBeEnteredListsEmpty)
{
    CGuiVostrelFileDialog* d = make(0, folder);
    ASSERT_TRUE(device->getFileSystem()->existFile((folder + "/a.png").c_str()));
    // The path exists but is a file, so it cannot be listed as a folder.
    d->setCurrentFolder(wide("a.png")); // exists, but is a file
    // Empty means no ".." row either.
    EXPECT_TRUE(listed(d).empty());
    EXPECT_TRUE(d->getFolderNames().empty());
    // The path box still shows the path that was asked for.
    EXPECT_STREQ(d->getPathBox()->getText(), wide("a.png").c_str());
    d->setCurrentFolder(wide("missing"));
    EXPECT_TRUE(listed(d).empty());
}

TEST_F(FileDialogTest, WorkingDirectoryGuardRestoresAfterSuccessAndFailure)
{
    irr::io::IFileSystem* fs = device->getFileSystem();
    {
        // The guard remembers the current directory and puts it back when it goes out of scope.
        CWorkingDirectoryGuard guard(fs);
        EXPECT_TRUE(guard.changeTo((folder + "/sub").c_str()));
        EXPECT_EQ(fs->getWorkingDirectory(), irr::io::path((folder + "/sub").c_str()));
    }
    EXPECT_EQ(fs->getWorkingDirectory(), startCwd);
    {
        CWorkingDirectoryGuard guard(fs);
        // changeTo fails on a file and leaves the directory as it was; the guard's restore
        // afterwards is checked too.
        EXPECT_FALSE(guard.changeTo((folder + "/a.png").c_str()));
    }
    EXPECT_EQ(fs->getWorkingDirectory(), startCwd);
}

TEST_F(FileDialogTest, SelectEnableRules)
{
    struct SCase
    {
        irr::s32 mode;
        const wchar_t* name;
        bool enabled;
    };
    // Open needs an existing file or folder, save takes any non-empty name, folder mode needs an
    // existing folder; an empty name turns Select off in all three.
    const SCase cases[] = {
        {0, L"a.png", true}, {0, L"sub", true}, {0, L"new.png", false}, {0, L"", false},      {1, L"new.png", true},
        {1, L"sub", true},   {1, L"", false},   {2, L"sub", true},      {2, L"a.png", false}, {2, L"", false},
    };
    for (const SCase& c : cases)
    {
        CGuiVostrelFileDialog* d = make(c.mode, folder);
        typeName(d, c.name);
        EXPECT_EQ(d->getSelectButton()->isEnabled(), c.enabled) << c.mode << " " << toNarrowString(c.name);
        d->remove();
    }
    // Choosing in the list fills the name box.
    CGuiVostrelFileDialog* d = make(0, folder);
    // Choosing a row copies its text into the name box; that text names an existing entry, so
    // Select comes on.
    d->getFileList()->setSelected(2);
    send(d, d->getFileList(), irr::gui::EGET_LISTBOX_CHANGED);
    EXPECT_STREQ(d->getNameBox()->getText(), listed(d)[2].c_str());
    EXPECT_TRUE(d->getSelectButton()->isEnabled());
}

TEST_F(FileDialogTest, ResultsByMode)
{
    struct SCase
    {
        irr::s32 mode;
        const wchar_t* name;
        bool posted;
        const char* file; // relative, or null for an empty chosen file
    };
    const SCase cases[] = {
        {0, L"a.png", true, "a.png"},
        {0, L"unknown.png", false, nullptr},
        {1, L"new.png", true, "new.png"},
        {2, L"", true, nullptr},
    };
    for (const SCase& c : cases)
    {
        // Each case runs twice: once with the dialog's own receiver, once without, in which case
        // the results go to the fixture's recorder.
        for (bool withReceiver : {false, true})
        {
            CGuiVostrelFileDialog* d = make(c.mode, folder);
            SEventRecorder own;
            if (withReceiver)
                d->setEventReceiver(&own);
            d->getNameBox()->setText(c.name);
            recorder.events.clear();
            // The Select click is reported as handled whether or not a result is posted.
            EXPECT_TRUE(send(d, d->getSelectButton(), irr::gui::EGET_BUTTON_CLICKED));
            SEventRecorder& got = withReceiver ? own : recorder;
            if (!c.posted)
            {
                // An open dialog with a name that does not exist posts nothing.
                EXPECT_TRUE(got.results().empty());
                d->remove();
                continue;
            }
            ASSERT_EQ(got.results().size(), 1u) << c.mode;
            EXPECT_EQ(got.results()[0].type, irr::gui::EGET_FILE_SELECTED);
            EXPECT_EQ(got.results()[0].caller, d);
            // Both the caller and the element of the posted event are the dialog itself.
            EXPECT_EQ(got.results()[0].element, d);
            if (withReceiver)
            {
                EXPECT_TRUE(recorder.results().empty());
            }
            // In folder mode the empty name gives an empty file name, while the directory below is
            // still the folder.
            EXPECT_STREQ(d->getFileName(), c.file ? wide(c.file).c_str() : L"");
            EXPECT_EQ(d->getFileNameP(), irr::io::path(c.file ? (folder + "/" + c.file).c_str() : ""));
            EXPECT_EQ(d->getDirectoryName(), irr::io::path(folder.c_str()));
            // Posting a result does not remove the dialog.
            EXPECT_EQ(d->getParent(), root) << "the dialog stays until its receiver removes it";
            // Only the recorder is cleared, so the own receiver still holds the Select result: 2
            // results with it, 1 without.
            recorder.events.clear();
            send(d, d->getCancelButton(), irr::gui::EGET_BUTTON_CLICKED);
            ASSERT_EQ(got.results().size(), withReceiver ? 2u : 1u);
            EXPECT_EQ(got.results().back().type, irr::gui::EGET_FILE_CHOOSE_DIALOG_CANCELLED);
            d->remove();
        }
    }
}

TEST_F(FileDialogTest, FactoryDialogsAndAReceiverRemovingTheDialogInsideItsEvent)
{
    CGuiElementFactory factory(env, nullptr, nullptr);
    for (int mode = 0; mode < 3; ++mode)
    {
        // The factory's mode follows the method called: open 0, save 1, folder 2.
        CGuiVostrelFileDialog* d = mode == 0   ? factory.addFileOpenDialog(nullptr, -1, folder, {L".png"})
                                   : mode == 1 ? factory.addFileSaveDialog(nullptr, -1, folder, {L".png"})
                                               : factory.addFolderDialog(nullptr, -1, folder);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->getMode(), mode);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->getParent(), root);
        // The focus is on the dialog or on one of its parts.
        EXPECT_TRUE(env->getFocus() == d || d->isMyChild(env->getFocus()));
        if (mode != 2)
        {
            // The factory's ".png" filter hides b.jpg in open and save mode.
            EXPECT_EQ(listed(d), (Names{L"..", L"sub", L"a.png"}));
        }
        if (mode != 2)
            typeName(d, L"a.png"); // mode 2 chooses the current folder with an empty name
        std::wstring chosen;
        recorder.events.clear();
        // The receiver reads the choice from the caller and then removes the dialog inside the
        // event; the dialog must bear being removed while it posts.
        recorder.onGuiEvent = [&](const irr::SEvent& e) {
            if (e.GUIEvent.EventType != irr::gui::EGET_FILE_SELECTED)
                return false;
            auto* dialog = static_cast<CGuiVostrelFileDialog*>(e.GUIEvent.Caller);
            chosen = mode == 2 ? toWideString(dialog->getDirectoryName().c_str()) : std::wstring(dialog->getFileName());
            dialog->remove();
            return true;
        };
        const std::size_t before = rootChildren();
        env->drawAll();
        click(d->getSelectButton());
        recorder.onGuiEvent = nullptr;
        EXPECT_EQ(chosen, mode == 2 ? wide() : wide("a.png")) << mode;
        // The receiver's remove took the dialog off the root.
        EXPECT_EQ(rootChildren(), before - 1);
    }
}

// In the real TrueType font, in English and in German: the type box shows its longest item
// whole ("All known types", "Alle bekannten Typen"), and Select and Cancel keep apart.
TEST_F(FileDialogTest, TheTypeBoxShowsItsItemsWholeAndTheButtonsKeepApart)
{
    font::CFontManager fonts(env, nullptr);
    irr::gui::IGUIFont* dejaVu = fonts.getFont("DejaVu Sans|Book", 16);
    ASSERT_NE(dejaVu, nullptr);
    env->getSkin()->setFont(dejaVu);
    for (const wchar_t* language : {L"English", L"German"})
    {
        SCOPED_TRACE(toNarrowString(language));
        l10n::CL10n localizer(env, L"English");
        localizer.addLanguage(L"German", DROZZLE_SOURCE_DIR "/data/l10n/german.txt");
        localizer.setLanguage(language);
        auto* d = new CGuiVostrelFileDialog(env, root, -1, rect<irr::s32>(0, 0, 0, 0), nullptr, 0, folder, &localizer);
        d->drop();
        d->setFileExtensions({L".png", L".xml"});
        irr::gui::IGUIComboBox* types = d->getTypeBox();
        // The combo box's static text child is the field that shows the selected item.
        irr::gui::IGUIElement* field = nullptr;
        for (irr::gui::IGUIElement* child : types->getChildren())
            if (child->getType() == irr::gui::EGUIET_STATIC_TEXT)
                field = child;
        ASSERT_NE(field, nullptr);
        for (irr::u32 i = 0; i < types->getItemCount(); ++i)
            EXPECT_LE(static_cast<irr::s32>(dejaVu->getDimension(types->getItem(i)).Width),
                      field->getAbsolutePosition().getWidth())
                << toNarrowString(types->getItem(i));
        EXPECT_GT(types->getAbsolutePosition().UpperLeftCorner.X,
                  d->getNameBox()->getAbsolutePosition().LowerRightCorner.X)
            << "the name box made room";
        const rect<irr::s32> select = d->getSelectButton()->getAbsolutePosition();
        const rect<irr::s32> cancel = d->getCancelButton()->getAbsolutePosition();
        // At least 2 pixels lie between Select's right edge and Cancel's left edge.
        EXPECT_GE(cancel.UpperLeftCorner.X - select.LowerRightCorner.X, 2)
            << "Select " << select.UpperLeftCorner.X << "-" << select.LowerRightCorner.X << ", Cancel "
            << cancel.UpperLeftCorner.X << "-" << cancel.LowerRightCorner.X;
        for (CGuiVostrelButton* button : {d->getSelectButton(), d->getCancelButton()})
            EXPECT_LE(static_cast<irr::s32>(dejaVu->getDimension(button->getText()).Width),
                      button->getAbsolutePosition().getWidth() - 4)
                << toNarrowString(button->getText());
        d->remove();
    }
}

// Names from the system are bytes: shown decoded from UTF-8 (a stray byte and a control
// character as U+FFFD, so no row breaks), handed back as the exact bytes.
TEST_F(FileDialogTest, NamesShowDecodedAndComeBackAsTheirBytes)
{
    // One folder whose name is valid UTF-8 and one whose name ends in a byte that is not.
    const std::string umlautFolder = "\xC3\x96rdner";
    const std::string strayFolder = "dir\xFE";
    // A backslash is a character of a name here, not a separator (the engine's list made
    // "back\slash.png" into "slash.png"); the C1 controls from U+0080 on show as U+FFFD.
    for (const std::string& f :
         {std::string("a\nb"), std::string("bad\xFF.txt"), umlautFolder + "/inner.txt", strayFolder + "/stray.txt",
          std::string("back\\slash.png"), std::string("c1\xC2\x80.txt"), std::string("c1end\xC2\x9F.txt")})
        touch(f);
    CGuiVostrelFileDialog* d = make(0, folder);
    const Names shown = listed(d);
    // A backslash is no separator, so no row was cut down to the part after it.
    EXPECT_EQ(std::find(shown.begin(), shown.end(), L"slash.png"), shown.end());
    // Each name shows decoded, with each undecodable byte and each control character as U+FFFD.
    for (const std::wstring& name :
         {std::wstring(L"\u00D6rdner"), std::wstring(L"dir\uFFFD"), std::wstring(L"a\uFFFDb"),
          std::wstring(L"bad\uFFFD.txt"), std::wstring(L"back\\slash.png"), std::wstring(L"c1\uFFFD.txt"),
          std::wstring(L"c1end\uFFFD.txt")})
        EXPECT_NE(std::find(shown.begin(), shown.end(), name), shown.end()) << toNarrowString(name);
    // No shown character is below 0x20, so the newline in "a\nb" cannot break its row.
    for (const std::wstring& name : shown)
        for (wchar_t c : name)
            EXPECT_GE(static_cast<unsigned long>(c), 0x20ul) << "a control character in a row";

    // A file chosen by its row gives its exact path.
    for (const std::string& file : {std::string("a\nb"), std::string("bad\xFF.txt"), std::string("back\\slash.png"),
                                    std::string("c1\xC2\x80.txt")})
    {
        const Names names = listed(d);
        // The row is found by the display form of the bytes; choosing it and pressing Select must
        // give back the original bytes.
        const auto it = std::find(names.begin(), names.end(), fileNameForDisplay(file));
        ASSERT_NE(it, names.end());
        d->getFileList()->setSelected(static_cast<irr::s32>(it - names.begin()));
        send(d, d->getFileList(), irr::gui::EGET_LISTBOX_CHANGED);
        recorder.events.clear();
        send(d, d->getSelectButton(), irr::gui::EGET_BUTTON_CLICKED);
        ASSERT_EQ(recorder.results().size(), 1u);
        // The file's full path matches byte for byte, with no trip through the shown text.
        EXPECT_EQ(std::string(d->getFileNameP().c_str()), folder + "/" + file);
        EXPECT_EQ(std::string(d->getDirectoryName().c_str()), folder);
    }

    // Folders entered by their rows, and by the tree, are the exact bytes.
    for (const std::string& sub : {umlautFolder, strayFolder})
    {
        d->setCurrentFolder(wide());
        // Entered by its shown row, the folder is still named by its exact bytes.
        doubleClick(d, fileNameForDisplay(sub));
        EXPECT_EQ(std::string(d->getDirectoryName().c_str()), folder + "/" + sub);
        // ".." and the one file each folder holds.
        EXPECT_EQ(listed(d).size(), 2u) << "\"..\" and its one file";
        irr::gui::IGUITreeViewNode* node = d->getFolderTree()->getSelected();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(std::wstring(node->getText()), fileNameForDisplay(sub));
        // Going up by the tree and back down to the same node must also keep the exact bytes.
        node->getParent()->setSelected(true);
        send(d, d->getFolderTree(), irr::gui::EGET_TREEVIEW_NODE_SELECT);
        node->setSelected(true);
        send(d, d->getFolderTree(), irr::gui::EGET_TREEVIEW_NODE_SELECT);
        const std::string inner = sub == umlautFolder ? "inner.txt" : "stray.txt";
        typeName(d, toWideString(inner));
        send(d, d->getSelectButton(), irr::gui::EGET_BUTTON_CLICKED);
        // A plain ASCII name typed into the box is joined to the folder's exact bytes.
        EXPECT_EQ(std::string(d->getFileNameP().c_str()), folder + "/" + sub + "/" + inner);
    }
}
