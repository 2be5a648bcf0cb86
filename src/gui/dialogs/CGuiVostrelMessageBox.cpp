/*
 * Shows a message above a row of buttons kept by kind: 0 Ok, 1 Cancel, 2 Yes and 3 No. The box
 * starts with Ok and Cancel. setMessage, setButtons, setButton and removeButton change the
 * content, and each ends in updateLayout, which sizes the box to its text and buttons and centres
 * it in the parent. A click on one of these buttons is turned into the matching message-box event
 * and posted to the parent through postDialogEvent.
 */
#include "gui/dialogs/CGuiVostrelMessageBox.h"
#include <algorithm>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IGUIStaticText.h>
#include "gui/tree/CGuiDeletionQueue.h"
#include "gui/widgets/CGuiVostrelButton.h"
#include "gui/tree/postDialogEvent.h"
#include "l10n/translateText.h"
#include "gui/tree/measureText.h"

namespace vostrel
{
    namespace gui
    {
        namespace
        {
            // These are the default captions, indexed by kind.
            const wchar_t* const DefaultCaptions[] = {L"Ok", L"Cancel", L"Yes", L"No"};

            irr::gui::IGUIFont* skinFont(irr::gui::IGUIEnvironment* env)
            {
                irr::gui::IGUISkin* skin = env != nullptr ? env->getSkin() : nullptr;
                return skin != nullptr ? skin->getFont(irr::gui::EGDF_DEFAULT) : nullptr;
            }
        }

        CGuiVostrelMessageBox::CGuiVostrelMessageBox(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent,
                                                     irr::s32 id, const irr::core::rect<irr::s32>& rectangle,
                                                     font::IFontManager* newFontManager, l10n::IL10n* l10n)
            : CGuiVostrelWindow(env, parent, id, rectangle, newFontManager), fontManager(newFontManager),
              localizer(l10n)
        {
            message =
                share(env->addStaticText(L"", irr::core::rect<irr::s32>(0, 0, 0, 0), false, true, this, -1, false));
            setButton(0, l10n::translateText(DefaultCaptions[0], localizer));
            setButton(1, l10n::translateText(DefaultCaptions[1], localizer));
            updateLayout();
        }

        CGuiVostrelMessageBox::~CGuiVostrelMessageBox() = default;

        // Kind 1, and any kind outside 0 to 3, maps to Cancel.
        irr::gui::EGUI_EVENT_TYPE CGuiVostrelMessageBox::getEventType(irr::s32 kind)
        {
            switch (kind)
            {
            case 0: return irr::gui::EGET_MESSAGEBOX_OK;
            case 2: return irr::gui::EGET_MESSAGEBOX_YES;
            case 3: return irr::gui::EGET_MESSAGEBOX_NO;
            default: return irr::gui::EGET_MESSAGEBOX_CANCEL;
            }
        }

        bool CGuiVostrelMessageBox::OnEvent(const irr::SEvent& event)
        {
            if (event.EventType != irr::EET_GUI_EVENT || event.GUIEvent.EventType != irr::gui::EGET_BUTTON_CLICKED)
                return false;
            for (const auto& entry : buttons)
            {
                if (entry.second != event.GUIEvent.Caller)
                    continue;
                // The receiver may remove the box: post last and leave at once.
                postDialogEvent(this, Parent, getEventType(entry.first));
                return false;
            }
            return false;
        }

        void CGuiVostrelMessageBox::setMessage(const std::wstring& text, bool translate)
        {
            if (message != nullptr)
                message->setText((translate ? l10n::translateText(text, localizer) : text).c_str());
        }

        void CGuiVostrelMessageBox::setButtons(bool ok, bool cancel, bool yes, bool no)
        {
            // Kinds with a false flag are removed and the others are created or recaptioned, so
            // afterwards kinds 0 to 3 are present exactly as flagged.
            const bool flags[] = {ok, cancel, yes, no};
            for (irr::s32 kind = 0; kind < 4; ++kind)
            {
                if (flags[kind])
                    setButton(kind, l10n::translateText(DefaultCaptions[kind], localizer));
                else
                    removeButton(kind);
            }
            updateLayout();
        }

