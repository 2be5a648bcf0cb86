// Copyright (C) 2002-2012 Nikolaus Gebhardt
// This file is part of the "Irrlicht Engine".
// For conditions of distribution and use, see copyright notice in irrlicht.h

#include "gui/widgets/CGUIOverrideFontListBox.h"
#include <chrono>
#include <climits>
#include <IGUISkin.h>
#include <IGUIEnvironment.h>
#include <IVideoDriver.h>
#include <IGUIFont.h>
#include <IGUISpriteBank.h>
#include <IAttributes.h>
#include "CGUIScrollBar.h"
#include "gui/tree/readAttributeOr.h"
#include "helpers/Log.h"
#include "helpers/saturatingSize.h"

namespace
{
    // Milliseconds of a steady clock (the engine's own timer is not reachable from here).
    irr::u32 getTimeMs()
    {
        using namespace std::chrono;
        // Only the low 32 bits of the millisecond count are kept, so the value wraps; the
        // type-ahead test subtracts two such values as u32, which still gives the elapsed time
        // across one wrap.
        return static_cast<irr::u32>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
}

namespace irr
{
    namespace gui
    {
        namespace
        {
            // Clamps a 64-bit value into the s32 range: 100000 rows of 30000 pixels give
            // 3000000000, which becomes INT_MAX instead of wrapping negative.
            s32 saturatingToInt(s64 value)
            {
                return value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : static_cast<s32>(value));
            }
        }

        //! constructor
        CGUIOverrideFontListBox::CGUIOverrideFontListBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                                                         core::rect<s32> rectangle, bool clip, bool drawBack,
                                                         bool moveOverSelect)
            : IGUIListBox(environment, parent, id, rectangle), Selected(-1), ItemHeight(0), ItemHeightOverride(0),
              TotalItemHeight(0), ItemsIconWidth(0), Font(0), OverrideFont(0), IconBank(0), ScrollBar(0), selectTime(0),
              LastKeyTime(0), Selecting(false), DrawBack(drawBack), MoveOverSelect(moveOverSelect), AutoScroll(true),
              HighlightWhenNotFocused(true)
        {
#ifdef _DEBUG
            setDebugName("CGUIOverrideFontListBox");
#endif

            // The scroll bar's width comes from the skin, so the bar lies along the right edge:
            // for a width of 200 and a bar size of 16 it spans x 184 to 200 over the full height.
            IGUISkin* skin = Environment->getSkin();
            const s32 s = skin->getSize(EGDS_SCROLLBAR_SIZE);

            // The first argument false asks Irrlicht's scroll bar for a vertical bar; its last
            // argument mirrors the clip flag, so an unclipped list also gets an unclipped bar.
            ScrollBar = new CGUIScrollBar(
                false, Environment, this, -1,
                core::rect<s32>(RelativeRect.getWidth() - s, 0, RelativeRect.getWidth(), RelativeRect.getHeight()),
                !clip);
            // Marks the bar as a part of this list box rather than an independent child, and keeps
            // it out of the tab chain.
            ScrollBar->setSubElement(true);
            ScrollBar->setTabStop(false);
            // The alignment pins both horizontal edges to the right and stretches the bar
            // vertically, so it keeps its width and stays on the right when the list is resized.
            ScrollBar->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
            // Hidden until recalculateItemHeight finds the rows taller than the box.
            ScrollBar->setVisible(false);
            ScrollBar->setPos(0);

            setNotClipped(!clip);

            // this element can be tabbed to
            setTabStop(true);
            // A tab order of -1 lets the environment assign the next free order.
            setTabOrder(-1);

            // Through this class's override this also runs recalculateItemHeight, giving the first
            // ItemHeight and scroll range.
            updateAbsolutePosition();
        }

        //! destructor
        CGUIOverrideFontListBox::~CGUIOverrideFontListBox()
        {
            // ScrollBar holds the reference from new; Font, OverrideFont and IconBank hold
            // references grabbed in recalculateItemHeight, setOverrideFont and setSpriteBank.
            if (ScrollBar)
                ScrollBar->drop();

            if (Font)
                Font->drop();

            if (OverrideFont)
                OverrideFont->drop();

            if (IconBank)
                IconBank->drop();
        }

        //! returns amount of list items
        u32 CGUIOverrideFontListBox::getItemCount() const { return Items.size(); }

        //! returns string of a list item. the may be a value from 0 to itemCount-1
        const wchar_t* CGUIOverrideFontListBox::getListItem(u32 id) const
        {
            // An id past the end gives a null pointer instead of indexing Items.
            if (id >= Items.size())
                return 0;

            return Items[id].text.c_str();
        }

        //! Returns the icon of an item
        s32 CGUIOverrideFontListBox::getIcon(u32 id) const
        {
            // -1 is the icon value meaning none, as addItem(text) passes.
            if (id >= Items.size())
                return -1;

            return Items[id].icon;
        }

        //! adds a list item, returns id of item
        u32 CGUIOverrideFontListBox::addItem(const wchar_t* text) { return addItem(text, -1); }

