#pragma once
#include <string>
#include <vector>
#include "gui/widgets/CGuiVostrelWindow.h"
#include "helpers/CHeld.h"

namespace irr
{
    namespace gui
    {
        class IGUIButton;
        class IGUIImage;
        class IGUIScrollBar;
    }
    namespace video
    {
        class ITexture;
        class IVideoDriver;
    }
}

namespace vostrel
{
    namespace l10n
    {
        class IL10n;
    }

    namespace gui
    {
        class CGuiVostrelFileDialog;
        class ITextureFilter;

        // A modal window that pages through the driver's textures, eight at a time, and loads
        // more from a folder or a file chosen with a file dialog. Select posts
        // EGET_MESSAGEBOX_OK (only while a texture is selected) and Cancel EGET_MESSAGEBOX_CANCEL
        // to the parent (the modal screen); the receiver reads getSelectedTexture and removes it.
        class CGuiVostrelTextureDialog : public CGuiVostrelWindow
        {
        public:
            CGuiVostrelTextureDialog(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, irr::s32 id,
                                     const irr::core::rect<irr::s32>& rectangle, font::IFontManager* newFontManager,
                                     const std::string& path, l10n::IL10n* l10n);
            // Closes a file dialog that is still open (it would keep this dialog as its receiver).
            ~CGuiVostrelTextureDialog() override;

            bool OnEvent(const irr::SEvent& event) override;
            void draw() override;

            // Grabs the filter (null offers every texture), rebuilds the list and shows the page.
            void setTextureFilter(ITextureFilter* newFilter);
            // The texture that was clicked, also after paging; null before a click.
            irr::video::ITexture* getSelectedTexture() const { return selectedTexture; }
            const std::string& getLastFolder() const { return lastFolder; }
            void updateTextureList();
            void updatePage();

            irr::gui::IGUIImage* getImage(irr::u32 index) const { return index < 8 ? images[index] : nullptr; }
            irr::gui::IGUIScrollBar* getPageBar() const { return pageBar; }
            // 0 Cancel, 1 Select, 2 Add Folder, 3 Add Texture.
            irr::gui::IGUIButton* getButton(irr::u32 index) const { return index < 4 ? buttons[index] : nullptr; }
            CGuiVostrelFileDialog* getFileDialog() const { return fileDialog.get(); }
            const std::vector<irr::video::ITexture*>& getTextures() const { return textures; }

        private:
            void openFileDialog(irr::s32 mode);
            void closeFileDialog();
            void loadChosen();
            bool isImage(const irr::gui::IGUIElement* element) const;

            // The images, the bar and the buttons are children of the dialog, which keeps them
            // (not grabbed here); the textures are the video driver's.
            irr::gui::IGUIImage* images[8] = {};
            irr::gui::IGUIScrollBar* pageBar = nullptr;
            irr::gui::IGUIButton* buttons[4] = {};
            irr::gui::IGUIImage* hoveredImage = nullptr;
            irr::gui::IGUIImage* selectedImage = nullptr;
            irr::video::IVideoDriver* driver = nullptr;
            irr::video::ITexture* selectedTexture = nullptr;
            std::string lastFolder;
            CHeld<ITextureFilter> filter;
            font::IFontManager* fontManager;
            // Also a child of the root while it is open.
            CHeld<CGuiVostrelFileDialog> fileDialog;
            l10n::IL10n* localizer;
            std::vector<irr::video::ITexture*> textures;
        };
    }
}
