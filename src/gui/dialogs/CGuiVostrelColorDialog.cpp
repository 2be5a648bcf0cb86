/*
 * A colour picker with four rows, for alpha, red, green and blue. Each row is a label, a 0 to 255
 * scroll bar and a digits-only edit box, and a preview tab and Select and Cancel buttons sit
 * beside them inside a centred window. The ARGB value lives in colour. syncComponent is the one
 * place that copies a changed control into colour and then writes colour back to the other
 * controls and the preview. All sizes are multiples of the default font's text height h, so the
 * dialog grows with the font.
 */
#include "gui/dialogs/CGuiVostrelColorDialog.h"
#include <algorithm>
#include <string>
#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUIScrollBar.h>
#include <IGUISkin.h>
#include <IGUITabControl.h>
#include "gui/widgets/CGuiVostrelButton.h"
#include "gui/widgets/CGuiVostrelEditBox.h"
#include "gui/widgets/CGuiVostrelStaticText.h"
#include "gui/widgets/CGuiVostrelWindow.h"
#include "gui/widgets/getCustomGuiElementTypes.h"
#include "gui/tree/postDialogEvent.h"
#include "l10n/translateText.h"
#include "gui/tree/measureText.h"
#include "gui/tree/makeScalingSubElement.h"

namespace vostrel
{
    namespace gui
    {
        namespace
        {
            // Labels and Shifts run parallel to rows. Row i owns the byte at bit offset Shifts[i]
            // of the 32-bit ARGB value, with alpha in the top byte and blue in the lowest.
            const wchar_t* const Labels[] = {L"Alpha", L"Red", L"Green", L"Blue"};
            const irr::u32 Shifts[] = {24, 16, 8, 0};
        }