        //! adds a list item, returns id of item
        void CGUIOverrideFontListBox::removeItem(u32 id)
        {
            if (id >= Items.size())
                return;

            if ((u32)Selected == id)
            {
                // The removed row was the selected one, so nothing stays selected.
                Selected = -1;
            }
            else if ((u32)Selected > id)
            {
                // Later rows move up one place, so the same item stays selected: with row 5
                // selected, removing row 2 makes it row 4.
                Selected -= 1;
                selectTime = getTimeMs();
            }

            Items.erase(id);

            // Shrinks TotalItemHeight and the scroll bar's maximum to the new row count.
            recalculateItemHeight();
        }

        s32 CGUIOverrideFontListBox::getItemAt(s32 xpos, s32 ypos) const
        {
            if (xpos < AbsoluteRect.UpperLeftCorner.X || xpos >= AbsoluteRect.LowerRightCorner.X ||
                ypos < AbsoluteRect.UpperLeftCorner.Y || ypos >= AbsoluteRect.LowerRightCorner.Y)
                return -1;

            // Without a font and without a set height there are no rows to hit, and the division
            // below would be by zero.
            if (ItemHeight == 0)
                return -1;

            // The row is the y offset below the top border, plus the scroll position, divided by
            // the row height: top 100, y 140, scroll 30 and height 18 give (140-100-1+30)/18 = 3.
            s32 item = ((ypos - AbsoluteRect.UpperLeftCorner.Y - 1) + ScrollBar->getPos()) / ItemHeight;
            if (item < 0 || item >= (s32)Items.size())
                return -1;

            return item;
        }

        //! clears the list
        void CGUIOverrideFontListBox::clear()
        {
            Items.clear();
            // With no items left no icon column is needed; recalculateItemWidth only ever widens
            // it.
            ItemsIconWidth = 0;
            Selected = -1;

            // Back to the top, as the maximum is about to drop to 0.
            if (ScrollBar)
                ScrollBar->setPos(0);

            recalculateItemHeight();
        }

        void CGUIOverrideFontListBox::recalculateItemHeight()
        {
            // OverrideFont wins over the skin's font.
            IGUIFont* wanted = getActiveFont();

            // ItemHeight is only recomputed when the active font is a different object; otherwise
            // the earlier height stands.
            if (Font != wanted)
            {
                if (Font)
                    Font->drop();

                Font = wanted;
                // A height given through setItemHeight survives any font change.
                if (0 == ItemHeightOverride)
                    ItemHeight = 0;

                if (Font)
                {
                    if (0 == ItemHeightOverride)
                        ItemHeight = Font->getDimension(L"A").Height + 4;

                    // Font is kept past this call, so it holds its own reference, released on the
                    // next change or in the destructor.
                    Font->grab();
                }
            }

            // In 64 bits: a long list of tall rows passes the largest s32.
            TotalItemHeight = saturatingToInt(static_cast<s64>(ItemHeight) * static_cast<s64>(Items.size()));
            // The scroll range is the content height less the box height, never below 0: 50 rows
            // of 18 in a 300-pixel box give a maximum of 900 - 300 = 600.
            ScrollBar->setMax(core::max_(0, TotalItemHeight - AbsoluteRect.getHeight()));
            // At least 1, so the scroll steps never become zero when ItemHeight is 0.
            s32 minItemHeight = ItemHeight > 0 ? ItemHeight : 1;
            ScrollBar->setSmallStep(minItemHeight);
            ScrollBar->setLargeStep(2 * minItemHeight);

            // The bar only shows when the rows do not all fit in the box.
            if (TotalItemHeight <= AbsoluteRect.getHeight())
                ScrollBar->setVisible(false);
            else
                ScrollBar->setVisible(true);
        }

        //! returns id of selected item. returns -1 if no item is selected.
        s32 CGUIOverrideFontListBox::getSelected() const { return Selected; }

        //! sets the selected item. Set this to -1 if no item should be selected
        void CGUIOverrideFontListBox::setSelected(s32 id)
        {
            // The cast makes -1 and every other negative id huge, so they also clear the
            // selection.
            if ((u32)id >= Items.size())
                Selected = -1;
            else
                Selected = id;

            // selectTime both lets selectNew tell a second click from a new one and starts the
            // selected icon's animation in draw.
            selectTime = getTimeMs();

            // Scrolls so the new selection is in view, when AutoScroll is on.
            recalculateScrollPos();
        }

        //! sets the selected item. Set this to -1 if no item should be selected
        void CGUIOverrideFontListBox::setSelected(const wchar_t* item)
        {
            s32 index = -1;

            if (item)
            {
                // An unmatched text leaves index at Items.size(), which setSelected turns into -1;
                // a null item stays -1.
                for (index = 0; index < (s32)Items.size(); ++index)
                {
                    if (Items[index].text == item)
                        break;
                }
            }
            setSelected(index);
        }

