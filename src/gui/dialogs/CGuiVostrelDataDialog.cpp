/*
 * Builds a form window one row at a time. Each addEntry measures its label in the skin's default
 * font, widens a shared label column and element column to the widest seen so far, resizes the
 * window and re-places every row's element in the element column. All spacing is in units of a
 * measured text height times 5/4, and nextY moves down one row (5/4 unit) per entry. createButtons
 * comes after the last row: it adds a button row, centres the window in its parent and places
 * Cancel at the lower right with Ok to its left.
 */
#include "gui/dialogs/CGuiVostrelDataDialog.h"
#include <algorithm>
#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IGUIStaticText.h>
#include "gui/tree/postDialogEvent.h"
#include "helpers/Log.h"
#include "helpers/StringHelpers.h"

namespace vostrel
{
    namespace gui
    {
        namespace
        {
            // Size of the text in the skin's default font, or 0 by 0 when the environment, skin or
            // font is missing; every unit derived from it is then zero as well.
            irr::core::dimension2du measure(irr::gui::IGUIEnvironment* env, const wchar_t* text)
            {
                irr::gui::IGUISkin* skin = env != nullptr ? env->getSkin() : nullptr;
                irr::gui::IGUIFont* font = skin != nullptr ? skin->getFont(irr::gui::EGDF_DEFAULT) : nullptr;
                return font != nullptr ? font->getDimension(text) : irr::core::dimension2du(0, 0);
            }
        }

        CGuiVostrelDataDialog::CGuiVostrelDataDialog(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent,
                                                     irr::s32 id, const irr::core::rect<irr::s32>& rectangle,
                                                     font::IFontManager* fontManager)
            : CGuiVostrelWindow(env, parent, id, rectangle, fontManager)
        {
            // The unit is a sample text's height plus a quarter; a 16-pixel font gives 16 * 5 / 4
            // = 20.
            unit = measure(env, L"Hello World").Height * 5 / 4;
            const irr::s32 u = static_cast<irr::s32>(unit);
            // The first row starts half a unit in and one and a half units down, below the title
            // bar; with unit 20 that is x 10, y 30.
            nextX = u / 2;
            nextY = 3 * u / 2;
            // The label column starts one unit tall and the element column empty; addEntry only
            // ever grows them.
            labelSize = irr::core::dimension2du(0, unit);
            elementSize = irr::core::dimension2du(0, 0);
            // Placeholder size; addEntry and createButtons set the real one.
            setRelativePosition(irr::core::rect<irr::s32>(0, 0, 100, 100));
        }

        CGuiVostrelDataDialog::~CGuiVostrelDataDialog() { entries.clear(); }

        irr::u32 CGuiVostrelDataDialog::addEntry(const std::string& name, irr::gui::IGUIElement* element,
                                                 const std::wstring& label, const irr::core::dimension2du& size)
        {
            const irr::s32 u = static_cast<irr::s32>(unit);
            // A repeated name only warns; the map slot is overwritten below.
            if (entries.count(name) != 0)
                logMessage(
                    (L"An element with the name \"" + toWideString(name) + L"\" is already in the list.").c_str(),
                    irr::ELL_WARNING);

            const irr::core::dimension2du text = measure(Environment, label.c_str());
            // Both columns take the maximum over all rows so far, so one wide label or element
            // widens every row.
            labelSize.Width = std::max(labelSize.Width, text.Width);
            labelSize.Height = std::max(labelSize.Height, text.Height);
            elementSize.Width = std::max(elementSize.Width, size.Width);
            elementSize.Height = std::max(elementSize.Height, size.Height);

            // Label column, two units of margin, element column; label 80, unit 20 and element 120
            // give 80 + 40 + 120 = 240.
            const irr::s32 width =
                static_cast<irr::s32>(labelSize.Width) + 2 * u + static_cast<irr::s32>(elementSize.Width);
            // Reaches half a unit below this row; nextY 30 with unit 20 gives 30 + 25 + 10 = 65.
            const irr::s32 height = nextY + 5 * u / 4 + u / 2;
            setRelativePosition(irr::core::rect<irr::s32>(0, 0, width, height));

            if (element != nullptr)
                addChild(element);

            // The label takes the column size as it is now; labels of earlier rows keep the size
            // they got then.
            irr::gui::IGUIStaticText* labelElement = Environment->addStaticText(
                label.c_str(), irr::core::rect<irr::s32>(irr::core::position2d<irr::s32>(nextX, nextY), labelSize),
                false, true, this, -1, false);
            if (labelElement != nullptr)
                labelElement->setTextAlignment(irr::gui::EGUIA_UPPERLEFT, irr::gui::EGUIA_CENTER);

            SEntry entry;
            entry.size = size;
            // Only y and the row's own size count here; the loop below sets x and width.
            entry.elementRect = irr::core::rect<irr::s32>(irr::core::position2d<irr::s32>(0, nextY), size);
            entry.labelText = label;
            entry.label = labelElement;
            entry.element = element;
            entries[name] = entry;

            // Every row moves because the label column may just have widened: x is one unit plus
            // the label width and the width is the widest element, e.g. unit 20 and label width 80
            // put each element at x 100.
            for (auto& row : entries)
            {
                SEntry& e = row.second;
                const irr::core::position2d<irr::s32> corner(u + static_cast<irr::s32>(labelSize.Width),
                                                             e.elementRect.UpperLeftCorner.Y);
                e.elementRect =
                    irr::core::rect<irr::s32>(corner, irr::core::dimension2du(elementSize.Width, e.size.Height));
                if (e.element != nullptr)
                    e.element->setRelativePosition(e.elementRect);
            }

            // Advances by one row height, the same step the window height above allowed for.
            nextY += 5 * u / 4;
            return static_cast<irr::u32>(nextY);
        }

