/*
 * Extends the engine's edit box in two ways: it filters typed characters, and it draws single-line
 * right-to-left text in the program's TrueType font. OnEvent drops key events whose character is
 * not in validChars, unless the key is on the always-allowed list. draw hands the work to
 * drawVisually only when drawsVisually finds a right-to-left span. drawVisually then scrolls the
 * line and places the cursor and mark using positionOffset and getMarkedPieces, which both read
 * the font's per-character spans for the current Text. The font is chosen again on every position
 * update, and validChars is saved and loaded with the other attributes.
 */
#include "gui/widgets/CGuiVostrelEditBox.h"
#include <algorithm>
#include <IAttributes.h>
#include <IGUIEnvironment.h>
#include <IGUISkin.h>
#include "os.h"
#include "font/CGUITTFont.h"
#include "gui/tree/readAttributeOr.h"
#include "gui/widgets/getCustomGuiElementTypes.h"

namespace vostrel
{
    namespace gui
    {
        // Starts with empty text and a border. The always-allowed keys are the four arrows,
        // delete, return, escape, tab and backspace; they pass the filter whatever validChars
        // holds.
        CGuiVostrelEditBox::CGuiVostrelEditBox(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent,
                                               irr::s32 id, const irr::core::rect<irr::s32>& rectangle,
                                               font::IFontManager* newFontManager)
            : irr::gui::CGUIEditBox(L"", true, env, parent, id, rectangle),
              IGuiCustomFontElement(newFontManager), alwaysAllowedKeys{
                                                         irr::KEY_LEFT,   irr::KEY_RIGHT,  irr::KEY_UP,
                                                         irr::KEY_DOWN,   irr::KEY_DELETE, irr::KEY_RETURN,
                                                         irr::KEY_ESCAPE, irr::KEY_TAB,    irr::KEY_BACK}
        {
            // Replaces the engine's edit-box type with the custom type that getTypeName also
            // names.
            Type = toEngineType(ECGET_EDIT_BOX);
        }

        CGuiVostrelEditBox::~CGuiVostrelEditBox() = default;

        bool CGuiVostrelEditBox::OnEvent(const irr::SEvent& event)
        {
            // Only key events are filtered, and only while validChars is non-empty. Mouse and
            // other events, and every key when the list is empty, go straight to the engine.
            if (event.EventType == irr::EET_KEY_INPUT_EVENT && !validChars.empty())
            {
                // A key with no character (Char 0) never counts as valid, so it passes only
                // through the key list. Example: with validChars "0123456789", 'a' is dropped, '5'
                // passes and the left arrow passes as a listed key.
                const bool validChar =
                    event.KeyInput.Char != 0 && validChars.find(event.KeyInput.Char) != std::wstring::npos;
                const bool allowedKey = std::find(alwaysAllowedKeys.begin(), alwaysAllowedKeys.end(),
                                                  event.KeyInput.Key) != alwaysAllowedKeys.end();
                // Returning false leaves the event unhandled, so the engine box never sees the key
                // and the text stays as it was. Releases are filtered the same way as presses.
                if (!validChar && !allowedKey)
                    return false;
            }
            return irr::gui::CGUIEditBox::OnEvent(event);
        }

        bool CGuiVostrelEditBox::drawsVisually() const
        {
            // Word-wrapped, multi-line and password boxes keep the engine's drawing even with
            // right-to-left text, because drawVisually draws the real Text on one line.
            if (WordWrap || MultiLine || PasswordBox)
                return false;
            // Any other font class has no spans, so the engine draws it.
            const auto* font = dynamic_cast<const irr::gui::CGUITTFont*>(getActiveFont());
            if (font == nullptr)
                return false;
            // One right-to-left span anywhere is enough; a purely left-to-right line is left to
            // the engine.
            for (const irr::gui::CGUITTFont::SCharacterSpan& span : font->getCharacterSpans(Text.c_str()))
                if (span.rightToLeft)
                    return true;
            return false;
        }

        irr::s32 CGuiVostrelEditBox::positionOffset(irr::s32 p) const
        {
            irr::gui::IGUIFont* active = getActiveFont();
            // With no font or empty text the offset is 0.
            if (active == nullptr || Text.size() == 0)
                return 0;
            const auto* font = dynamic_cast<const irr::gui::CGUITTFont*>(active);
            // Other fonts measure the logical prefix up to p, which matches the drawn position for
            // left-to-right text.
            if (font == nullptr)
                return static_cast<irr::s32>(active->getDimension(Text.subString(0, p).c_str()).Width);
            const std::vector<irr::gui::CGUITTFont::SCharacterSpan> spans = font->getCharacterSpans(Text.c_str());
            if (spans.empty())
                return 0;
            // A negative p clamps to the first character; p at or past the span count takes the
            // end branch below.
            if (p < 0)
                p = 0;
            // Before the character at p; at the end, after the last one.
            if (static_cast<std::size_t>(p) < spans.size())
            {
                const irr::gui::CGUITTFont::SCharacterSpan& at = spans[static_cast<std::size_t>(p)];
                // A right-to-left character begins at its right edge. Example: a span from 20 to
                // 30 gives 20 when it runs left to right and 30 when it runs right to left.
                return at.rightToLeft ? at.right : at.left;
            }
            const irr::gui::CGUITTFont::SCharacterSpan& last = spans.back();
            // The end of the text lies after the last logical character: its left edge if it runs
            // right to left, its right edge otherwise.
            return last.rightToLeft ? last.left : last.right;
        }