        //! called if an event happened.
        bool CGUIOverrideFontListBox::OnEvent(const SEvent& event)
        {
            if (isEnabled())
            {
                switch (event.EventType)
                {
                case EET_KEY_INPUT_EVENT:
                    // Navigation keys act when pressed; the key-up of Enter or Space and typed
                    // characters are handled below.
                    if (event.KeyInput.PressedDown &&
                        (event.KeyInput.Key == KEY_DOWN || event.KeyInput.Key == KEY_UP ||
                         event.KeyInput.Key == KEY_HOME || event.KeyInput.Key == KEY_END ||
                         event.KeyInput.Key == KEY_NEXT || event.KeyInput.Key == KEY_PRIOR))
                    {
                        // Kept to decide afterwards whether a change event is posted.
                        s32 oldSelected = Selected;
                        switch (event.KeyInput.Key)
                        {
                        case KEY_DOWN: Selected += 1; break;
                        case KEY_UP: Selected -= 1; break;
                        case KEY_HOME: Selected = 0; break;
                        case KEY_END: Selected = (s32)Items.size() - 1; break;
                        // Page keys move by the whole rows that fit in the box: a 300-pixel box
                        // with 18-pixel rows moves 16 rows.
                        case KEY_NEXT: Selected += AbsoluteRect.getHeight() / ItemHeight; break;
                        case KEY_PRIOR: Selected -= AbsoluteRect.getHeight() / ItemHeight; break;
                        default: break;
                        }
                        // Clamped to the first and last row, so Up at row 0 or Down at the end
                        // changes nothing.
                        if (Selected < 0)
                            Selected = 0;
                        if (Selected >= (s32)Items.size())
                            Selected = Items.size() - 1; // will set Selected to -1 for empty listboxes which is correct

                        recalculateScrollPos();

                        // post the news

                        if (oldSelected != Selected && Parent && !Selecting && !MoveOverSelect)
                        {
                            // A change event goes to the parent only if the row moved, no mouse
                            // drag is under way and MoveOverSelect is off.
                            SEvent e;
                            e.EventType = EET_GUI_EVENT;
                            e.GUIEvent.Caller = this;
                            e.GUIEvent.Element = 0;
                            e.GUIEvent.EventType = EGET_LISTBOX_CHANGED;
                            Parent->OnEvent(e);
                        }

                        // The key is consumed even when the selection did not change.
                        return true;
                    }
                    else if (!event.KeyInput.PressedDown &&
                             (event.KeyInput.Key == KEY_RETURN || event.KeyInput.Key == KEY_SPACE))
                    {
                        // Releasing Enter or Space reports the current row as chosen again.
                        if (Parent)
                        {
                            SEvent e;
                            e.EventType = EET_GUI_EVENT;
                            e.GUIEvent.Caller = this;
                            e.GUIEvent.Element = 0;
                            e.GUIEvent.EventType = EGET_LISTBOX_SELECTED_AGAIN;
                            Parent->OnEvent(e);
                        }
                        return true;
                    }
                    else if (event.KeyInput.PressedDown && event.KeyInput.Char)
                    {
                        // change selection based on text as it is typed.
                        u32 now = getTimeMs();

                        // Characters typed within 500 ms extend a prefix buffer; pressing the same
                        // single character again does not append, so each press moves on to the
                        // next item with that initial.
                        if (now - LastKeyTime < 500)
                        {
                            // add to key buffer if it isn't a key repeat
                            if (!(KeyBuffer.size() == 1 && KeyBuffer[0] == event.KeyInput.Char))
                            {
                                // The buffer is grown by one character, which is then overwritten
                                // with the typed one.
                                KeyBuffer += L" ";
                                KeyBuffer[KeyBuffer.size() - 1] = event.KeyInput.Char;
                            }
                        }
                        else
                        {
                            // After a pause of 500 ms or more the search starts over from this
                            // character alone.
                            KeyBuffer = L" ";
                            KeyBuffer[0] = event.KeyInput.Char;
                        }
                        LastKeyTime = now;

                        // find the selected item, starting at the current selection
                        s32 start = Selected;
                        // dont change selection if the key buffer matches the current item
                        if (Selected > -1 && KeyBuffer.size() > 1)
                        {
                            // When the current row already starts with a buffer of two or more
                            // characters, the selection stays, so typing further letters of its
                            // name does not jump away.
                            if (Items[Selected].text.size() >= KeyBuffer.size() &&
                                KeyBuffer.equals_ignore_case(Items[Selected].text.subString(0, KeyBuffer.size())))
                                return true;
                        }

                        s32 current;
                        // The search starts after the current row and, below, wraps to the top;
                        // with no selection start is -1, so this loop covers the whole list and
                        // the wrap loop none.
                        for (current = start + 1; current < (s32)Items.size(); ++current)
                        {
                            if (Items[current].text.size() >= KeyBuffer.size())
                            {
                                if (KeyBuffer.equals_ignore_case(Items[current].text.subString(0, KeyBuffer.size())))
                                {
                                    // The parent hears of the change before setSelected runs,
                                    // under the same conditions as for navigation keys.
                                    if (Parent && Selected != current && !Selecting && !MoveOverSelect)
                                    {
                                        SEvent e;
                                        e.EventType = EET_GUI_EVENT;
                                        e.GUIEvent.Caller = this;
                                        e.GUIEvent.Element = 0;
                                        e.GUIEvent.EventType = EGET_LISTBOX_CHANGED;
                                        Parent->OnEvent(e);
                                    }
                                    // setSelected also restarts selectTime and scrolls the match
                                    // into view.
                                    setSelected(current);
                                    return true;
                                }
                            }
                        }
                        // The wrap includes the current row itself, so a lone match is found
                        // again.
                        for (current = 0; current <= start; ++current)
                        {
                            if (Items[current].text.size() >= KeyBuffer.size())
                            {
                                if (KeyBuffer.equals_ignore_case(Items[current].text.subString(0, KeyBuffer.size())))
                                {
                                    if (Parent && Selected != current && !Selecting && !MoveOverSelect)
                                    {
                                        // Selected is set before the event here, so a parent
                                        // calling getSelected during the event sees the new row.
                                        Selected = current;
                                        SEvent e;
                                        e.EventType = EET_GUI_EVENT;
                                        e.GUIEvent.Caller = this;
                                        e.GUIEvent.Element = 0;
                                        e.GUIEvent.EventType = EGET_LISTBOX_CHANGED;
                                        Parent->OnEvent(e);
                                    }
                                    setSelected(current);
                                    return true;
                                }
                            }
                        }

                        // A typed character is consumed even when no item matches.
                        return true;
                    }
                    break;

                case EET_GUI_EVENT:
                    switch (event.GUIEvent.EventType)
                    {
                    case gui::EGET_SCROLL_BAR_CHANGED:
                        // Changes of this list's own bar are consumed; draw reads the bar's
                        // position directly each frame.
                        if (event.GUIEvent.Caller == ScrollBar)
                            return true;
                        break;
                    case gui::EGET_ELEMENT_FOCUS_LOST:
                    {
                        // Losing focus ends a mouse drag, so a later mouse move no longer selects.
                        if (event.GUIEvent.Caller == this)
                            Selecting = false;
                    }
                    default: break;
                    }
                    break;

                case EET_MOUSE_INPUT_EVENT:
                {
                    core::position2d<s32> p(event.MouseInput.X, event.MouseInput.Y);

                    switch (event.MouseInput.Event)
                    {
                    case EMIE_MOUSE_WHEEL:
                        // One wheel notch scrolls half a row: with 18-pixel rows a positive Wheel
                        // moves the position by -9 (up) and a negative one by +9.
                        ScrollBar->setPos(ScrollBar->getPos() +
                                          (event.MouseInput.Wheel < 0 ? -1 : 1) * -ItemHeight / 2);
                        return true;

                    case EMIE_LMOUSE_PRESSED_DOWN:
                    {
                        // A press only starts a drag; the row is picked on release or while
                        // moving.
                        Selecting = true;
                        return true;
                    }

                    case EMIE_LMOUSE_LEFT_UP:
                    {
                        Selecting = false;

                        // Releasing outside the box ends the drag without selecting.
                        if (isPointInside(p))
                            selectNew(event.MouseInput.Y);

                        return true;
                    }

                    case EMIE_MOUSE_MOVED:
                        // While dragging, or always with MoveOverSelect, the row under the mouse
                        // is selected without posting an event.
                        if (Selecting || MoveOverSelect)
                        {
                            if (isPointInside(p))
                            {
                                selectNew(event.MouseInput.Y, true);
                                return true;
                            }
                        }
                    default: break;
                    }
                }
                break;
                case EET_LOG_TEXT_EVENT:
                case EET_USER_EVENT:
                case EET_JOYSTICK_INPUT_EVENT:
                case EGUIET_FORCE_32_BIT: break;
                }
            }

            // Everything not consumed above goes to the base element, also for a disabled list.
            return IGUIElement::OnEvent(event);
        }