        void CGuiVostrelMessageBox::setButton(irr::s32 kind, const std::wstring& text)
        {
            // operator[] inserts a null entry for a new kind, and the branch below fills it before
            // anything reads it.
            CGuiVostrelButton*& button = buttons[kind];
            if (button == nullptr)
            {
                // The box, its parent, keeps it once the creation reference goes.
                const CHeld<CGuiVostrelButton> made = adopt(
                    new CGuiVostrelButton(Environment, this, -1, irr::core::rect<irr::s32>(0, 0, 0, 0), fontManager));
                button = made.get();
            }
            button->setText(l10n::translateText(text, localizer).c_str());
            updateLayout();
        }

        void CGuiVostrelMessageBox::removeButton(irr::s32 kind)
        {
            auto found = buttons.find(kind);
            if (found == buttons.end())
                return;
            // The button is hidden at once and its deletion is left to the queue. It leaves the
            // map immediately, so layout and click matching no longer see it.
            found->second->setVisible(false);
            addToDeletionQueue(found->second);
            buttons.erase(found);
            updateLayout();
        }

        CGuiVostrelButton* CGuiVostrelMessageBox::getButton(irr::s32 kind) const
        {
            auto found = buttons.find(kind);
            return found != buttons.end() ? found->second : nullptr;
        }

        void CGuiVostrelMessageBox::updateLayout()
        {
            irr::gui::IGUIFont* font = skinFont(Environment);
            const irr::s32 h = measureText(font, L"Hello World").Height;

            // The message area is the text's size plus h of padding on each side.
            irr::core::dimension2d<irr::s32> t = measureText(font, message != nullptr ? message->getText() : L"");
            t.Width += 2 * h;
            t.Height += 2 * h;

            irr::core::dimension2d<irr::s32> b(0, 0);
            for (const auto& entry : buttons)
            {
                const irr::core::dimension2d<irr::s32> c = measureText(font, entry.second->getText());
                // All buttons share one size: the widest caption plus 2h, and the tallest plus h.
                b.Width = std::max(b.Width, c.Width + 2 * h);
                b.Height = std::max(b.Height, c.Height + h);
            }
            const irr::s32 n = static_cast<irr::s32>(buttons.size());
            // The row takes n button widths plus half an h per button, and it widens the message
            // area when it is wider. With no buttons the row is 0.
            const irr::s32 row = n * b.Width + (n * h) / 2;
            if (row > t.Width)
                t.Width = row;

            // For example, with h = 16, a 200 by 16 message and captions 16 and 48 wide, t is 232
            // by 48 and each button 80 by 32. The row of 176 fits, so the box is 248 by 120.
            const irr::s32 width = t.Width + h;
            const irr::s32 height = t.Height + b.Height + 5 * h / 2;
            irr::core::dimension2d<irr::s32> area(0, 0);
            if (Parent != nullptr)
                area = Parent->getAbsoluteClippingRect().getSize();
            // Without a parent the area is zero, and the box is centred on the origin.
            const irr::s32 x = area.Width / 2 - width / 2;
            const irr::s32 y = area.Height / 2 - height / 2;
            setRelativePosition(irr::core::rect<irr::s32>(x, y, x + width, y + height));

            if (message != nullptr)
                message->setRelativePosition(
                    irr::core::rect<irr::s32>(h, 5 * h / 2, h + t.Width, 5 * h / 2 + t.Height));

            // Buttons are placed leftward from the message area's right edge, starting with the
            // highest kind, so they read left to right in kind order. In the example Cancel spans
            // x 152 to 232 and Ok 64 to 144, both at y 80.
            irr::core::position2d<irr::s32> corner(t.Width - b.Width, t.Height + 2 * h);
            for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
            {
                it->second->setRelativePosition(irr::core::rect<irr::s32>(corner, b));
                corner.X -= b.Width + h / 2;
            }
        }
    }
}
