/*
 * Builds a dialog whose size comes from measured text: the translated prompt, the widest and
 * tallest of the choices, and the Ok and Cancel captions are each padded, and the window is sized
 * from them and centred in its parent. The prompt sits on the left and the combo box to its right,
 * with Cancel and then Ok below the box, right-aligned with it. Button clicks become dialog events
 * for the event receiver or the parent. The selection is read back from the combo box through its
 * index.
 */
#include "gui/dialogs/CGuiVostrelSelectDialog.h"
#include <algorithm>
#include <IGUIButton.h>
#include <IGUIComboBox.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IGUIStaticText.h>
#include "gui/widgets/getCustomGuiElementTypes.h"
#include "gui/tree/postDialogEvent.h"
#include "l10n/translateText.h"
#include "gui/tree/measureText.h"

namespace vostrel
{
    namespace gui
    {
        namespace
        {
            typedef irr::core::dimension2d<irr::s32> Size;

            // Height to 3/2, then the width grows by 3/2 of the new height.
            Size pad(Size s)
            {
                // For a text of 40 by 10 the height becomes 15 and the width 40 + 15 * 3 / 2 = 62,
                // with integer division throughout.
                s.Height = s.Height * 3 / 2;
                s.Width = s.Width + s.Height * 3 / 2;
                return s;
            }
        }

        CGuiVostrelSelectDialog::CGuiVostrelSelectDialog(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent,
                                                         irr::s32 id, const irr::core::rect<irr::s32>& rectangle,
                                                         font::IFontManager* fontManager, const std::wstring& caption,
                                                         const std::wstring& prompt,
                                                         const std::vector<std::wstring>& choices, l10n::IL10n* l10n)
            : CGuiVostrelWindow(env, parent, id, rectangle, fontManager)
        {
            Type = toEngineType(ECGET_SELECT_DIALOG);
            irr::gui::IGUISkin* skin = env->getSkin();
            irr::gui::IGUIFont* font = skin != nullptr ? skin->getFont(irr::gui::EGDF_DEFAULT) : nullptr;

            const std::wstring promptText = l10n::translateText(prompt, l10n);
            const std::wstring okText = l10n::translateText(L"Ok", l10n);
            const std::wstring cancelText = l10n::translateText(L"Cancel", l10n);
            // Choices are measured as given, not translated, so the box fits the texts it actually
            // shows.
            const Size p = pad(measureText(font, promptText));
            // i ends as the largest width and the largest height over all choices, possibly taken
            // from different texts; with no choices it stays 0 by 0, and pad keeps it so.
            Size i(0, 0);
            for (const std::wstring& choice : choices)
            {
                const Size c = measureText(font, choice);
                i.Width = std::max(i.Width, c.Width);
                i.Height = std::max(i.Height, c.Height);
            }
            i = pad(i);
            const Size k = pad(measureText(font, okText));
            const Size n = pad(measureText(font, cancelText));

            setText(l10n::translateText(caption, l10n).c_str());

            // Across: i.Height / 2 margin, the prompt, i.Height gap, the box and i.Height / 2
            // margin. Down: i.Height above, the box, i.Height / 2, the button row and about
            // i.Height / 2 below.
            const Size size(i.Width + p.Width + 2 * i.Height, 3 * i.Height + n.Height);
            irr::core::position2d<irr::s32> centre(0, 0);
            // The relative position is in parent coordinates, so the parent's centre is taken from
            // its own corner: a parent at (100,50)-(900,650) gives (400,300).
            if (Parent != nullptr)
                centre = Parent->getRelativePosition().getCenter() - Parent->getRelativePosition().UpperLeftCorner;
            const irr::core::position2d<irr::s32> corner(centre.X - size.Width / 2, centre.Y - size.Height / 2);
            setRelativePosition(irr::core::rect<irr::s32>(corner, size));

            const irr::core::rect<irr::s32> promptRect(irr::core::position2d<irr::s32>(i.Height / 2, i.Height), p);
            irr::gui::IGUIStaticText* promptElement =
                env->addStaticText(promptText.c_str(), promptRect, false, true, this, -1, false);
            if (promptElement != nullptr)
                promptElement->setTextAlignment(irr::gui::EGUIA_CENTER, irr::gui::EGUIA_CENTER);

            const irr::core::rect<irr::s32> choiceRect(
                irr::core::position2d<irr::s32>(promptRect.LowerRightCorner.X + i.Height, promptRect.UpperLeftCorner.Y),
                i);
            choiceBox = env->addComboBox(choiceRect, this, -1);
            for (const std::wstring& choice : choices)
                choiceBox->addItem(choice.c_str(), 0);

            // Cancel's right edge lines up with the box's right edge, half an i.Height below it;
            // Ok sits to its left with the same gap.
            const irr::core::position2d<irr::s32> cancelCorner(choiceRect.LowerRightCorner.X - n.Width,
                                                               choiceRect.LowerRightCorner.Y + i.Height / 2);
            cancelButton = env->addButton(irr::core::rect<irr::s32>(cancelCorner, n), this, -1, cancelText.c_str());
            const irr::core::position2d<irr::s32> okCorner(cancelCorner.X - (i.Height / 2 + k.Width), cancelCorner.Y);
            okButton = env->addButton(irr::core::rect<irr::s32>(okCorner, k), this, -1, okText.c_str());

            // With the close button hidden, Ok and Cancel are the only ways out, and each is
            // reported to the receiver.
            if (getCloseButton() != nullptr)
                getCloseButton()->setVisible(false);
        }

