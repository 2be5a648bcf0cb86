#pragma once
#include <string>
#include <vector>
#include "gui/widgets/CGuiVostrelWindow.h"

namespace irr
{
    namespace gui
    {
        class IGUIButton;
        class IGUIComboBox;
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
        // A modal window asking for one text out of a list (type 41, "VostrelSeleectDialog"):
        // a prompt beside a combo box of the choices (shown untranslated), Ok and Cancel. Ok posts
        // EGET_MESSAGEBOX_OK, Cancel EGET_MESSAGEBOX_CANCEL, to the event receiver when one is
        // set, else to the parent (the modal screen). The receiver removes the dialog.
        class CGuiVostrelSelectDialog : public CGuiVostrelWindow
        {
        public:
            CGuiVostrelSelectDialog(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, irr::s32 id,
                                    const irr::core::rect<irr::s32>& rectangle, font::IFontManager* fontManager,
                                    const std::wstring& caption, const std::wstring& prompt,
                                    const std::vector<std::wstring>& choices, l10n::IL10n* l10n);
            ~CGuiVostrelSelectDialog() override;

            bool OnEvent(const irr::SEvent& event) override;
            const irr::c8* getTypeName() const override;

            // Null when there is no choice or none is selected.
            const wchar_t* getSelectedText() const;
            irr::s32 getSelectedIndex() const;
            // Selects the first choice equal to the text; nothing changes when none is.
            void selectItem(const std::wstring& text);
            // Not grabbed; null sends to the parent.
            void setEventReceiver(irr::IEventReceiver* receiver) { eventReceiver = receiver; }

            irr::gui::IGUIComboBox* getChoiceBox() const { return choiceBox; }
            irr::gui::IGUIButton* getOkButton() const { return okButton; }
            irr::gui::IGUIButton* getCancelButton() const { return cancelButton; }

        private:
            // Children of the dialog, which keeps them (not grabbed here).
            irr::gui::IGUIComboBox* choiceBox = nullptr;
            irr::gui::IGUIButton* okButton = nullptr;
            irr::gui::IGUIButton* cancelButton = nullptr;
            irr::IEventReceiver* eventReceiver = nullptr;
        };
    }
}