        irr::s32 CGuiVostrelEditBox::getCursorOffset() const { return positionOffset(CursorPos); }

        std::vector<irr::core::vector2di> CGuiVostrelEditBox::getMarkedPieces() const
        {
            std::vector<irr::core::vector2di> pieces;
            // The mark may run backwards, so first and end put its ends in order and clamp them to
            // 0..length. Example: MarkBegin 7, MarkEnd 2 and length 5 give [2, 5).
            const irr::s32 first = std::max(0, std::min(MarkBegin, MarkEnd));
            const irr::s32 end = std::min(static_cast<irr::s32>(Text.size()), std::max(MarkBegin, MarkEnd));
            if (first >= end)
                return pieces;
            const auto* font = dynamic_cast<const irr::gui::CGUITTFont*>(getActiveFont());
            if (font == nullptr)
            {
                // Without spans the mark is one piece between the logical offsets of its two ends.
                pieces.emplace_back(positionOffset(first), positionOffset(end));
                return pieces;
            }
            const std::vector<irr::gui::CGUITTFont::SCharacterSpan> spans = font->getCharacterSpans(Text.c_str());
            // Each marked character adds its own span. Zero-width characters and characters beyond
            // the span list add nothing.
            for (irr::s32 i = first; i < end && static_cast<std::size_t>(i) < spans.size(); ++i)
                if (spans[static_cast<std::size_t>(i)].right > spans[static_cast<std::size_t>(i)].left)
                    pieces.emplace_back(spans[static_cast<std::size_t>(i)].left,
                                        spans[static_cast<std::size_t>(i)].right);
            // Sorting by left edge puts the pieces in drawn order, so the join step needs to look
            // only at the last joined piece.
            std::sort(pieces.begin(), pieces.end(),
                      [](const irr::core::vector2di& a, const irr::core::vector2di& b) { return a.X < b.X; });
            // Pieces that touch are one.
            std::vector<irr::core::vector2di> joined;
            // A piece that starts at or before the last joined right edge extends that piece.
            // Example: [10,20), [20,30) and [40,50) become [10,30) and [40,50).
            for (const irr::core::vector2di& piece : pieces)
                if (!joined.empty() && piece.X <= joined.back().Y)
                    joined.back().Y = std::max(joined.back().Y, piece.Y);
                else
                    joined.push_back(piece);
            return joined;
        }

        void CGuiVostrelEditBox::draw()
        {
            // An invisible box draws nothing, children included.
            if (!IsVisible)
                return;
            if (!drawsVisually())
            {
                irr::gui::CGUIEditBox::draw();
                return;
            }
            drawVisually();
        }