        // colour starts as SColor(255, 0, 0, 0), which is opaque black in Irrlicht's alpha, red,
        // green, blue order.
        CGuiVostrelColorDialog::CGuiVostrelColorDialog(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent,
                                                       irr::s32 id, const irr::core::rect<irr::s32>& rectangle,
                                                       font::IFontManager* fontManager, l10n::IL10n* l10n)
            : irr::gui::IGUIColorSelectDialog(env, parent, id, rectangle), colour(255, 0, 0, 0)
        {
            Type = toEngineType(ECGET_COLOR_DIALOG);
            // The dialog takes the parent's clipping rectangle as its own. updateAbsolutePosition
            // then gives the child layout below the new size to work from.
            if (Parent != nullptr)
                setRelativePosition(Parent->getAbsoluteClippingRect());
            updateAbsolutePosition();

            irr::gui::IGUISkin* skin = env->getSkin();
            irr::gui::IGUIFont* font = skin != nullptr ? skin->getFont(irr::gui::EGDF_DEFAULT) : nullptr;
            // h is the height of one line of sample text in the default font, and every later size
            // is a multiple of it.
            const irr::s32 h = measureText(font, L"Hello World!").Height;

            irr::core::position2d<irr::s32> centre(0, 0);
            // The centre is in the parent's own coordinates. For example, a parent at
            // (100,50)-(500,350) gives (300,200) - (100,50) = (200,150).
            if (Parent != nullptr)
                centre = Parent->getRelativePosition().getCenter() - Parent->getRelativePosition().UpperLeftCorner;
            // The window is 45h wide and 14h tall around that centre. With h = 16, w2 = 360 and h2
            // = 112, so the window is 720 by 224.
            const irr::s32 w2 = 45 * h / 2;
            const irr::s32 h2 = 14 * h / 2;
            window = adopt(new CGuiVostrelWindow(
                env, this, -1, irr::core::rect<irr::s32>(centre.X - w2, centre.Y - h2, centre.X + w2, centre.Y + h2),
                fontManager));
            window->updateAbsolutePosition();
            window->setText(l10n::translateText(L"Select Color", l10n).c_str());
            // With the close button hidden, only Select and Cancel end the dialog.
            if (window->getCloseButton() != nullptr)
                window->getCloseButton()->setVisible(false);

            std::wstring texts[4];
            irr::s32 m = 0;
            for (int i = 0; i < 4; ++i)
            {
                texts[i] = l10n::translateText(Labels[i], l10n);
                // m is the widest translated label, so the scroll bars begin after the longest
                // label in any language.
                m = std::max(m, measureText(font, texts[i]).Width);
            }
            // In the first row the label runs from h/2 to h/2 + m, the bar from m + h to m + 26h
            // and the edit box from m + 27h to 34h, all 1.5h tall at y = 2h. For example, h = 16
            // and m = 40 give a label at 8..48, a bar at 56..456 and an edit box at 472..544.
            irr::core::rect<irr::s32> labelRect(h / 2, 2 * h, h / 2 + m, 2 * h + 3 * h / 2);
            irr::core::rect<irr::s32> barRect(m + h, 2 * h, m + 26 * h, 2 * h + 3 * h / 2);
            irr::core::rect<irr::s32> editRect(m + 27 * h, 2 * h, 34 * h, 2 * h + 3 * h / 2);
            for (int i = 0; i < 4; ++i)
            {
                SRow& row = rows[i];
                row.label = adopt(new CGuiVostrelStaticText(texts[i].c_str(), false, false, env, window.get(), -1,
                                                            labelRect, fontManager));
                row.scrollBar = share(env->addScrollBar(true, barRect, window.get(), -1));
                row.scrollBar->setMin(0);
                row.scrollBar->setMax(255);
                row.editBox = adopt(new CGuiVostrelEditBox(env, window.get(), -1, editRect, fontManager));
                row.editBox->setTextAlignment(irr::gui::EGUIA_CENTER, irr::gui::EGUIA_CENTER);
                // Only digits can be typed, but there is no length limit, so readComponent has to
                // keep the value in range itself.
                row.editBox->setValidChars(L"0123456789");
                row.label->setTextAlignment(irr::gui::EGUIA_CENTER, irr::gui::EGUIA_CENTER);
                makeScalingSubElement(row.label.get());
                makeScalingSubElement(row.scrollBar.get());
                makeScalingSubElement(row.editBox.get());
                // Rows are 2.5h apart, so each 1.5h row is followed by a gap of h.
                const irr::core::position2d<irr::s32> step(0, 5 * h / 2);
                labelRect += step;
                barRect += step;
                editRect += step;
            }

            const irr::core::rect<irr::s32> alphaEdit = rows[0].editBox->getRelativePosition();
            const irr::core::rect<irr::s32> blueEdit = rows[3].editBox->getRelativePosition();
            // The preview is 9h wide and sits h to the right of the edit boxes. It spans from the
            // top of the alpha row to the bottom of the blue row.
            preview = share(env->addTab(
                irr::core::rect<irr::s32>(alphaEdit.LowerRightCorner.X + h, alphaEdit.UpperLeftCorner.Y,
                                          alphaEdit.LowerRightCorner.X + 10 * h, blueEdit.LowerRightCorner.Y),
                window.get(), -1));
            makeScalingSubElement(preview.get());
            preview->setDrawBackground(true);
            preview->setBackgroundColor(colour);

            const std::wstring cancelText = l10n::translateText(L"Cancel", l10n);
            const std::wstring selectText = l10n::translateText(L"Select", l10n);
            const irr::core::dimension2d<irr::s32> c = measureText(font, cancelText);
            const irr::core::dimension2d<irr::s32> s = measureText(font, selectText);
            // Both buttons get one size: 1.5 times the larger of the two translated texts in each
            // direction.
            const irr::core::dimension2d<irr::s32> b(std::max(c.Width, s.Width) * 3 / 2,
                                                     std::max(c.Height, s.Height) * 3 / 2);
            // Cancel lines up with the right edge of the blue edit box and sits half a button
            // height below it.
            irr::core::rect<irr::s32> cancelRect(
                irr::core::position2d<irr::s32>(blueEdit.LowerRightCorner.X - b.Width,
                                                blueEdit.LowerRightCorner.Y + b.Height / 2),
                b);
            cancelButton = adopt(new CGuiVostrelButton(env, window.get(), -1, cancelRect, fontManager));
            cancelButton->setText(cancelText.c_str());
            // Select sits one button width plus a quarter of the button height to the left of
            // Cancel.
            cancelRect -= irr::core::position2d<irr::s32>(b.Width + b.Height / 4, 0);
            selectButton = adopt(new CGuiVostrelButton(env, window.get(), -1, cancelRect, fontManager));
            selectButton->setText(selectText.c_str());
            makeScalingSubElement(cancelButton.get());
            makeScalingSubElement(selectButton.get());

            // With no changed control, every scroll bar, edit box and the preview are set from
            // colour, so the controls start at its values.
            syncComponent(nullptr);
        }

        CGuiVostrelColorDialog::~CGuiVostrelColorDialog() = default;

