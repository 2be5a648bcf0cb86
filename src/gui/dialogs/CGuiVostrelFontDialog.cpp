/*
 * Builds a modal font picker laid out in units of one and a half text lines, and keeps fontString
 * in step with its list of alternatives. The constructor fills the family box from the font
 * manager and, through onFamilyChanged, the style box for the first family. OnEvent then routes
 * family changes to onFamilyChanged, Add to addAlternative and Remove to list removal, and each
 * list change ends in updateFontString. setFontString replaces the list from a string, and Select
 * or Cancel hand the result to the parent through postDialogEvent.
 */
#include "gui/dialogs/CGuiVostrelFontDialog.h"
#include <algorithm>
#include <IGUIButton.h>
#include <IGUIComboBox.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUIListBox.h>
#include <IGUISkin.h>
#include <IGUIStaticText.h>
#include "font/IFontManager.h"
#include "gui/widgets/CGuiVostrelButton.h"
#include "gui/widgets/CGuiVostrelWindow.h"
#include "gui/widgets/getCustomGuiElementTypes.h"
#include "gui/tree/postDialogEvent.h"
#include "helpers/StringHelpers.h"
#include "l10n/translateText.h"
#include "gui/tree/measureText.h"
#include "gui/tree/makeScalingSubElement.h"

namespace vostrel
{
    namespace gui
    {
        namespace
        {
            typedef irr::core::rect<irr::s32> Rect;
            typedef irr::core::position2d<irr::s32> Point;
            typedef irr::core::dimension2d<irr::s32> Size;
        }