        void CGUIOverrideFontListBox::selectNew(s32 ypos, bool onlyHover)
        {
            u32 now = getTimeMs();
            s32 oldSelected = Selected;

            // Only the y coordinate matters; the left edge is passed so the x test in getItemAt
            // always passes, and a y below the last row falls back to row 0 when there are items.
            Selected = getItemAt(AbsoluteRect.UpperLeftCorner.X, ypos);
            if (Selected < 0 && !Items.empty())
                Selected = 0;

            recalculateScrollPos();

            // The same row again within 500 ms of the last selection counts as a repeat: clicking
            // row 3 at 1000 ms and again at 1300 ms posts EGET_LISTBOX_SELECTED_AGAIN.
            gui::EGUI_EVENT_TYPE eventType = (Selected == oldSelected && now < selectTime + 500)
                                                 ? EGET_LISTBOX_SELECTED_AGAIN
                                                 : EGET_LISTBOX_CHANGED;
            // Hover selections also restart this timer.
            selectTime = now;
            // post the news
            if (Parent && !onlyHover)
            {
                // Hover selections post nothing.
                SEvent event;
                event.EventType = EET_GUI_EVENT;
                event.GUIEvent.Caller = this;
                event.GUIEvent.Element = 0;
                event.GUIEvent.EventType = eventType;
                Parent->OnEvent(event);
            }
        }

