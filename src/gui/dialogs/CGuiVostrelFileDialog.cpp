/*
 * Shows a modal chooser in three modes: 0 opens a file, 1 saves under a name, and 2 picks a
 * folder. The window holds a path box, a folder tree, a file list, a name box, a type combo
 * outside folder mode, and Select and Cancel buttons. Folders are kept as raw bytes for the file
 * system and as display text, and every listed or tree name keeps its bytes beside it so a shown
 * name maps back exactly. Entering a folder marks it unread, and fillFileList reads it, filters
 * and refills the list and tree. Widget events move between folders, and Select and Cancel post
 * the result.
 */
#include "gui/dialogs/CGuiVostrelFileDialog.h"
#include <algorithm>
#include <map>
#include <IFileSystem.h>
#include <IGUIButton.h>
#include <IGUIComboBox.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IGUIStaticText.h>
#include <IGUITreeView.h>
#include "gui/widgets/CGUIFastTreeView.h"
#include "gui/widgets/CGuiVostrelButton.h"
#include "gui/widgets/CGuiVostrelEditBox.h"
#include "gui/widgets/CGuiVostrelListBox.h"
#include "gui/widgets/CGuiVostrelWindow.h"
#include "gui/widgets/getCustomGuiElementTypes.h"
#include "gui/tree/postDialogEvent.h"
#include "helpers/FolderPath.h"
#include "helpers/listFolder.h"
#include "helpers/PlatformHelpers.h"
#include "helpers/StringHelpers.h"
#include "l10n/IL10n.h"
#include "l10n/translateText.h"
#include "gui/tree/measureText.h"
#include "gui/tree/makeScalingSubElement.h"

namespace vostrel
{
    namespace gui
    {
        namespace
        {
            typedef irr::core::rect<irr::s32> Rect;

            // Only a name strictly longer than the suffix matches, so a file named just ".png"
            // does not pass the ".png" filter.
            bool endsWith(const std::wstring& name, const std::wstring& suffix)
            {
                return suffix.size() < name.size() &&
                       name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
            }

            bool contains(const std::vector<std::wstring>& list, const std::wstring& text)
            {
                return std::find(list.begin(), list.end(), text) != list.end();
            }
        }

