// The element factory's dialog creators.
#include "gui/factory/CGuiElementFactory.h"
#include <IGUIEnvironment.h>
#include "gui/dialogs/CGuiVostrelColorDialog.h"
#include "gui/dialogs/CGuiVostrelDataDialog.h"
#include "gui/dialogs/CGuiVostrelFileDialog.h"
#include "gui/dialogs/CGuiVostrelFontDialog.h"
#include "gui/dialogs/CGuiVostrelMessageBox.h"
#include "gui/dialogs/CGuiVostrelSelectDialog.h"
#include "gui/dialogs/CGuiVostrelTextureDialog.h"

namespace vostrel
{
    namespace gui
    {
        namespace
        {
            // Every dialog is created with this empty rectangle; its area is not set here, and the
            // only placing done in this file is centerWindow on the file dialog.
            const irr::core::rect<irr::s32> NoArea(0, 0, 0, 0);

            // Gives the dialog the focus. The parent keeps the dialog (through its modal screen for
            // a window) when the caller's holder drops the creation reference.
            template <typename T>
            T* finish(irr::gui::IGUIEnvironment* env, const CHeld<T>& dialog)
            {
                // Runs while the caller's holder still has the creation reference, so the dialog
                // is alive when it takes the focus; after that holder goes, the returned pointer
                // stays valid only through the parent's reference.
                env->setFocus(dialog.get());
                return dialog.get();
            }
        }

        namespace
        {
            // Shared body of the three file creators. The mode goes to the dialog as given: the
            // open, save and folder creators pass 0, 1 and 2. Extensions is null only for the
            // folder creator, which then sets none.
            CGuiVostrelFileDialog* makeFileDialog(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent,
                                                  irr::s32 id, font::IFontManager* fontManager, l10n::IL10n* l10n,
                                                  irr::s32 mode, const std::string& startFolder,
                                                  const std::vector<std::wstring>* extensions)
            {
                if (env == nullptr)
                    return nullptr;
                // The same rule as in every creator here: a null parent becomes the GUI root, so
                // the dialog has a parent to hold it once the creation reference drops.
                if (parent == nullptr)
                    parent = env->getRootGUIElement();
                const CHeld<CGuiVostrelFileDialog> dialog =
                    adopt(new CGuiVostrelFileDialog(env, parent, id, NoArea, fontManager, mode, startFolder, l10n));
                if (extensions != nullptr)
                    dialog->setFileExtensions(*extensions);
                // Centred and made visible before finish gives it the focus; the other creators
                // differ in which of these steps they take, and the colour dialog takes neither.
                dialog->centerWindow();
                dialog->setVisible(true);
                return finish(env, dialog);
            }
        }

        CGuiVostrelFileDialog* CGuiElementFactory::addFileOpenDialog(irr::gui::IGUIElement* parent, irr::s32 id,
                                                                     const std::string& startFolder,
                                                                     const std::vector<std::wstring>& extensions)
        {
            // getLocalizer is called on each creation, so a dialog gets the localizer current when
            // it opens, not the one in use when the factory was built.
            return makeFileDialog(environment, parent, id, fontManager, getLocalizer(), 0, startFolder, &extensions);
        }

        CGuiVostrelFileDialog* CGuiElementFactory::addFileSaveDialog(irr::gui::IGUIElement* parent, irr::s32 id,
                                                                     const std::string& startFolder,
                                                                     const std::vector<std::wstring>& extensions)
        {
            return makeFileDialog(environment, parent, id, fontManager, getLocalizer(), 1, startFolder, &extensions);
        }

        CGuiVostrelFileDialog* CGuiElementFactory::addFolderDialog(irr::gui::IGUIElement* parent, irr::s32 id,
                                                                   const std::string& startFolder)
        {
            return makeFileDialog(environment, parent, id, fontManager, getLocalizer(), 2, startFolder, nullptr);
        }