        //! Update the position and size of the listbox, and update the scrollbar
        void CGUIOverrideFontListBox::updateAbsolutePosition()
        {
            // The base computes AbsoluteRect first; the scroll range then follows from the new box
            // height.
            IGUIElement::updateAbsolutePosition();

            recalculateItemHeight();
        }

        //! draws the element and its children
        void CGUIOverrideFontListBox::draw()
        {
            if (!IsVisible)
                return;

            // The skin's font can be swapped at any time, so the font and row height are brought
            // in step every frame.
            recalculateItemHeight(); // if the font changed

            IGUISkin* skin = Environment->getSkin();

            core::rect<s32>* clipRect = 0;

            // draw background
            core::rect<s32> frameRect(AbsoluteRect);

            // draw items

            core::rect<s32> clientClip(AbsoluteRect);
            // The client area lies inside the one-pixel frame and left of the scroll bar when it
            // shows.
            clientClip.UpperLeftCorner.Y += 1;
            clientClip.UpperLeftCorner.X += 1;
            if (ScrollBar->isVisible())
                clientClip.LowerRightCorner.X = AbsoluteRect.LowerRightCorner.X - skin->getSize(EGDS_SCROLLBAR_SIZE);
            clientClip.LowerRightCorner.Y -= 1;
            // Rows and icons never draw outside the element's own clipping rectangle.
            clientClip.clipAgainst(AbsoluteClippingRect);

            // Draws the sunken frame, filled with the background only when DrawBack is set.
            skin->draw3DSunkenPane(this, skin->getColor(EGDC_3D_HIGH_LIGHT), true, DrawBack, frameRect,
                                   &AbsoluteClippingRect);

            if (clipRect)
                clientClip.clipAgainst(*clipRect);

            // The first row starts at the top shifted up by the scroll position: top 100, scroll
            // 30 and 18-pixel rows put row 0 at 70 to 88 and row 1 at 88 to 106.
            frameRect = AbsoluteRect;
            frameRect.UpperLeftCorner.X += 1;
            if (ScrollBar->isVisible())
                frameRect.LowerRightCorner.X = AbsoluteRect.LowerRightCorner.X - skin->getSize(EGDS_SCROLLBAR_SIZE);

            frameRect.LowerRightCorner.Y = AbsoluteRect.UpperLeftCorner.Y + ItemHeight;

            frameRect.UpperLeftCorner.Y -= ScrollBar->getPos();
            frameRect.LowerRightCorner.Y -= ScrollBar->getPos();

            // The highlight shows always when HighlightWhenNotFocused is set, else only while the
            // list or its bar has focus.
            bool hl = (HighlightWhenNotFocused || Environment->hasFocus(this) || Environment->hasFocus(ScrollBar));

            for (s32 i = 0; i < (s32)Items.size(); ++i)
            {
                // Rows entirely above or below the box are skipped.
                if (frameRect.LowerRightCorner.Y >= AbsoluteRect.UpperLeftCorner.Y &&
                    frameRect.UpperLeftCorner.Y <= AbsoluteRect.LowerRightCorner.Y)
                {
                    if (i == Selected && hl)
                        skin->draw2DRectangle(this, skin->getColor(EGDC_HIGH_LIGHT), frameRect, &clientClip);

                    core::rect<s32> textRect = frameRect;
                    textRect.UpperLeftCorner.X += 3;

                    if (Font)
                    {
                        // The icon is drawn centred half the icon column's width right of the text
                        // start and at mid-row height.
                        if (IconBank && (Items[i].icon > -1))
                        {
                            core::position2di iconPos = textRect.UpperLeftCorner;
                            iconPos.Y += textRect.getHeight() / 2;
                            iconPos.X += ItemsIconWidth / 2;

                            if (i == Selected && hl)
                            {
                                // The highlighted icon animates from the moment of selection to
                                // now, without looping; per-item colours win over the skin's.
                                IconBank->draw2DSprite((u32)Items[i].icon, iconPos, &clientClip,
                                                       hasItemOverrideColor(i, EGUI_LBC_ICON_HIGHLIGHT)
                                                           ? getItemOverrideColor(i, EGUI_LBC_ICON_HIGHLIGHT)
                                                           : getItemDefaultColor(EGUI_LBC_ICON_HIGHLIGHT),
                                                       selectTime, getTimeMs(), false, true);
                            }
                            else
                            {
                                // Other icons show their frame at time 0, except the selected row
                                // when the highlight is hidden, which uses the current time.
                                IconBank->draw2DSprite((u32)Items[i].icon, iconPos, &clientClip,
                                                       hasItemOverrideColor(i, EGUI_LBC_ICON)
                                                           ? getItemOverrideColor(i, EGUI_LBC_ICON)
                                                           : getItemDefaultColor(EGUI_LBC_ICON),
                                                       0, (i == Selected) ? getTimeMs() : 0, false, true);
                            }
                        }

                        // Text starts after the widest icon plus 3 pixels, so the text lines up
                        // across rows with and without icons.
                        textRect.UpperLeftCorner.X += ItemsIconWidth + 3;

                        if (i == Selected && hl)
                        {
                            // The text is left-aligned and centred vertically in the row.
                            Font->draw(Items[i].text.c_str(), textRect,
                                       hasItemOverrideColor(i, EGUI_LBC_TEXT_HIGHLIGHT)
                                           ? getItemOverrideColor(i, EGUI_LBC_TEXT_HIGHLIGHT)
                                           : getItemDefaultColor(EGUI_LBC_TEXT_HIGHLIGHT),
                                       false, true, &clientClip);
                        }
                        else
                        {
                            Font->draw(Items[i].text.c_str(), textRect,
                                       hasItemOverrideColor(i, EGUI_LBC_TEXT) ? getItemOverrideColor(i, EGUI_LBC_TEXT)
                                                                              : getItemDefaultColor(EGUI_LBC_TEXT),
                                       false, true, &clientClip);
                        }

                        // Restores the left edge moved for the text.
                        textRect.UpperLeftCorner.X -= ItemsIconWidth + 3;
                    }
                }

                // The rows below the box are not drawn: the walk ends before their sum can overflow.
                if (frameRect.UpperLeftCorner.Y > AbsoluteRect.LowerRightCorner.Y)
                    break;
                // Each row lies ItemHeight below the one before.
                frameRect.UpperLeftCorner.Y += ItemHeight;
                frameRect.LowerRightCorner.Y += ItemHeight;
            }

            // Draws the children, the scroll bar among them.
            IGUIElement::draw();
        }

