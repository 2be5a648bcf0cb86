#pragma once
#include <map>
#include <string>
#include "gui/widgets/CGuiVostrelWindow.h"
#include "helpers/CHeld.h"

namespace irr
{
    namespace gui
    {
        class IGUIStaticText;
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
        class CGuiVostrelButton;

        // A modal box with a message and any of the buttons Ok (kind 0), Cancel (1), Yes (2) and
        // No (3), always in that order from left to right, right-aligned. A click posts
        // EGET_MESSAGEBOX_OK, _CANCEL, _YES or _NO (any other kind: _CANCEL) to the parent (the
        // modal screen); the box never closes itself, the receiver removes it.
        class CGuiVostrelMessageBox : public CGuiVostrelWindow
        {
        public:
            // Starts with an empty message and the buttons Ok and Cancel. The localizer may be null.
            CGuiVostrelMessageBox(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, irr::s32 id,
                                  const irr::core::rect<irr::s32>& rectangle, font::IFontManager* newFontManager,
                                  l10n::IL10n* l10n);
            ~CGuiVostrelMessageBox() override;

            bool OnEvent(const irr::SEvent& event) override;

            // Does not lay the box out again (the next button change does).
            void setMessage(const std::wstring& text, bool translate);
            // Sets or removes each of the four kinds with its default caption, then lays out.
            void setButtons(bool ok, bool cancel, bool yes, bool no);
            void setButton(irr::s32 kind, const std::wstring& text);
            // Hides the button and queues it for removal (it may be the one being clicked).
            void removeButton(irr::s32 kind);
            void updateLayout();

            // The button of a kind; null when the box has none.
            CGuiVostrelButton* getButton(irr::s32 kind) const;
            irr::gui::IGUIStaticText* getMessageText() const { return message.get(); }
            // The event a button of the kind posts.
            static irr::gui::EGUI_EVENT_TYPE getEventType(irr::s32 kind);

        private:
            // A child of the box, grabbed too.
            CHeld<irr::gui::IGUIStaticText> message;
            font::IFontManager* fontManager;
            l10n::IL10n* localizer;
            // Children of the box, which keeps them (not grabbed here).
            std::map<irr::s32, CGuiVostrelButton*> buttons;
        };
    }
}