        CGuiVostrelFontDialog::CGuiVostrelFontDialog(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent,
                                                     irr::s32 id, const irr::core::rect<irr::s32>& rectangle,
                                                     font::IFontManager* newFontManager, l10n::IL10n* l10n)
            : irr::gui::IGUIElement(toEngineType(ECGET_FONT_DIALOG), env, parent, id, rectangle),
              fontManager(newFontManager)
        {
            // Takes the parent's whole clipping rectangle so the dialog covers the parent; without
            // a parent the given rectangle stays.
            if (Parent != nullptr)
                setRelativePosition(Parent->getAbsoluteClippingRect());
            updateAbsolutePosition();

            irr::gui::IGUISkin* skin = env->getSkin();
            irr::gui::IGUIFont* font = skin != nullptr ? skin->getFont(irr::gui::EGDF_DEFAULT) : nullptr;
            // u is the layout unit, one and a half times the height of a sample line, so with a
            // 16-pixel font u is 24 and every size below scales with the font.
            const irr::s32 u = measureText(font, L"Hello World!").Height * 3 / 2;

            // The window's centre is half the parent's relative size; with no parent it is (0, 0).
            Point centre(0, 0);
            if (Parent != nullptr)
                centre = Parent->getRelativePosition().getCenter() - Parent->getRelativePosition().UpperLeftCorner;
            // The window starts as a 26u square about the centre, and its height is trimmed once
            // the rows below are placed.
            window = adopt(new CGuiVostrelWindow(
                env, this, -1, Rect(centre.X - 13 * u, centre.Y - 13 * u, centre.X + 13 * u, centre.Y + 13 * u),
                newFontManager));
            window->updateAbsolutePosition();
            window->setText(l10n::translateText(L"Select Fonts", l10n).c_str());
            if (window->getCloseButton() != nullptr)
                window->getCloseButton()->setVisible(false);
            window->setAlignment(irr::gui::EGUIA_SCALE, irr::gui::EGUIA_SCALE, irr::gui::EGUIA_SCALE,
                                 irr::gui::EGUIA_SCALE);

            irr::s32 y = u;
            // Rows run downward from y = u in a 24u-wide column starting at x = u, which leaves a
            // margin of u on each side of the 26u window; the list is 10u tall.
            fontList = share(env->addListBox(Rect(Point(u, y), Size(24 * u, 10 * u)), window.get(), -1, true));

            // Half a unit of gap follows the list, so with u = 24 the Add and Remove row starts at
            // 11.5u = 276. Add stays disabled until a family with styles is chosen, and Remove
            // until a list row is selected.
            y += 21 * u / 2;
            addButton =
                adopt(new CGuiVostrelButton(env, window.get(), -1, Rect(Point(u, y), Size(12 * u, u)), newFontManager));
            addButton->setText(l10n::translateText(L"Add", l10n).c_str());
            addButton->setEnabled(false);
            removeButton = adopt(
                new CGuiVostrelButton(env, window.get(), -1, Rect(Point(13 * u, y), Size(12 * u, u)), newFontManager));
            removeButton->setText(l10n::translateText(L"Remove", l10n).c_str());
            removeButton->setEnabled(false);

            y += 3 * u / 2;
            const std::wstring fontText = l10n::translateText(L"Font:", l10n);
            const std::wstring styleText = l10n::translateText(L"Style:", l10n);
            const Size f = measureText(font, fontText);
            const Size s = measureText(font, styleText);
            // Both labels share one size, 1.5 times the larger of the two texts, so the family and
            // style boxes start at the same x and end at 25u, like the list.
            const Size label(std::max(f.Width, s.Width) * 3 / 2, std::max(f.Height, s.Height) * 3 / 2);
            irr::gui::IGUIStaticText* fontLabel =
                env->addStaticText(fontText.c_str(), Rect(Point(u, y), label), false, true, window.get(), -1, false);
            fontLabel->setTextAlignment(irr::gui::EGUIA_CENTER, irr::gui::EGUIA_CENTER);
            familyBox = share(env->addComboBox(
                Rect(Point(label.Width + u, y), Size(24 * u - label.Width, label.Height)), window.get(), -1));

            y += 3 * u / 2;
            irr::gui::IGUIStaticText* styleLabel =
                env->addStaticText(styleText.c_str(), Rect(Point(u, y), label), false, true, window.get(), -1, false);
            styleLabel->setTextAlignment(irr::gui::EGUIA_CENTER, irr::gui::EGUIA_CENTER);
            styleBox = share(env->addComboBox(Rect(Point(label.Width + u, y), Size(24 * u - label.Width, label.Height)),
                                              window.get(), -1));
            styleBox->setEnabled(false);

            y += 3 * u / 2;
            selectButton =
                adopt(new CGuiVostrelButton(env, window.get(), -1, Rect(Point(u, y), Size(12 * u, u)), newFontManager));
            selectButton->setText(l10n::translateText(L"Select", l10n).c_str());
            cancelButton = adopt(
                new CGuiVostrelButton(env, window.get(), -1, Rect(Point(13 * u, y), Size(12 * u, u)), newFontManager));
            cancelButton->setText(l10n::translateText(L"Cancel", l10n).c_str());

            // The final height is the last row's y plus 2u, one row and a bottom margin, centred
            // vertically: with u = 24 the Select row is at 16u = 384 and the window is 18u = 432
            // high.
            window->setRelativePosition(
                Rect(Point(centre.X - 13 * u, centre.Y - (y + 2 * u) / 2), Size(26 * u, y + 2 * u)));

            // Without a font manager no families are listed, so both boxes stay empty and Add
            // stays disabled.
            if (fontManager != nullptr)
                families = fontManager->getFontFamilies();
            // families is an ordered map, so the family box lists names sorted by their bytes.
            for (const auto& family : families)
                familyBox->addItem(toWideString(family.first).c_str(), 0);
            // The style box for the first family is filled by calling onFamilyChanged directly.
            if (familyBox->getItemCount() > 0)
            {
                familyBox->setSelected(0);
                onFamilyChanged();
            }

            for (irr::gui::IGUIElement* e : std::initializer_list<irr::gui::IGUIElement*>{
                     addButton.get(), removeButton.get(), selectButton.get(), cancelButton.get(), familyBox.get(),
                     styleBox.get(), fontLabel, styleLabel})
                makeScalingSubElement(e);
        }

        CGuiVostrelFontDialog::~CGuiVostrelFontDialog() = default;

        const irr::c8* CGuiVostrelFontDialog::getTypeName() const
        {
            return getCustomGuiElementTypeName(ECGET_FONT_DIALOG);
        }

        // The spec is kept exactly as given and split on ';' into one row per alternative;
        // fontString is rebuilt from the rows only when the list next changes.
        void CGuiVostrelFontDialog::setFontString(const std::string& spec)
        {
            fontString = spec;
            fontList->clear();
            for (const std::string& piece : splitString(spec, ';'))
                fontList->addItem(toWideString(piece).c_str());
        }