        //! adds an list item with an icon
        u32 CGUIOverrideFontListBox::addItem(const wchar_t* text, s32 icon)
        {
            ListItem i;
            i.text = text;
            i.icon = icon;

            // The new item goes last; its index, Items.size() - 1, is returned.
            Items.push_back(i);
            recalculateItemHeight();
            // Widens the icon column if this item's icon is wider than any before.
            recalculateItemWidth(icon);

            return Items.size() - 1;
        }

        void CGUIOverrideFontListBox::setSpriteBank(IGUISpriteBank* bank)
        {
            // Setting the same bank again changes no reference count; otherwise the new bank is
            // grabbed and the old one dropped.
            if (bank == IconBank)
                return;
            if (IconBank)
                IconBank->drop();

            IconBank = bank;
            if (IconBank)
                IconBank->grab();
        }

        void CGUIOverrideFontListBox::recalculateScrollPos()
        {
            if (!AutoScroll)
                return;

            // The selected row's top relative to the view, computed in 64 bits; with no selection
            // the end of the list is used.
            const s32 selPos = saturatingToInt(
                (Selected == -1 ? TotalItemHeight : static_cast<s64>(Selected) * ItemHeight) - ScrollBar->getPos());

            const s64 pos = ScrollBar->getPos();
            // A row above the view is scrolled to the top edge.
            if (selPos < 0)
            {
                ScrollBar->setPos(saturatingToInt(pos + selPos));
            }
            else if (selPos > AbsoluteRect.getHeight() - ItemHeight)
            {
                // A row below the view is scrolled to the bottom edge: box 300, rows 18, scroll 0
                // and row 20 give 360 > 282, so the new position is 360 - 300 + 18 = 78.
                ScrollBar->setPos(saturatingToInt(pos + selPos - AbsoluteRect.getHeight() + ItemHeight));
            }
        }

        void CGUIOverrideFontListBox::setAutoScrollEnabled(bool scroll) { AutoScroll = scroll; }

        bool CGUIOverrideFontListBox::isAutoScrollEnabled() const
        {
            _IRR_IMPLEMENT_MANAGED_MARSHALLING_BUGFIX;
            return AutoScroll;
        }

        bool CGUIOverrideFontListBox::getSerializationLabels(EGUI_LISTBOX_COLOR colorType, core::stringc& useColorLabel,
                                                             core::stringc& colorLabel) const
        {
            // Maps a colour type to its attribute names; a type without names gives false.
            switch (colorType)
            {
            case EGUI_LBC_TEXT:
                useColorLabel = "UseColText";
                colorLabel = "ColText";
                break;
            case EGUI_LBC_TEXT_HIGHLIGHT:
                useColorLabel = "UseColTextHl";
                colorLabel = "ColTextHl";
                break;
            case EGUI_LBC_ICON:
                useColorLabel = "UseColIcon";
                colorLabel = "ColIcon";
                break;
            case EGUI_LBC_ICON_HIGHLIGHT:
                useColorLabel = "UseColIconHl";
                colorLabel = "ColIconHl";
                break;
            default: return false;
            }
            return true;
        }