        CGuiVostrelFileDialog::CGuiVostrelFileDialog(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent,
                                                     irr::s32 id, const irr::core::rect<irr::s32>& rectangle,
                                                     font::IFontManager* fontManager, irr::s32 newMode,
                                                     const std::string& startFolder, l10n::IL10n* l10n)
            : irr::gui::IGUIFileOpenDialog(env, parent, id, rectangle), mode(newMode), localizer(l10n)
        {
            Type = toEngineType(ECGET_FILE_DIALOG);
            fileSystem = env->getFileSystem();

            // The start folder comes from the argument, else the file system's working directory,
            // else it stays empty.
            if (!startFolder.empty())
                currentFolderBytes = startFolder;
            else if (fileSystem != nullptr)
                currentFolderBytes = fileSystem->getWorkingDirectory().c_str();
            currentFolder = fileNameForDisplay(currentFolderBytes);
            // resultFolder is what getDirectoryName reports; unlike currentFolderBytes it moves
            // only through setCurrentFolderBytes and Select.
            resultFolder = currentFolderBytes.c_str();

            // The parent's absolute clipping rectangle is used as this dialog's relative position.
            if (Parent != nullptr)
                setRelativePosition(Parent->getAbsoluteClippingRect());
            updateAbsolutePosition();

            irr::gui::IGUISkin* skin = env->getSkin();
            irr::gui::IGUIFont* font = skin != nullptr ? skin->getFont(irr::gui::EGDF_DEFAULT) : nullptr;
            // h, the height of a sample text, is the layout unit; the nominal window is 35h by
            // 25h, e.g. 560 by 400 for h = 16.
            const irr::s32 h = measureText(font, L"Hello World").Height;
            const irr::s32 W = 35 * h;
            const irr::s32 H = 25 * h;

            std::map<std::string, std::wstring> captions;
            // Any mode other than 0 or 1 gets the folder caption, matching the mode-2 branches
            // elsewhere.
            captions["title"] = mode == 0 ? L"Open File" : mode == 1 ? L"Save File as" : L"Select Folder";
            captions["folder"] = L"Current Folder";
            captions["select"] = L"Select";
            captions["cancel"] = L"Cancel";
            captions["name"] = mode == 2 ? L"Selected Folder" : L"Selected File";
            // Every caption passes through translation before anything uses it.
            for (auto& caption : captions)
                caption.second = l10n::translateText(caption.second, localizer);

            window = adopt(new CGuiVostrelWindow(env, this, -1, Rect(0, 0, 0, 0), fontManager));
            irr::core::dimension2d<irr::s32> area(0, 0);
            if (Parent != nullptr)
                area = Parent->getRelativePosition().getSize();
            // Sized to the whole parent for now; fitAndCenter below settles the final size.
            window->setRelativePosition(Rect(0, 0, area.Width, area.Height));
            window->updateAbsolutePosition();
            // With its close button hidden, the window is left only through Cancel or Select.
            if (window->getCloseButton() != nullptr)
                window->getCloseButton()->setVisible(false);
            window->setText(captions["title"].c_str());

            // 1 folder label, 2 path box
            const irr::s32 folderWidth = measureText(font, captions["folder"]).Width;
            // The folder label is 1.1 times its text width, between y 4h/3 and 8h/3; the path box
            // fills from its right edge to half h from the right.
            const Rect folderRect(h / 2, 4 * h / 3, h / 2 + folderWidth * 11 / 10, 8 * h / 3);
            irr::gui::IGUIStaticText* folderLabel =
                env->addStaticText(captions["folder"].c_str(), folderRect, false, true, window.get(), -1, false);
            folderLabel->setTextAlignment(irr::gui::EGUIA_CENTER, irr::gui::EGUIA_CENTER);
            pathBox = adopt(new CGuiVostrelEditBox(env, window.get(), -1,
                                                   Rect(folderRect.LowerRightCorner.X, 4 * h / 3, W - h / 2, 8 * h / 3),
                                                   fontManager));
            pathBox->updateAbsolutePosition();

            // 3 folder tree, 4 file list
            const Rect treeRect(folderRect.UpperLeftCorner.X, folderRect.LowerRightCorner.Y + h / 2, W / 3, H - 6 * h);
            // The tree view whose nodes find their siblings at once: a folder may hold 50,000
            // sub-folders. Made as the environment's addTreeView makes its own.
            folderTree =
                adopt(new irr::gui::CGUIFastTreeView(env, window.get(), -1, treeRect, true, true, true, false));
            folderTree->setIconFont(env->getBuiltInFont());
            fileList =
                adopt(new CGuiVostrelListBox(env, window.get(), -1,
                                             Rect(treeRect.LowerRightCorner.X + h / 2, treeRect.UpperLeftCorner.Y,
                                                  W - h / 2, treeRect.LowerRightCorner.Y),
                                             fontManager));
            fileList->setDrawBackground(true);

            // 5 name label, 6 name box, 7 type box
            const irr::s32 nameWidth = measureText(font, captions["name"]).Width;
            // The name row starts 2h/3 below the tree, with its label 10/8 of the caption's width.
            const Rect nameRect(treeRect.UpperLeftCorner.X, treeRect.LowerRightCorner.Y + 2 * h / 3,
                                treeRect.UpperLeftCorner.X + nameWidth * 10 / 8, treeRect.LowerRightCorner.Y + 2 * h);
            irr::gui::IGUIStaticText* nameLabel =
                env->addStaticText(captions["name"].c_str(), nameRect, false, true, window.get(), -1, false);
            nameLabel->setTextAlignment(irr::gui::EGUIA_CENTER, irr::gui::EGUIA_CENTER);
            const irr::s32 sw = measureText(font, L"SomeExtension").Width;
            // Folder mode has no type box, so the name box runs to W - h; otherwise it stops short
            // of a type box 5/4 as wide as a sample extension text.
            const irr::s32 nameX2 = mode == 2 ? W - h : W - sw * 5 / 4 - h;
            const Rect nameBoxRect(nameRect.LowerRightCorner.X + h / 2, nameRect.UpperLeftCorner.Y, nameX2,
                                   nameRect.LowerRightCorner.Y);
            nameBox = adopt(new CGuiVostrelEditBox(env, window.get(), -1, nameBoxRect, fontManager));
            if (mode != 2)
            {
                typeBox =
                    share(env->addComboBox(Rect(nameBoxRect.LowerRightCorner.X + h / 2, nameBoxRect.UpperLeftCorner.Y,
                                                W - h, nameBoxRect.LowerRightCorner.Y),
                                           window.get(), -1));
            }

            // 8 Cancel, 9 Select
            const irr::core::dimension2d<irr::s32> c = measureText(font, captions["cancel"]);
            // Cancel is 10/4 of its text size with half h of margin at the lower right; a 48x16
            // caption gives a 120x40 button.
            Rect cancelRect(W - h / 2 - c.Width * 10 / 4, H - h / 2 - c.Height * 10 / 4, W - h / 2, H - h / 2);
            cancelButton = adopt(new CGuiVostrelButton(env, window.get(), -1, cancelRect, fontManager));
            cancelButton->setText(captions["cancel"].c_str());
            // Select, as wide as Cancel, half a text height left of it.
            cancelRect -= irr::core::position2d<irr::s32>(cancelRect.getWidth() + h / 2, 0);
            selectButton = adopt(new CGuiVostrelButton(env, window.get(), -1, cancelRect, fontManager));
            selectButton->setText(captions["select"].c_str());
            // Only in folder mode is the current folder itself an answer, so only there may Select
            // start enabled.
            selectButton->setEnabled(mode == 2);

            // The roots as the tree's top level ("/" here).
            for (const std::wstring& drive : getDriveList())
                treeChild(folderTree->getRoot(), toNarrowString(rootNodeText(drive)));

            // The window is fitted before the first fill, which reads the start folder and opens
            // the tree along its path.
            window->fitAndCenter();
            fillFileList();

            // Scale the window with the screen.
            const Rect windowRect = window->getRelativePosition();
            // The window's corners as fractions of the screen, e.g. x 100 on a 1000-pixel screen
            // becomes 0.1; a zero-sized screen skips this to avoid dividing by zero.
            const irr::core::dimension2d<irr::s32> screen = env->getRootGUIElement()->getAbsolutePosition().getSize();
            if (screen.Width > 0 && screen.Height > 0)
            {
                window->setRelativePositionProportional(
                    irr::core::rect<irr::f32>(static_cast<irr::f32>(windowRect.UpperLeftCorner.X) / screen.Width,
                                              static_cast<irr::f32>(windowRect.UpperLeftCorner.Y) / screen.Height,
                                              static_cast<irr::f32>(windowRect.LowerRightCorner.X) / screen.Width,
                                              static_cast<irr::f32>(windowRect.LowerRightCorner.Y) / screen.Height));
            }
            window->setAlignment(irr::gui::EGUIA_SCALE, irr::gui::EGUIA_SCALE, irr::gui::EGUIA_SCALE,
                                 irr::gui::EGUIA_SCALE);
            // Children already flagged as sub-elements are left as they are.
            for (irr::gui::IGUIElement* child : Children)
            {
                if (child->isSubElement())
                    continue;
                makeScalingSubElement(child);
            }
        }