        irr::gui::IGUIElement* CGuiVostrelDataDialog::getEntryValue(const std::string& name) const
        {
            auto found = entries.find(name);
            return found != entries.end() ? found->second.element : nullptr;
        }

        irr::gui::IGUIButton* CGuiVostrelDataDialog::createButtons(const std::wstring& okText,
                                                                   const std::wstring& cancelText)
        {
            const irr::s32 u = static_cast<irr::s32>(unit);
            const irr::core::dimension2du ok = measure(Environment, okText.c_str());
            const irr::core::dimension2du cancel = measure(Environment, cancelText.c_str());
            // Buttons share one size: the wider and taller of the two texts, then padded.
            irr::core::dimension2d<irr::s32> b(static_cast<irr::s32>(std::max(ok.Width, cancel.Width)),
                                               static_cast<irr::s32>(std::max(ok.Height, cancel.Height)));
            // Width gains one text height and height a quarter; texts of 40x16 and 60x16 give
            // 76x20.
            b.Width += b.Height;
            b.Height = b.Height * 5 / 4;

            irr::core::dimension2d<irr::s32> size = getRelativePosition().getSize();
            // Room for the button row plus half a unit of margin above it.
            size.Height += u / 2 + b.Height;
            irr::core::position2d<irr::s32> centre(0, 0);
            // The parent's centre in its own coordinates, which is half its size.
            if (Parent != nullptr)
                centre = Parent->getRelativePosition().getCenter() - Parent->getRelativePosition().UpperLeftCorner;
            setRelativePosition(irr::core::rect<irr::s32>(centre.X - size.Width / 2, centre.Y - size.Height / 2,
                                                          centre.X + size.Width / 2, centre.Y + size.Height / 2));
            // The halves are truncated: the buttons go by the size the dialog has now.
            size = getRelativePosition().getSize();

            // Cancel sits half a unit in from the lower right corner; Ok one button width and half
            // a unit further left.
            const irr::core::position2d<irr::s32> cancelCorner(size.Width - b.Width - u / 2,
                                                               size.Height - b.Height - u / 2);
            cancelButton =
                Environment->addButton(irr::core::rect<irr::s32>(cancelCorner, b), this, -1, cancelText.c_str());
            const irr::core::position2d<irr::s32> okCorner(cancelCorner.X - (u / 2 + b.Width), cancelCorner.Y);
            okButton = Environment->addButton(irr::core::rect<irr::s32>(okCorner, b), this, -1, okText.c_str());
            return okButton;
        }

        bool CGuiVostrelDataDialog::OnEvent(const irr::SEvent& event)
        {
            if (event.EventType == irr::EET_GUI_EVENT && event.GUIEvent.EventType == irr::gui::EGET_BUTTON_CLICKED)
            {
                // The receiver removes the dialog while handling these: post last, leave at once,
                // and do not hand the click on to the window as well.
                if (okButton != nullptr && event.GUIEvent.Caller == okButton)
                {
                    postDialogEvent(this, Parent, irr::gui::EGET_MESSAGEBOX_OK);
                    return true;
                }
                if (cancelButton != nullptr && event.GUIEvent.Caller == cancelButton)
                {
                    postDialogEvent(this, Parent, irr::gui::EGET_MESSAGEBOX_CANCEL);
                    return true;
                }
            }
            // Everything except clicks on Ok and Cancel goes to the window's own handling.
            return CGuiVostrelWindow::OnEvent(event);
        }
    }
}