        // Joins the rows in list order with ';' and no trailing separator: rows "Sans|Bold" and
        // "Serif|Regular" give "Sans|Bold;Serif|Regular", and an empty list gives an empty string.
        void CGuiVostrelFontDialog::updateFontString()
        {
            std::string spec;
            for (irr::u32 i = 0; i < fontList->getItemCount(); ++i)
            {
                if (i > 0)
                    spec += ";";
                spec += toNarrowString(fontList->getListItem(i));
            }
            fontString = spec;
        }

        // The selected family is looked up by its narrowed name. A family missing from the map or
        // without styles leaves the style box empty, and then both that box and Add are disabled.
        void CGuiVostrelFontDialog::onFamilyChanged()
        {
            styleBox->clear();
            const irr::s32 selected = familyBox->getSelected();
            const wchar_t* family = selected >= 0 ? familyBox->getItem(static_cast<irr::u32>(selected)) : nullptr;
            if (family != nullptr)
            {
                auto found = families.find(toNarrowString(family));
                if (found != families.end())
                    for (const std::string& style : found->second)
                        styleBox->addItem(toWideString(style).c_str(), 0);
            }
            const bool enabled = styleBox->getItemCount() > 0;
            styleBox->setEnabled(enabled);
            if (enabled)
                styleBox->setSelected(0);
            addButton->setEnabled(enabled);
        }

        void CGuiVostrelFontDialog::addAlternative()
        {
            const irr::s32 family = familyBox->getSelected();
            const irr::s32 style = styleBox->getSelected();
            const wchar_t* familyText = family >= 0 ? familyBox->getItem(static_cast<irr::u32>(family)) : nullptr;
            const wchar_t* styleText = style >= 0 ? styleBox->getItem(static_cast<irr::u32>(style)) : nullptr;
            // Nothing is added unless both a family and a style are selected.
            if (familyText == nullptr || styleText == nullptr)
                return;
            // The new row is appended and then swapped upward one place at a time, so it ends on
            // top and the others keep their order: with rows A and B the new row C gets index 2,
            // and the swaps give A, C, B and then C, A, B.
            irr::u32 index = fontList->addItem((std::wstring(familyText) + L"|" + styleText).c_str());
            for (; index > 0; --index)
                fontList->swapItems(index, index - 1);
            updateFontString();
        }

        bool CGuiVostrelFontDialog::OnEvent(const irr::SEvent& event)
        {
            if (event.EventType != irr::EET_GUI_EVENT)
                return false;
            const irr::gui::IGUIElement* caller = event.GUIEvent.Caller;
            switch (event.GUIEvent.EventType)
            {
            // Only the family box's changes are handled; style box changes pass through, because
            // the style is read only when Add is clicked.
            case irr::gui::EGET_COMBO_BOX_CHANGED:
                if (caller != familyBox.get())
                    return false;
                onFamilyChanged();
                return true;
            case irr::gui::EGET_LISTBOX_CHANGED:
                if (caller != fontList.get())
                    return false;
                removeButton->setEnabled(fontList->getSelected() >= 0);
                return true;
            case irr::gui::EGET_BUTTON_CLICKED:
                if (caller == addButton.get())
                {
                    addAlternative();
                    return true;
                }
                if (caller == removeButton.get())
                {
                    if (fontList->getSelected() >= 0)
                    {
                        fontList->removeItem(static_cast<irr::u32>(fontList->getSelected()));
                        updateFontString();
                    }
                    // After a removal no row counts as selected, so Remove waits for a new
                    // selection.
                    removeButton->setEnabled(false);
                    return true;
                }
                // The receiver may remove the dialog: post last and leave at once.
                if (caller == selectButton.get())
                    postDialogEvent(this, Parent, irr::gui::EGET_MESSAGEBOX_OK);
                else if (caller == cancelButton.get())
                    postDialogEvent(this, Parent, irr::gui::EGET_MESSAGEBOX_CANCEL);
                // Select, Cancel and any other button leave the click unconsumed.
                return false;
            default: return false;
            }
        }
    }
}