        CGuiVostrelFileDialog::~CGuiVostrelFileDialog() = default;

        const irr::c8* CGuiVostrelFileDialog::getTypeName() const
        {
            return getCustomGuiElementTypeName(ECGET_FILE_DIALOG);
        }

        const wchar_t* CGuiVostrelFileDialog::getFileName() const { return chosenFile.c_str(); }

        const irr::io::path& CGuiVostrelFileDialog::getDirectoryName() { return resultFolder; }

        const irr::io::path& CGuiVostrelFileDialog::getFileNameP() const { return chosenFilePath; }

        const wchar_t* CGuiVostrelFileDialog::getDirectoryNameW() const { return currentFolder.c_str(); }

        void CGuiVostrelFileDialog::centerWindow()
        {
            // Does nothing before the window exists.
            if (window != nullptr)
                window->fitAndCenter();
        }

        // The type box gets "All known types" at index 0, then each extension in order; an empty
        // list leaves the box empty. The list is then filtered again without reading the folder.
        void CGuiVostrelFileDialog::setFileExtensions(const std::vector<std::wstring>& newExtensions)
        {
            extensions = newExtensions;
            if (typeBox != nullptr)
            {
                typeBox->clear();
                if (!extensions.empty())
                {
                    const std::wstring all =
                        localizer != nullptr ? localizer->translate(L"All known types", true) : L"All known types";
                    typeBox->addItem(all.c_str(), 0);
                    for (const std::wstring& extension : extensions)
                        typeBox->addItem(extension.c_str(), 0);
                }
                if (typeBox->getItemCount() > 0)
                    typeBox->setSelected(0);
                fitTypeBox();
            }
            fillFileList();
        }

