#pragma once
#include <functional>
#include <string>
#include <vector>
#include <IGUIElementFactory.h>
#include <SColor.h>
#include "helpers/CHeld.h"

namespace irr
{
    namespace gui
    {
        class IGUIEnvironment;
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
        // Creates the program's own widgets by type id or type name, for GUI files and for
        // addGUIElement: the rows of the widget type table (gui/widgets/getCustomGuiElementTypes)
        // that have a creator, in table order. Registered with the GUI environment, which holds it.
        class CGuiVostrelColorDialog;
        class CGuiVostrelDataDialog;
        class CGuiVostrelFileDialog;
        class CGuiVostrelFontDialog;
        class CGuiVostrelMessageBox;
        class CGuiVostrelSelectDialog;
        class CGuiVostrelTextureDialog;

        class CGuiElementFactory : public irr::gui::IGUIElementFactory
        {
        public:
            // Neither the environment nor the font manager is grabbed; the localizer is. A ribbon
            // localizer is registered with it. With currentLocalizer, the factory's users take the
            // localizer it returns at the time they run (the program replaces the first one later,
            // and the hub hands out the one in use); a null result falls back to l10n.
            CGuiElementFactory(irr::gui::IGUIEnvironment* env, font::IFontManager* newFontManager, l10n::IL10n* l10n,
                               std::function<l10n::IL10n*()> newCurrentLocalizer = nullptr);
            ~CGuiElementFactory() override;

            // The new element's only reference is its parent's (the GUI root for a null parent).
            irr::gui::IGUIElement* addGUIElement(irr::gui::EGUI_ELEMENT_TYPE type,
                                                 irr::gui::IGUIElement* parent = 0) override;
            // Exact, case-sensitive match with the creatable type names.
            irr::gui::IGUIElement* addGUIElement(const irr::c8* typeName, irr::gui::IGUIElement* parent = 0) override;
            irr::s32 getCreatableGUIElementTypeCount() const override;
            // AnyGuiElementType for an index out of range.
            irr::gui::EGUI_ELEMENT_TYPE getCreateableGUIElementType(irr::s32 idx) const override;
            // Null for an index out of range.
            const irr::c8* getCreateableGUIElementTypeName(irr::s32 idx) const override;
            // Null for a type this factory does not create.
            const irr::c8* getCreateableGUIElementTypeName(irr::gui::EGUI_ELEMENT_TYPE type) const override;

            // Dialog creators: a null parent means the GUI root; each dialog gets the factory's font
            // manager and current localizer, and the focus. The parent holds the only reference.
            CGuiVostrelFileDialog* addFileOpenDialog(irr::gui::IGUIElement* parent, irr::s32 id,
                                                     const std::string& startFolder,
                                                     const std::vector<std::wstring>& extensions);
            CGuiVostrelFileDialog* addFileSaveDialog(irr::gui::IGUIElement* parent, irr::s32 id,
                                                     const std::string& startFolder,
                                                     const std::vector<std::wstring>& extensions);
            CGuiVostrelFileDialog* addFolderDialog(irr::gui::IGUIElement* parent, irr::s32 id,
                                                   const std::string& startFolder);
            CGuiVostrelColorDialog* addColorDialog(irr::gui::IGUIElement* parent, irr::s32 id,
                                                   const irr::video::SColor& colour);
            CGuiVostrelFontDialog* addFontDialog(irr::gui::IGUIElement* parent, irr::s32 id, const std::string& spec);
            CGuiVostrelTextureDialog* addTextureDialog(irr::gui::IGUIElement* parent, irr::s32 id,
                                                       const std::string& path);
            CGuiVostrelSelectDialog* addSelectDialog(irr::gui::IGUIElement* parent, irr::s32 id,
                                                     const std::wstring& caption, const std::wstring& prompt,
                                                     const std::vector<std::wstring>& choices);
            CGuiVostrelMessageBox* addMessageBox(irr::gui::IGUIElement* parent, irr::s32 id,
                                                 const std::wstring& message, bool ok, bool cancel, bool yes, bool no,
                                                 bool translate);
            CGuiVostrelDataDialog* addDataDialog(irr::gui::IGUIElement* parent, irr::s32 id, const std::wstring& title);

            font::IFontManager* getFontManager() const { return fontManager; }
            // The localizer for what the factory builds now: the one currentLocalizer returns,
            // else the one given to the constructor.
            l10n::IL10n* getLocalizer() const;

        private:
            irr::gui::IGUIEnvironment* environment;
            font::IFontManager* fontManager;
            CHeld<l10n::IL10n> localizer;
            std::function<l10n::IL10n*()> currentLocalizer;
        };
    }
}