        //! Writes attributes of the element.
        void CGUIOverrideFontListBox::serializeAttributes(io::IAttributes* out,
                                                          io::SAttributeReadWriteOptions* options = 0) const
        {
            // The base class's attributes are written first.
            IGUIListBox::serializeAttributes(out, options);

            // todo: out->addString	("IconBank",		IconBank->getName?);
            out->addBool("DrawBack", DrawBack);
            out->addBool("MoveOverSelect", MoveOverSelect);
            out->addBool("AutoScroll", AutoScroll);

            // Each item writes "text" plus its index, and per colour type a Use flag plus index,
            // with the colour only when used: item 2 with an own text colour writes text2,
            // UseColText2 and ColText2.
            out->addInt("ItemCount", Items.size());
            for (u32 i = 0; i < Items.size(); ++i)
            {
                core::stringc label("text");
                label += i;
                out->addString(label.c_str(), Items[i].text.c_str());

                for (s32 c = 0; c < (s32)EGUI_LBC_COUNT; ++c)
                {
                    core::stringc useColorLabel, colorLabel;
                    if (!getSerializationLabels((EGUI_LISTBOX_COLOR)c, useColorLabel, colorLabel))
                        return;
                    label = useColorLabel;
                    label += i;
                    if (Items[i].OverrideColors[c].Use)
                    {
                        out->addBool(label.c_str(), true);
                        label = colorLabel;
                        label += i;
                        out->addColor(label.c_str(), Items[i].OverrideColors[c].Color);
                    }
                    else
                    {
                        out->addBool(label.c_str(), false);
                    }
                }
            }
        }

        //! Reads attributes of the element
        void CGUIOverrideFontListBox::deserializeAttributes(io::IAttributes* in,
                                                            io::SAttributeReadWriteOptions* options = 0)
        {
            // The list is emptied first, so the read items are appended from index 0.
            clear();

            DrawBack = in->getAttributeAsBool("DrawBack");
            MoveOverSelect = in->getAttributeAsBool("MoveOverSelect");
            AutoScroll = in->getAttributeAsBool("AutoScroll");

            vostrel::gui::holdRectAttribute(in, getTypeName());
            IGUIListBox::deserializeAttributes(in, options);

            // Each item has its own attributes: a count beyond them is a damaged file.
            s32 count = in->getAttributeAsInt("ItemCount");
            // Each item needs at least its text attribute, so the attribute count caps the items:
            // an ItemCount of 1000000 with 40 attributes reads 40.
            const s32 most = static_cast<s32>(in->getAttributeCount());
            if (count > most)
            {
                vostrel::logMessage(L"CGUIOverrideFontListBox: the GUI file's ItemCount " + std::to_wstring(count) +
                                        L" is more than its attributes hold; " + std::to_wstring(most) + L" are read",
                                    ELL_WARNING);
                count = most;
            }
            for (s32 i = 0; i < count; ++i)
            {
                core::stringc label("text");
                ListItem item;

                label += i;
                item.text = in->getAttributeAsStringW(label.c_str());

                // Appended through addItem, so the height, scroll range and icon width are updated
                // per item.
                addItem(item.text.c_str(), item.icon);

                for (u32 c = 0; c < EGUI_LBC_COUNT; ++c)
                {
                    core::stringc useColorLabel, colorLabel;
                    if (!getSerializationLabels((EGUI_LISTBOX_COLOR)c, useColorLabel, colorLabel))
                        return;
                    label = useColorLabel;
                    label += i;
                    // Items[i] is the item just added, as the list was cleared before the loop.
                    Items[i].OverrideColors[c].Use = in->getAttributeAsBool(label.c_str());
                    if (Items[i].OverrideColors[c].Use)
                    {
                        label = colorLabel;
                        label += i;
                        Items[i].OverrideColors[c].Color = in->getAttributeAsColor(label.c_str());
                    }
                }
            }
        }

        void CGUIOverrideFontListBox::recalculateItemWidth(s32 icon)
        {
            // The icon's sprite, its first frame and that frame's rectangle are checked to exist
            // before a width is read.
            if (IconBank && icon > -1 && IconBank->getSprites().size() > (u32)icon &&
                IconBank->getSprites()[(u32)icon].Frames.size())
            {
                u32 rno = IconBank->getSprites()[(u32)icon].Frames[0].rectNumber;
                if (IconBank->getPositions().size() > rno)
                {
                    const s32 w = IconBank->getPositions()[rno].getWidth();
                    // The column only widens; it resets in clear alone.
                    if (w > ItemsIconWidth)
                        ItemsIconWidth = w;
                }
            }
        }

        void CGUIOverrideFontListBox::setItem(u32 index, const wchar_t* text, s32 icon)
        {
            if (index >= Items.size())
                return;

            Items[index].text = text;
            Items[index].icon = icon;

            // Refreshes the row height and icon column after the change.
            recalculateItemHeight();
            recalculateItemWidth(icon);
        }