        // Only widens the type box, never narrows it: needed width is the widest item plus the
        // skin's window button width plus 6. With widest 100, button 16 and a 90-wide box, it
        // grows by 32, all taken from the name box.
        void CGuiVostrelFileDialog::fitTypeBox()
        {
            irr::gui::IGUISkin* skin = Environment->getSkin();
            irr::gui::IGUIFont* font = skin != nullptr ? skin->getFont(irr::gui::EGDF_DEFAULT) : nullptr;
            if (typeBox == nullptr || nameBox == nullptr || font == nullptr)
                return;
            // The combo box shows its item beside the list button, 2 pixels in from each side.
            irr::s32 widest = 0;
            for (irr::u32 i = 0; i < typeBox->getItemCount(); ++i)
                widest = std::max(widest, measureText(font, typeBox->getItem(i)).Width);
            const irr::s32 needed = widest + skin->getSize(irr::gui::EGDS_WINDOW_BUTTON_WIDTH) + 6;
            Rect typeRect = typeBox->getRelativePosition();
            const irr::s32 grow = needed - typeRect.getWidth();
            if (grow <= 0)
                return;
            // The name box gives the room: it keeps its gap to the type box.
            Rect nameRect = nameBox->getRelativePosition();
            // The name box's right edge moves left by the same amount, so the gap between the two
            // boxes stays as it was.
            const irr::s32 gap = typeRect.UpperLeftCorner.X - nameRect.LowerRightCorner.X;
            typeRect.UpperLeftCorner.X -= grow;
            nameRect.LowerRightCorner.X = typeRect.UpperLeftCorner.X - gap;
            nameBox->setRelativePosition(nameRect);
            typeBox->setRelativePosition(typeRect);
        }

        void CGuiVostrelFileDialog::setCurrentFolder(const std::wstring& folder)
        {
            // The wide path is turned into bytes before entering it.
            setCurrentFolderBytes(toNarrowString(folder));
        }

        void CGuiVostrelFileDialog::setCurrentFolderBytes(const std::string& folder)
        {
            // Unlike enterFolder alone, this also makes the folder the reported result.
            enterFolder(folder);
            resultFolder = currentFolderBytes.c_str();
        }

        void CGuiVostrelFileDialog::enterFolder(const std::string& folder)
        {
            currentFolderBytes = folder;
            currentFolder = fileNameForDisplay(folder);
            // Clearing the flag makes the fill below read the new folder instead of reusing the
            // old entries.
            folderRead = false;
            fillFileList();
        }