        CGuiVostrelColorDialog* CGuiElementFactory::addColorDialog(irr::gui::IGUIElement* parent, irr::s32 id,
                                                                   const irr::video::SColor& colour)
        {
            // A factory built with a null environment returns null from every creator before any
            // dialog is made.
            if (environment == nullptr)
                return nullptr;
            if (parent == nullptr)
                parent = environment->getRootGUIElement();
            const CHeld<CGuiVostrelColorDialog> dialog =
                adopt(new CGuiVostrelColorDialog(environment, parent, id, NoArea, fontManager, getLocalizer()));
            // The start colour is set after construction, and no setVisible call is made for this
            // dialog here.
            dialog->setColor(colour);
            return finish(environment, dialog);
        }

        CGuiVostrelFontDialog* CGuiElementFactory::addFontDialog(irr::gui::IGUIElement* parent, irr::s32 id,
                                                                 const std::string& spec)
        {
            if (environment == nullptr)
                return nullptr;
            if (parent == nullptr)
                parent = environment->getRootGUIElement();
            const CHeld<CGuiVostrelFontDialog> dialog =
                adopt(new CGuiVostrelFontDialog(environment, parent, id, NoArea, fontManager, getLocalizer()));
            // The font string is handed over before the dialog is shown.
            dialog->setFontString(spec);
            dialog->setVisible(true);
            return finish(environment, dialog);
        }

        CGuiVostrelTextureDialog* CGuiElementFactory::addTextureDialog(irr::gui::IGUIElement* parent, irr::s32 id,
                                                                       const std::string& path)
        {
            if (environment == nullptr)
                return nullptr;
            if (parent == nullptr)
                parent = environment->getRootGUIElement();
            // The path goes in through the constructor rather than being set afterwards as the
            // colour and the font are.
            const CHeld<CGuiVostrelTextureDialog> dialog =
                adopt(new CGuiVostrelTextureDialog(environment, parent, id, NoArea, fontManager, path, getLocalizer()));
            dialog->setVisible(true);
            return finish(environment, dialog);
        }

        CGuiVostrelSelectDialog* CGuiElementFactory::addSelectDialog(irr::gui::IGUIElement* parent, irr::s32 id,
                                                                     const std::wstring& caption,
                                                                     const std::wstring& prompt,
                                                                     const std::vector<std::wstring>& choices)
        {
            if (environment == nullptr)
                return nullptr;
            if (parent == nullptr)
                parent = environment->getRootGUIElement();
            // Caption, prompt and choices all go in through the constructor, so the dialog is
            // complete by the time it is made visible.
            const CHeld<CGuiVostrelSelectDialog> dialog = adopt(new CGuiVostrelSelectDialog(
                environment, parent, id, NoArea, fontManager, caption, prompt, choices, getLocalizer()));
            dialog->setVisible(true);
            return finish(environment, dialog);
        }

        CGuiVostrelMessageBox* CGuiElementFactory::addMessageBox(irr::gui::IGUIElement* parent, irr::s32 id,
                                                                 const std::wstring& message, bool ok, bool cancel,
                                                                 bool yes, bool no, bool translate)
        {
            if (environment == nullptr)
                return nullptr;
            if (parent == nullptr)
                parent = environment->getRootGUIElement();
            // Held the same way as the dialogs: box drops its reference when this method returns,
            // leaving the parent's.
            const CHeld<CGuiVostrelMessageBox> box =
                adopt(new CGuiVostrelMessageBox(environment, parent, id, NoArea, fontManager, getLocalizer()));
            // translate travels with the message; the four flags then choose the buttons, in the
            // ok, cancel, yes, no order that setButtons takes.
            box->setMessage(message, translate);
            box->setButtons(ok, cancel, yes, no);
            return finish(environment, box);
        }

        CGuiVostrelDataDialog* CGuiElementFactory::addDataDialog(irr::gui::IGUIElement* parent, irr::s32 id,
                                                                 const std::wstring& title)
        {
            if (environment == nullptr)
                return nullptr;
            if (parent == nullptr)
                parent = environment->getRootGUIElement();
            // Unlike the other dialogs, this one gets no localizer, only the font manager.
            const CHeld<CGuiVostrelDataDialog> dialog =
                adopt(new CGuiVostrelDataDialog(environment, parent, id, NoArea, fontManager));
            dialog->setVisible(true);
            // The title is set through the element text after the dialog is made visible.
            dialog->setText(title.c_str());
            return finish(environment, dialog);
        }
    }
}