        //! Insert the item at the given index
        //! Return the index on success or -1 on failure.
        s32 CGUIOverrideFontListBox::insertItem(u32 index, const wchar_t* text, s32 icon)
        {
            ListItem i;
            i.text = text;
            i.icon = icon;

            // The item goes in at index, moving later items down one place.
            Items.insert(i, index);
            recalculateItemHeight();
            recalculateItemWidth(icon);

            return index;
        }

        void CGUIOverrideFontListBox::swapItems(u32 index1, u32 index2)
        {
            if (index1 >= Items.size() || index2 >= Items.size())
                return;

            // Only the items move; Selected keeps its index, so the selection stays with the
            // position.
            ListItem dummmy = Items[index1];
            Items[index1] = Items[index2];
            Items[index2] = dummmy;
        }

        void CGUIOverrideFontListBox::setItemOverrideColor(u32 index, video::SColor color)
        {
            for (u32 c = 0; c < EGUI_LBC_COUNT; ++c)
            {
                // One colour is set for text, highlighted text, icon and highlighted icon alike.
                Items[index].OverrideColors[c].Use = true;
                Items[index].OverrideColors[c].Color = color;
            }
        }

        void CGUIOverrideFontListBox::setItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR colorType, video::SColor color)
        {
            // An index or colour type out of range changes nothing.
            if (index >= Items.size() || colorType < 0 || colorType >= EGUI_LBC_COUNT)
                return;

            Items[index].OverrideColors[colorType].Use = true;
            Items[index].OverrideColors[colorType].Color = color;
        }

        void CGUIOverrideFontListBox::clearItemOverrideColor(u32 index)
        {
            for (u32 c = 0; c < (u32)EGUI_LBC_COUNT; ++c)
            {
                Items[index].OverrideColors[c].Use = false;
            }
        }

        void CGUIOverrideFontListBox::clearItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR colorType)
        {
            if (index >= Items.size() || colorType < 0 || colorType >= EGUI_LBC_COUNT)
                return;

            Items[index].OverrideColors[colorType].Use = false;
        }

        bool CGUIOverrideFontListBox::hasItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR colorType) const
        {
            // Out of range counts as no override, so draw falls back to the skin's colours.
            if (index >= Items.size() || colorType < 0 || colorType >= EGUI_LBC_COUNT)
                return false;

            return Items[index].OverrideColors[colorType].Use;
        }

        video::SColor CGUIOverrideFontListBox::getItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR colorType) const
        {
            if ((u32)index >= Items.size() || colorType < 0 || colorType >= EGUI_LBC_COUNT)
                return video::SColor();

            return Items[index].OverrideColors[colorType].Color;
        }

        video::SColor CGUIOverrideFontListBox::getItemDefaultColor(EGUI_LISTBOX_COLOR colorType) const
        {
            IGUISkin* skin = Environment->getSkin();
            // Without a skin a default-constructed colour is returned.
            if (!skin)
                return video::SColor();

            switch (colorType)
            {
            case EGUI_LBC_TEXT: return skin->getColor(EGDC_BUTTON_TEXT);
            case EGUI_LBC_TEXT_HIGHLIGHT: return skin->getColor(EGDC_HIGH_LIGHT_TEXT);
            case EGUI_LBC_ICON: return skin->getColor(EGDC_ICON);
            case EGUI_LBC_ICON_HIGHLIGHT: return skin->getColor(EGDC_ICON_HIGH_LIGHT);
            default: return video::SColor();
            }
        }

        //! set global itemHeight
        void CGUIOverrideFontListBox::setItemHeight(s32 height)
        {
            // A caller's height is held to [0, MaxGuiSize]; the row sums stay in range.
            ItemHeight = core::clamp(height, 0, vostrel::MaxGuiSize);
            // Marks the height as set by the caller, so recalculateItemHeight keeps it across font
            // changes.
            ItemHeightOverride = 1;
        }

        //! Sets whether to draw the background
        void CGUIOverrideFontListBox::setDrawBackground(bool draw) { DrawBack = draw; }

        void CGUIOverrideFontListBox::setOverrideFont(IGUIFont* font)
        {
            // The same font again is a no-op; the new font is grabbed before the old one is
            // dropped.
            if (OverrideFont == font)
                return;
            if (font)
                font->grab();
            if (OverrideFont)
                OverrideFont->drop();
            OverrideFont = font;
            // May switch Font and, without a set height, ItemHeight and the scroll range.
            recalculateItemHeight();
        }

        IGUIFont* CGUIOverrideFontListBox::getOverrideFont() const { return OverrideFont; }

        IGUIFont* CGUIOverrideFontListBox::getActiveFont() const
        {
            if (OverrideFont)
                return OverrideFont;
            IGUISkin* skin = Environment->getSkin();
            // Without a skin and without an override there is no font, and rows get no height.
            return skin ? skin->getFont() : 0;
        }

    } // end namespace gui
} // end namespace irr