        // Returns a code for passesFilter: "" with no type box or no valid selection, ".*" when
        // the box has no items, "##" for item 0 ("All known types"), else the selected extension
        // text; the first two let every file through.
        std::wstring CGuiVostrelFileDialog::currentFilter() const
        {
            if (typeBox == nullptr)
                return L"";
            if (typeBox->getItemCount() == 0)
                return L".*";
            const irr::s32 selected = typeBox->getSelected();
            if (selected == 0)
                return L"##";
            if (selected < 0 || typeBox->getItem(static_cast<irr::u32>(selected)) == nullptr)
                return L"";
            return typeBox->getItem(static_cast<irr::u32>(selected));
        }

        bool CGuiVostrelFileDialog::passesFilter(const std::wstring& name, const std::wstring& filter) const
        {
            if (filter.empty() || filter == L".*")
                return true;
            // "##" accepts a name ending in any of the extensions, in list order.
            if (filter == L"##")
            {
                for (const std::wstring& extension : extensions)
                    if (endsWith(name, extension))
                        return true;
                return false;
            }
            return endsWith(name, filter);
        }

        // Rebuilds the list folders first, then files, so list row r is folderNames[r] when r is
        // below the folder count and fileNames[r - folder count] after; bytesOfName relies on this
        // order.
        void CGuiVostrelFileDialog::fillFileList()
        {
            pathBox->setText(currentFolder.c_str());
            fileList->clear();
            folderNames.clear();
            fileNames.clear();
            folderBytes.clear();
            fileBytes.clear();
            // The folder is read once when it is entered; a new filter only filters again.
            if (!folderRead)
            {
                folderEntries.clear();
                // A path that exists but cannot be read as a folder (a file, an entry of an
                // archive, a folder without permission) lists as empty.
                if (fileSystem != nullptr)
                    folderEntries = listFolder(currentFolderBytes);
                folderRead = true;
            }
            const std::wstring filter = currentFilter();
            for (const SFolderEntry& entry : folderEntries)
            {
                const std::wstring name = fileNameForDisplay(entry.name);
                if (entry.isFolder)
                {
                    // "." and empty names are left out; ".." stays, so the list offers the way up.
                    if (entry.name != "." && !entry.name.empty())
                    {
                        folderNames.push_back(name);
                        folderBytes.push_back(entry.name);
                    }
                }
                else if (mode != 2 && passesFilter(name, filter))
                {
                    fileNames.push_back(name);
                    fileBytes.push_back(entry.name);
                }
            }
            for (const std::wstring& name : folderNames)
                fileList->addItem(name.c_str());
            for (const std::wstring& name : fileNames)
                fileList->addItem(name.c_str());
            // The tree grows along the current path and gains the current folder's subfolders on
            // every fill.
            expandFolderTree();
        }

        irr::gui::IGUITreeViewNode* CGuiVostrelFileDialog::addTreeNode(irr::gui::IGUITreeViewNode* parent,
                                                                       const std::string& name)
        {
            // The node shows the display form of the name; its bytes go to treeNodeBytes.
            irr::gui::IGUITreeViewNode* child = parent->addChildBack(fileNameForDisplay(name).c_str(), 0, -1, -1, 0, 0);
            treeNodeBytes.push_back(name);
            // Node data is a 1-based index into treeNodeBytes, so the third node added carries 3
            // and its bytes sit at index 2.
            child->setData(reinterpret_cast<void*>(treeNodeBytes.size()));
            return child;
        }

        irr::gui::IGUITreeViewNode* CGuiVostrelFileDialog::treeChild(irr::gui::IGUITreeViewNode* node,
                                                                     const std::string& name)
        {
            // The reference creates an empty slot on a first look-up, so each name gets one node
            // per parent however often the folder is filled.
            irr::gui::IGUITreeViewNode*& child = treeChildren[node][name];
            if (child == nullptr)
                child = addTreeNode(node, name);
            return child;
        }

        irr::gui::IGUITreeViewNode* CGuiVostrelFileDialog::addFolderPath(irr::gui::IGUITreeViewNode* node,
                                                                         const std::string& name)
        {
            irr::gui::IGUITreeViewNode* child = treeChild(node, name);
            child->setExpanded(true);
            // Each node along the path is expanded and selected in turn; expandFolderTree then
            // takes the tree's selection as the current folder's node.
            child->setSelected(true);
            return child;
        }