        const irr::c8* CGuiVostrelColorDialog::getTypeName() const
        {
            return getCustomGuiElementTypeName(ECGET_COLOR_DIALOG);
        }

        irr::u32 CGuiVostrelColorDialog::readComponent(const std::wstring& text)
        {
            irr::u32 value = 0;
            for (wchar_t c : text)
            {
                if (c < L'0' || c > L'9')
                    break;
                // Reading stops at the first non-digit, and empty text gives 0. The value is cut
                // to one byte at each step: "300" gives 3, then 30, then 300 & 255 = 44.
                value = (value * 10 + static_cast<irr::u32>(c - L'0')) & 0xFFu;
            }
            return value;
        }

        irr::u32 CGuiVostrelColorDialog::getComponent(irr::u32 row) const
        {
            // For example, row 1 (red) shifts by 16, so 0xFF336699 gives 0x33.
            return (colour.color >> Shifts[row]) & 0xFFu;
        }

        void CGuiVostrelColorDialog::setComponent(irr::u32 row, irr::u32 value)
        {
            // The row's byte is cleared and then filled with the value. The value is masked first,
            // so 256 writes 0 and the other bytes stay as they were.
            colour.color = (colour.color & ~(0xFFu << Shifts[row])) | ((value & 0xFFu) << Shifts[row]);
        }

        void CGuiVostrelColorDialog::syncComponent(const irr::gui::IGUIElement* changed)
        {
            for (irr::u32 i = 0; i < 4; ++i)
            {
                SRow& row = rows[i];
                // The changed control is copied into colour first, and only then are the other
                // controls refreshed from colour. Otherwise they would show the old value.
                if (changed != nullptr && changed == row.scrollBar.get())
                    setComponent(i, static_cast<irr::u32>(row.scrollBar->getPos()));
                if (changed != nullptr && changed == row.editBox.get())
                    setComponent(i, readComponent(row.editBox->getText()));
                if (changed != row.scrollBar.get())
                    row.scrollBar->setPos(static_cast<irr::s32>(getComponent(i)));
                // The edit text comes from the bar's position, not straight from colour. A bar
                // changed by the user leaves its own position, and a changed edit box is left as
                // typed.
                if (changed != row.editBox.get())
                    row.editBox->setText(std::to_wstring(row.scrollBar->getPos()).c_str());
            }
            if (preview != nullptr)
                preview->setBackgroundColor(colour);
        }

        irr::video::SColor CGuiVostrelColorDialog::getColor() { return colour; }

        irr::video::SColorHSL CGuiVostrelColorDialog::getColorHSL() { return irr::video::SColorHSL(0.f, 0.f, 0.f); }

        void CGuiVostrelColorDialog::setColor(const irr::video::SColor& newColour)
        {
            for (irr::u32 i = 0; i < 4; ++i)
            {
                // Each row's bar is set from the new colour and then synced as if the user had
                // moved it. This updates colour, the edit box and the preview row by row.
                rows[i].scrollBar->setPos(static_cast<irr::s32>((newColour.color >> Shifts[i]) & 0xFFu));
                syncComponent(rows[i].scrollBar.get());
            }
        }

        bool CGuiVostrelColorDialog::OnEvent(const irr::SEvent& event)
        {
            // Only GUI events are looked at; all others go unhandled.
            if (event.EventType != irr::EET_GUI_EVENT)
                return false;
            const irr::gui::IGUIElement* caller = event.GUIEvent.Caller;
            switch (event.GUIEvent.EventType)
            {
            case irr::gui::EGET_SCROLL_BAR_CHANGED:
            case irr::gui::EGET_EDITBOX_CHANGED:
                // A change is absorbed only when it comes from one of this dialog's own bars or
                // edit boxes.
                for (const SRow& row : rows)
                {
                    if (caller == row.scrollBar.get() || caller == row.editBox.get())
                    {
                        syncComponent(caller);
                        return true;
                    }
                }
                return false;
            case irr::gui::EGET_BUTTON_CLICKED:
                // The receiver may remove the dialog: post last and leave at once.
                if (caller == selectButton.get())
                    postDialogEvent(this, Parent, irr::gui::EGET_MESSAGEBOX_OK);
                else if (caller == cancelButton.get())
                    postDialogEvent(this, Parent, irr::gui::EGET_MESSAGEBOX_CANCEL);
                // Button clicks are reported as not absorbed, whether or not the click was on
                // Select or Cancel.
                return false;
            default: return false;
            }
        }
    }
}