        CGuiVostrelSelectDialog::~CGuiVostrelSelectDialog() = default;

        const irr::c8* CGuiVostrelSelectDialog::getTypeName() const
        {
            return getCustomGuiElementTypeName(ECGET_SELECT_DIALOG);
        }

        bool CGuiVostrelSelectDialog::OnEvent(const irr::SEvent& event)
        {
            // Only button clicks are handled; any other event returns false without being
            // consumed.
            if (event.EventType != irr::EET_GUI_EVENT || event.GUIEvent.EventType != irr::gui::EGET_BUTTON_CLICKED)
                return false;
            // The target is chosen at click time, so setEventReceiver may be called at any point
            // before the click.
            irr::IEventReceiver* target = eventReceiver != nullptr ? eventReceiver : Parent;
            // The null check keeps a null Caller from matching a button that was never created.
            if (event.GUIEvent.Caller == okButton && okButton != nullptr)
            {
                postDialogEvent(this, target, irr::gui::EGET_MESSAGEBOX_OK);
                return true;
            }
            if (event.GUIEvent.Caller == cancelButton && cancelButton != nullptr)
            {
                postDialogEvent(this, target, irr::gui::EGET_MESSAGEBOX_CANCEL);
                return true;
            }
            return false;
        }

        const wchar_t* CGuiVostrelSelectDialog::getSelectedText() const
        {
            // getSelected is negative when nothing is chosen, and the index is cast to unsigned
            // only after that check.
            if (choiceBox == nullptr || choiceBox->getItemCount() == 0 || choiceBox->getSelected() < 0)
                return nullptr;
            return choiceBox->getItem(static_cast<irr::u32>(choiceBox->getSelected()));
        }

        irr::s32 CGuiVostrelSelectDialog::getSelectedIndex() const
        {
            // Gives -1 when there is no box, and the combo box's own -1 when nothing is selected.
            return choiceBox != nullptr ? choiceBox->getSelected() : -1;
        }

        void CGuiVostrelSelectDialog::selectItem(const std::wstring& text)
        {
            if (choiceBox == nullptr)
                return;
            // The search runs from index 0, so among duplicate texts the first one is selected.
            for (irr::u32 index = 0; index < choiceBox->getItemCount(); ++index)
            {
                if (text == choiceBox->getItem(index))
                {
                    choiceBox->setSelected(static_cast<irr::s32>(index));
                    return;
                }
            }
        }
    }
}