        void CGuiVostrelFileDialog::expandFolderTree()
        {
            irr::gui::IGUITreeViewNode* node = folderTree->getRoot();
            // Walks the pieces of the current path from the root, adding any node that is missing.
            for (const std::string& piece : folderTreePieces(currentFolderBytes))
                node = addFolderPath(node, piece);
            irr::gui::IGUITreeViewNode* selected = folderTree->getSelected();
            if (selected == nullptr)
                return;
            // The current folder's subfolders become children of its node; ".." is skipped so the
            // tree has no way-up node.
            for (const std::string& name : folderBytes)
                if (name != "..")
                    treeChild(selected, name);
        }

        std::string CGuiVostrelFileDialog::bytesOfName(const std::wstring& name) const
        {
            // The selected list row is tried first, so when two entries show the same text the one
            // picked in the list wins.
            const irr::s32 selected = fileList->getSelected();
            if (selected >= 0)
            {
                const std::size_t row = static_cast<std::size_t>(selected);
                if (row < folderNames.size() && folderNames[row] == name)
                    return folderBytes[row];
                // The subtraction is only used for rows past the folders, which the check on the
                // next line ensures.
                const std::size_t fileRow = row - folderNames.size();
                if (row >= folderNames.size() && fileRow < fileNames.size() && fileNames[fileRow] == name)
                    return fileBytes[fileRow];
            }
            // Otherwise the first folder, then the first file, showing that text.
            for (std::size_t i = 0; i < folderNames.size(); ++i)
                if (folderNames[i] == name)
                    return folderBytes[i];
            for (std::size_t i = 0; i < fileNames.size(); ++i)
                if (fileNames[i] == name)
                    return fileBytes[i];
            // A name typed by hand that matches nothing is converted directly, as in save mode for
            // a new file.
            return toNarrowString(name);
        }

        bool CGuiVostrelFileDialog::isFolderName(const std::wstring& name) const { return contains(folderNames, name); }

        bool CGuiVostrelFileDialog::isFileName(const std::wstring& name) const { return contains(fileNames, name); }

        void CGuiVostrelFileDialog::sendEvent(irr::gui::EGUI_EVENT_TYPE type)
        {
            // Results go to eventReceiver when one is set, else to the parent.
            postDialogEvent(this, eventReceiver != nullptr ? eventReceiver : Parent, type);
        }

        void CGuiVostrelFileDialog::onSelect()
        {
            const std::wstring name = nameBox->getText();
            // A folder name in the name box is entered rather than chosen, in every mode, and the
            // box is cleared.
            if (isFolderName(name))
            {
                enterFolder(currentFolderBytes + "/" + bytesOfName(name));
                nameBox->setText(L"");
                return;
            }
            // Open needs a listed file, while save takes any non-empty name, which may not exist
            // yet.
            if ((mode == 0 && isFileName(name)) || (mode == 1 && !name.empty()))
            {
                // "/" and the name, also at the root ("/name", not "//name").
                chosenFile = appendFolderName(currentFolder, name);
                chosenFilePath = appendFolderName(currentFolderBytes, bytesOfName(name)).c_str();
                resultFolder = currentFolderBytes.c_str();
                sendEvent(irr::gui::EGET_FILE_SELECTED);
                return;
            }
            // Folder mode reports the current folder and leaves the chosen file as it was.
            if (mode == 2 && !currentFolderBytes.empty())
            {
                resultFolder = currentFolderBytes.c_str();
                sendEvent(irr::gui::EGET_FILE_SELECTED);
            }
        }

