#pragma once
#include <string>
#include <vector>
#include <IGUIFileOpenDialog.h>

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
        // moment (main thread only).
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

            CGuiVostrelWindow* getWindow() const { return window; }
            CGuiVostrelEditBox* getPathBox() const { return pathBox; }
            CGuiVostrelEditBox* getNameBox() const { return nameBox; }
            CGuiVostrelListBox* getFileList() const { return fileList; }
            CGuiVostrelButton* getSelectButton() const { return selectButton; }
            CGuiVostrelButton* getCancelButton() const { return cancelButton; }
            irr::gui::IGUITreeView* getFolderTree() const { return folderTree; }
            irr::gui::IGUIComboBox* getTypeBox() const { return typeBox; }
            const std::vector<std::wstring>& getFolderNames() const { return folderNames; }
            const std::vector<std::wstring>& getFileNames() const { return fileNames; }

        private:
            void fillFileList();
            void expandFolderTree();
            irr::gui::IGUITreeViewNode* addFolderPath(irr::gui::IGUITreeViewNode* node, const std::wstring& name);
            void sendEvent(irr::gui::EGUI_EVENT_TYPE type);
            bool isFolderName(const std::wstring& name) const;
            bool isFileName(const std::wstring& name) const;
            void onSelect();
            std::wstring currentFilter() const;
            bool passesFilter(const std::wstring& name, const std::wstring& filter) const;

            irr::s32 mode;
            CGuiVostrelWindow* window = nullptr;
            CGuiVostrelEditBox* pathBox = nullptr;
            CGuiVostrelEditBox* nameBox = nullptr;
            CGuiVostrelListBox* fileList = nullptr;
            CGuiVostrelButton* selectButton = nullptr;
            CGuiVostrelButton* cancelButton = nullptr;
            irr::gui::IGUITreeView* folderTree = nullptr;
            irr::gui::IGUIComboBox* typeBox = nullptr;
            irr::io::IFileSystem* fileSystem = nullptr;
            irr::IEventReceiver* eventReceiver = nullptr;
            l10n::IL10n* localizer;
            std::wstring currentFolder;
            std::wstring chosenFile;
            irr::io::path resultFolder;
            irr::io::path chosenFilePath;
            std::vector<std::wstring> extensions;
            std::vector<std::wstring> folderNames;
            std::vector<std::wstring> fileNames;
        };
    }
}
