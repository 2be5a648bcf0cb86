#pragma once
#include <map>
#include <string>
#include <unordered_map>
#include <vector>
#include <IGUIFileOpenDialog.h>
#include "helpers/CHeld.h"
#include "helpers/listFolder.h"

namespace irr
{
    namespace gui
    {
        class IGUIComboBox;
        class IGUITreeView;
        class IGUITreeViewNode;
    }
    namespace io
    {
        class IFileSystem;
    }
}

namespace vostrel
{
    namespace font
    {
        class IFontManager;
    }
    namespace l10n
    {
        class IL10n;
    }

    namespace gui
    {
        class CGuiVostrelButton;
        class CGuiVostrelEditBox;
        class CGuiVostrelListBox;
        class CGuiVostrelWindow;

        // Chooses a file to open (mode 0), a name to save under (mode 1) or a folder (mode 2)
        // (type 37, "VostrelFileDialog"). Covers its parent with a modal window: the current
        // folder, a tree of folders from the root "/", the folder's entries, the name and, in
        // modes 0 and 1, a file-type box. Posts EGET_FILE_SELECTED or
        // EGET_FILE_CHOOSE_DIALOG_CANCELLED to the event receiver, else to the parent, and stays
        // open: the receiver removes it. Listing changes the process's working directory for a
        // moment (main thread only). Names and folders are shown decoded from UTF-8
        // (fileNameForDisplay); the chosen path and folder (getFileNameP, getDirectoryName) are
        // the system's exact bytes, getFileName and getDirectoryNameW the texts shown.
        // The engine's file-open interface lacks getFileNameP and getDirectoryNameW: they are
        // this class's own, so callers that need them hold a CGuiVostrelFileDialog.
        class CGuiVostrelFileDialog : public irr::gui::IGUIFileOpenDialog
        {
        public:
            // An empty start folder starts in the working directory.
            CGuiVostrelFileDialog(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, irr::s32 id,
                                  const irr::core::rect<irr::s32>& rectangle, font::IFontManager* fontManager,
                                  irr::s32 newMode, const std::string& startFolder, l10n::IL10n* l10n);
            ~CGuiVostrelFileDialog() override;

            bool OnEvent(const irr::SEvent& event) override;
            const irr::c8* getTypeName() const override;

            const wchar_t* getFileName() const override;
            const irr::io::path& getDirectoryName() override;
            virtual const irr::io::path& getFileNameP() const;
            // The current folder.
            virtual const wchar_t* getDirectoryNameW() const;

            void setFileExtensions(const std::vector<std::wstring>& newExtensions);
            void setCurrentFolder(const std::wstring& folder);
            void centerWindow();
            irr::s32 getMode() const { return mode; }
            // Not grabbed; null sends results to the parent.
            void setEventReceiver(irr::IEventReceiver* receiver) { eventReceiver = receiver; }

            CGuiVostrelWindow* getWindow() const { return window.get(); }
            CGuiVostrelEditBox* getPathBox() const { return pathBox.get(); }
            CGuiVostrelEditBox* getNameBox() const { return nameBox.get(); }
            CGuiVostrelListBox* getFileList() const { return fileList.get(); }
            CGuiVostrelButton* getSelectButton() const { return selectButton.get(); }
            CGuiVostrelButton* getCancelButton() const { return cancelButton.get(); }
            irr::gui::IGUITreeView* getFolderTree() const { return folderTree.get(); }
            irr::gui::IGUIComboBox* getTypeBox() const { return typeBox.get(); }
            const std::vector<std::wstring>& getFolderNames() const { return folderNames; }
            const std::vector<std::wstring>& getFileNames() const { return fileNames; }
            // The listed names as the system's bytes, in the order of getFolderNames and
            // getFileNames (those are the texts shown).
            const std::vector<std::string>& getFolderBytes() const { return folderBytes; }
            const std::vector<std::string>& getFileBytes() const { return fileBytes; }

        private:
            // Lists the current folder (read from the system once per entering) through the
            // filter.
            void fillFileList();
            void expandFolderTree();
            irr::gui::IGUITreeViewNode* addFolderPath(irr::gui::IGUITreeViewNode* node, const std::string& name);
            irr::gui::IGUITreeViewNode* addTreeNode(irr::gui::IGUITreeViewNode* parent, const std::string& name);
            // The child of the node with the name (bytes), made when the tree has none yet.
            irr::gui::IGUITreeViewNode* treeChild(irr::gui::IGUITreeViewNode* node, const std::string& name);
            void sendEvent(irr::gui::EGUI_EVENT_TYPE type);
            bool isFolderName(const std::wstring& name) const;
            bool isFileName(const std::wstring& name) const;
            // The bytes of a listed name as shown: the selected row's when it shows that text,
            // else the first listed entry showing it, else the text as UTF-8 (a new name typed).
            std::string bytesOfName(const std::wstring& name) const;
            // Enters the folder given as the system's bytes and makes it the result folder.
            void setCurrentFolderBytes(const std::string& folder);
            // Enters and lists the folder; the result folder stays.
            void enterFolder(const std::string& folder);
            void onSelect();
            std::wstring currentFilter() const;
            bool passesFilter(const std::wstring& name, const std::wstring& filter) const;
            // Widens the type box (into the name box) until its widest item fits.
            void fitTypeBox();

            irr::s32 mode;
            // The window is the dialog's child, the others the window's; the dialog holds a
            // reference of its own to each.
            CHeld<CGuiVostrelWindow> window;
            CHeld<CGuiVostrelEditBox> pathBox;
            CHeld<CGuiVostrelEditBox> nameBox;
            CHeld<CGuiVostrelListBox> fileList;
            CHeld<CGuiVostrelButton> selectButton;
            CHeld<CGuiVostrelButton> cancelButton;
            CHeld<irr::gui::IGUITreeView> folderTree;
            CHeld<irr::gui::IGUIComboBox> typeBox;
            // Borrowed: the environment's.
            irr::io::IFileSystem* fileSystem = nullptr;
            // The current folder's entries as read, and whether they were read since it was
            // entered.
            std::vector<SFolderEntry> folderEntries;
            bool folderRead = false;
            irr::IEventReceiver* eventReceiver = nullptr;
            l10n::IL10n* localizer;
            // The folder as shown, and as the system's bytes (what the file system is given).
            std::wstring currentFolder;
            std::string currentFolderBytes;
            std::wstring chosenFile;
            irr::io::path resultFolder;
            irr::io::path chosenFilePath;
            std::vector<std::wstring> extensions;
            std::vector<std::wstring> folderNames;
            std::vector<std::wstring> fileNames;
            std::vector<std::string> folderBytes;
            std::vector<std::string> fileBytes;
            // The bytes of the folder tree's nodes; a node's data is its index here plus 1.
            std::vector<std::string> treeNodeBytes;
            // The nodes the dialog put into the tree, by parent and name (bytes). The engine's
            // tree finds a node's next sibling by walking its parent's whole child list, so a
            // look-up through the tree costs the square of the child count; this index keeps a
            // listing linear. The tree owns the nodes; the dialog never removes one, so the
            // pointers stay valid.
            std::map<irr::gui::IGUITreeViewNode*, std::unordered_map<std::string, irr::gui::IGUITreeViewNode*>>
                treeChildren;
        };
    }
}