        // The engine's drawing of one line, with the cursor and the mark placed by the drawn
        // positions of the characters.
        void CGuiVostrelEditBox::drawVisually()
        {
            const bool focus = Environment->hasFocus(this);
            irr::gui::IGUISkin* skin = Environment->getSkin();
            irr::gui::IGUIFont* font = getActiveFont();
            // Without a skin or a font nothing is drawn, not even the children.
            if (skin == nullptr || font == nullptr)
                return;
            // A disabled box uses the gray editable colour; an enabled one uses the focused colour
            // or the normal editable colour.
            irr::gui::EGUI_DEFAULT_COLOR background = irr::gui::EGDC_GRAY_EDITABLE;
            if (isEnabled())
                background = focus ? irr::gui::EGDC_FOCUSED_EDITABLE : irr::gui::EGDC_EDITABLE;
            if (!Border && Background)
                skin->draw2DRectangle(this, skin->getColor(background), AbsoluteRect, &AbsoluteClippingRect);
            if (Border)
            {
                // With a border, the sunken pane paints the background, and calculateFrameRect
                // recomputes FrameRect inside the border.
                skin->draw3DSunkenPane(this, skin->getColor(background), false, Background, AbsoluteRect,
                                       &AbsoluteClippingRect);
                calculateFrameRect();
            }
            irr::core::rect<irr::s32> localClipRect = FrameRect;
            localClipRect.clipAgainst(AbsoluteClippingRect);
            // The line breaks are redone when the font has changed since the last break.
            if (LastBreakFont != font)
                breakText();

            // The scrolling keeps the drawn cursor inside the frame.
            const irr::s32 cursor = getCursorOffset();
            // The cursor is drawn as an underscore, so the underscore's width is the room the
            // cursor needs at the right edge.
            const irr::s32 cursorWidth = static_cast<irr::s32>(font->getDimension(L"_").Width);
            setTextRect(0);
            // Text narrower than the frame never scrolls; otherwise the scroll moves just enough
            // to bring the cursor inside. Example: frame x from 10 to 110, line starting at 10,
            // cursor 120, width 8: 10+120+8-110 adds 28 to HScrollPos.
            if (static_cast<irr::s32>(font->getDimension(Text.c_str()).Width) < FrameRect.getWidth())
                HScrollPos = 0;
            else if (CurrentTextRect.UpperLeftCorner.X + cursor < FrameRect.UpperLeftCorner.X)
                HScrollPos -= FrameRect.UpperLeftCorner.X - (CurrentTextRect.UpperLeftCorner.X + cursor);
            else if (CurrentTextRect.UpperLeftCorner.X + cursor + cursorWidth > FrameRect.LowerRightCorner.X)
                HScrollPos += CurrentTextRect.UpperLeftCorner.X + cursor + cursorWidth - FrameRect.LowerRightCorner.X;
            // Placed again so the line uses the new scroll position.
            setTextRect(0);
            const irr::core::rect<irr::s32> line = CurrentTextRect;

            irr::video::SColor textColor =
                OverrideColorEnabled ? OverrideColor : skin->getColor(irr::gui::EGDC_BUTTON_TEXT);
            if (!isEnabled() && !OverrideColorEnabled)
                textColor = skin->getColor(irr::gui::EGDC_GRAY_TEXT);
            // The whole line is drawn once, in the font's own visual order, centred vertically and
            // clipped to the frame.
            font->draw(Text.c_str(), line, textColor, false, true, &localClipRect);

            // The mark shows only while the box has focus.
            if (focus && MarkBegin != MarkEnd)
                for (const irr::core::vector2di& piece : getMarkedPieces())
                {
                    irr::core::rect<irr::s32> mark = line;
                    // Pieces are offsets from the line's start, so adding the line's left edge
                    // turns them into screen x positions.
                    mark.UpperLeftCorner.X = line.UpperLeftCorner.X + piece.X;
                    mark.LowerRightCorner.X = line.UpperLeftCorner.X + piece.Y;
                    skin->draw2DRectangle(this, skin->getColor(irr::gui::EGDC_HIGH_LIGHT), mark, &localClipRect);
                    // The marked glyphs again, in the mark's colour, within the mark.
                    mark.clipAgainst(localClipRect);
                    // Redrawing the whole line gives the same glyph positions as the first pass;
                    // only the clip limits the redraw to the mark.
                    font->draw(Text.c_str(), line,
                               OverrideColorEnabled ? OverrideColor : skin->getColor(irr::gui::EGDC_HIGH_LIGHT_TEXT),
                               false, true, &mark);
                }

            // The cursor blinks: it shows during the first 350 of every 700 milliseconds counted
            // from BlinkStartTime.
            if (IsEnabled && focus && (irr::os::Timer::getTime() - BlinkStartTime) % 700 < 350)
            {
                irr::core::rect<irr::s32> at = line;
                at.UpperLeftCorner.X += cursor;
                font->draw(L"_", at, textColor, false, true, &localClipRect);
            }
            // Children are drawn last, over the text.
            irr::gui::IGUIElement::draw();
        }

        void CGuiVostrelEditBox::updateFont()
        {
            irr::gui::IGUIFont* font = nullptr;
            // When chooseFont picks no font, the current override stays.
            if (chooseFont(font))
                setOverrideFont(font);
        }

        void CGuiVostrelEditBox::updateAbsolutePosition()
        {
            irr::gui::CGUIEditBox::updateAbsolutePosition();
            // The font is chosen again after every move or resize.
            updateFont();
        }

        const irr::c8* CGuiVostrelEditBox::getTypeName() const { return getCustomGuiElementTypeName(ECGET_EDIT_BOX); }

        void CGuiVostrelEditBox::serializeAttributes(irr::io::IAttributes* out,
                                                     irr::io::SAttributeReadWriteOptions* options) const
        {
            irr::gui::CGUIEditBox::serializeAttributes(out, options);
            serializeFontAttributes(out, options);
            // ValidChars is written after the engine's and the font's attributes, and only when
            // out is given.
            if (out)
                out->addString("ValidChars", validChars.c_str());
        }

        // The new font shows at the next position update.
        void CGuiVostrelEditBox::deserializeAttributes(irr::io::IAttributes* in,
                                                       irr::io::SAttributeReadWriteOptions* options)
        {
            holdRectAttribute(in, getTypeName());
            irr::gui::CGUIEditBox::deserializeAttributes(in, options);
            deserializeFontAttributes(in, options);
            // A missing ValidChars attribute clears the filter, so loading always replaces a list
            // set earlier.
            validChars =
                in && in->existsAttribute("ValidChars") ? in->getAttributeAsStringW("ValidChars").c_str() : L"";
        }
    }
}