        bool CGuiVostrelFileDialog::OnEvent(const irr::SEvent& event)
        {
            // Non-GUI events and events from other widgets return false, so they are not treated
            // as handled here.
            if (event.EventType != irr::EET_GUI_EVENT)
                return false;
            const irr::gui::IGUIElement* caller = event.GUIEvent.Caller;
            switch (event.GUIEvent.EventType)
            {
            // A single click copies a listed file or folder name into the name box and enables
            // Select for it.
            case irr::gui::EGET_LISTBOX_CHANGED:
                if (caller != fileList.get())
                    return false;
                {
                    const irr::s32 selected = fileList->getSelected();
                    const std::wstring text =
                        selected >= 0 && fileList->getListItem(static_cast<irr::u32>(selected)) != nullptr
                            ? fileList->getListItem(static_cast<irr::u32>(selected))
                            : L"";
                    const bool known = !text.empty() && (isFileName(text) || isFolderName(text));
                    nameBox->setText(known ? text.c_str() : L"");
                    selectButton->setEnabled(known);
                }
                return true;
            case irr::gui::EGET_LISTBOX_SELECTED_AGAIN:
                if (caller != fileList.get())
                    return false;
                {
                    const irr::s32 selected = fileList->getSelected();
                    const std::wstring text =
                        selected >= 0 && fileList->getListItem(static_cast<irr::u32>(selected)) != nullptr
                            ? fileList->getListItem(static_cast<irr::u32>(selected))
                            : L"";
                    // Double-clicking a file does nothing; ".." moves to the parent folder, and
                    // any other folder is entered, becoming the reported folder too.
                    if (!isFolderName(text))
                        return true;
                    const std::string bytes = bytesOfName(text);
                    setCurrentFolderBytes(bytes == ".." ? parentFolder(currentFolderBytes)
                                                        : appendFolderName(currentFolderBytes, bytes));
                }
                return true;
            case irr::gui::EGET_TREEVIEW_NODE_SELECT:
                if (caller != folderTree.get())
                    return false;
                {
                    // Rebuilds the path from the selected node up to the root, putting each node's
                    // bytes in front. A node's data index picks its bytes, or its text is used
                    // when the index is out of range; a node two levels under a top-level node
                    // gives three pieces, outermost first.
                    std::vector<std::string> pieces;
                    irr::gui::IGUITreeViewNode* node = folderTree->getSelected();
                    if (node != nullptr)
                        node->setExpanded(true);
                    for (; node != nullptr && node != folderTree->getRoot(); node = node->getParent())
                    {
                        const std::size_t index = reinterpret_cast<std::size_t>(node->getData());
                        pieces.insert(pieces.begin(), index >= 1 && index <= treeNodeBytes.size()
                                                          ? treeNodeBytes[index - 1]
                                                          : toNarrowString(node->getText()));
                    }
                    // enterFolder leaves resultFolder unchanged until Select; the name is cleared
                    // and Select is reset to its starting state for the mode.
                    enterFolder(folderBytesFromTreePieces(pieces));
                    nameBox->setText(L"");
                    selectButton->setEnabled(mode == 2);
                }
                return true;
            case irr::gui::EGET_COMBO_BOX_CHANGED:
                if (caller != typeBox.get() || typeBox == nullptr)
                    return false;
                // A new type filters the entries already read; the folder is not read again.
                fillFileList();
                return true;
            case irr::gui::EGET_EDITBOX_CHANGED:
                if (caller != nameBox.get())
                    return false;
                {
                    // Select follows the typed name: open needs a listed file or folder, save any
                    // text, and folder mode a listed folder.
                    const std::wstring name = nameBox->getText();
                    bool enabled = false;
                    if (mode == 0)
                        enabled = isFileName(name) || isFolderName(name);
                    else if (mode == 1)
                        enabled = !name.empty();
                    else
                        enabled = isFolderName(name);
                    selectButton->setEnabled(enabled);
                }
                return true;
            case irr::gui::EGET_BUTTON_CLICKED:
                // The receiver may remove the dialog: posting is the last step.
                if (caller == selectButton.get())
                {
                    onSelect();
                    return true;
                }
                if (caller == cancelButton.get())
                {
                    sendEvent(irr::gui::EGET_FILE_CHOOSE_DIALOG_CANCELLED);
                    return true;
                }
                // Clicks on other buttons are not handled here.
                return false;
            default: return false;
            }
        }
    }
}
