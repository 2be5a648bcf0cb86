/*
 * Draws a list of logged lines, each held as a level and a text in a list owned elsewhere, in a
 * color chosen by level, with a vertical scroll bar along the right edge. The constructor builds
 * the bar as a sub-element and measures line height from the skin's default font. Each draw
 * re-measures if the skin font changed, resizes the bar's range to the current line count, wraps
 * each line to the text width and pens the rows downward. The followTail flag, updated by wheel
 * events and bar changes, keeps the bar pinned to the newest line. Serialization stores the
 * background override and the per-level colors.
 */
#include "gui/widgets/CGuiLogDisplay.h"
#include <algorithm>
#include <string>
#include <utility>
#include <vector>
#include <IAttributes.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUIScrollBar.h>
#include <IGUISkin.h>
#include <IVideoDriver.h>
#include "gui/tree/readAttributeOr.h"
#include "gui/tree/wrapText.h"
#include "gui/widgets/getCustomGuiElementTypes.h"
#include "helpers/CHeld.h"

namespace vostrel
{
    namespace gui
    {
        namespace
        {
            // Only debug, warning and error have keys; any other level returns null, and both
            // serialization methods then skip it.
            const char* levelKey(irr::ELOG_LEVEL level)
            {
                switch (level)
                {
                case irr::ELL_DEBUG: return "TextColor_Debug";
                case irr::ELL_WARNING: return "TextColor_Warning";
                case irr::ELL_ERROR: return "TextColor_Error";
                default: return nullptr;
                }
            }
        }

        CGuiLogDisplay::CGuiLogDisplay(irr::gui::IGUIEnvironment* newEnv, irr::gui::IGUIElement* parent,
                                       const irr::core::rect<irr::s32>& rectangle)
            : irr::gui::IGUIElement(toEngineType(ECGET_LOG_DISPLAY), newEnv, parent, -1, rectangle), env(newEnv)
        {
            // This color is drawn only when overrideBackground is set; otherwise draw asks the
            // skin every frame.
            backgroundColor = getSkinWindowColor();

            irr::gui::IGUISkin* skin = newEnv ? newEnv->getSkin() : nullptr;
            // Without a skin the bar is 15 pixels wide.
            const irr::s32 buttonWidth = skin ? skin->getSize(irr::gui::EGDS_WINDOW_BUTTON_WIDTH) : 15;
            const irr::s32 width = AbsoluteClippingRect.getWidth();
            const irr::s32 height = AbsoluteClippingRect.getHeight();
            // Without an environment no bar is created, and every later use of scrollBar checks it
            // first.
            if (newEnv)
                scrollBar = newEnv->addScrollBar(
                    false, irr::core::rect<irr::s32>(width - buttonWidth, 0, width, height), this, -1);
            // As a sub-element the bar counts as part of this element rather than as a child of
            // its own.
            if (scrollBar)
                scrollBar->setSubElement(true);

            // visibleLines must be known before any scroll range is computed from it.
            updateLineMetrics();
            if (scrollBar)
            {
                scrollBar->setSmallStep(1);
                scrollBar->setMin(0);
            }

            // Levels missing from this map draw in opaque black through getLevelColor.
            levelColors[irr::ELL_DEBUG] = irr::video::SColor(255, 0, 0, 128);
            levelColors[irr::ELL_WARNING] = irr::video::SColor(255, 128, 128, 0);
            levelColors[irr::ELL_ERROR] = irr::video::SColor(255, 128, 0, 0);
        }

        CGuiLogDisplay::~CGuiLogDisplay() = default;

        const irr::c8* CGuiLogDisplay::getTypeName() const { return getCustomGuiElementTypeName(ECGET_LOG_DISPLAY); }

        void CGuiLogDisplay::setLogMessages(LogList* messages) { logMessages = messages; }

        irr::video::SColor CGuiLogDisplay::getSkinWindowColor() const
        {
            irr::gui::IGUISkin* skin = env ? env->getSkin() : nullptr;
            return skin ? skin->getColor(irr::gui::EGDC_WINDOW) : irr::video::SColor(255, 255, 255, 255);
        }

        irr::video::SColor CGuiLogDisplay::getLevelColor(irr::ELOG_LEVEL level) const
        {
            auto found = levelColors.find(level);
            return found != levelColors.end() ? found->second : irr::video::SColor(255, 0, 0, 0);
        }

        // Example: a font 16 pixels high gives lineHeight 20; a clipping height of 100 then gives
        // visibleLines 100 / 20 + 1 = 6, the extra one counting a partly shown row.
        void CGuiLogDisplay::updateLineMetrics()
        {
            irr::gui::IGUISkin* skin = env ? env->getSkin() : nullptr;
            font = skin ? skin->getFont(irr::gui::EGDF_DEFAULT) : nullptr;
            const irr::u32 textHeight = font ? font->getDimension(L"Hello World").Height : 0;
            lineHeight = textHeight * 5 / 4;
            // A font less than a pixel high would leave no line height to divide by.
            if (lineHeight == 0)
                lineHeight = 1;
            visibleLines = static_cast<irr::u32>(AbsoluteClippingRect.getHeight()) / lineHeight + 1;
        }

        // Example: 10 lines with visibleLines 6 give 5. Signed 64-bit arithmetic lets a short list
        // go negative instead of wrapping: 3 lines give -2, which setScrollMax clamps to 0.
        irr::s32 CGuiLogDisplay::computeScrollMax(std::size_t lines) const
        {
            return static_cast<irr::s32>(static_cast<long long>(lines) - static_cast<long long>(visibleLines) + 1);
        }

        void CGuiLogDisplay::setScrollMax(irr::s32 max)
        {
            // The engine's bar lowers its minimum to a smaller maximum and never raises it
            // again; a short list therefore gives the bar the range 0 to 0.
            scrollBar->setMax(std::max(max, 0));
            if (scrollBar->getMin() != 0)
                scrollBar->setMin(0);
        }

        // Lists that fit the display leave the bar untouched; longer ones get a range and jump to
        // the newest line.
        void CGuiLogDisplay::updateScrollRange()
        {
            if (!scrollBar || !logMessages || logMessages->size() <= visibleLines)
                return;
            setScrollMax(computeScrollMax(logMessages->size()));
            scrollBar->setLargeStep(static_cast<irr::s32>(visibleLines));
            scrollBar->setPos(scrollBar->getMax());
        }

        // A new size changes the height, so visibleLines is recomputed before the bar is moved to
        // the new right edge.
        void CGuiLogDisplay::updateAbsolutePosition()
        {
            IGUIElement::updateAbsolutePosition();
            updateLineMetrics();
            if (!scrollBar)
                return;
            irr::gui::IGUISkin* skin = env ? env->getSkin() : nullptr;
            const irr::s32 buttonWidth = skin ? skin->getSize(irr::gui::EGDS_WINDOW_BUTTON_WIDTH) : 15;
            const irr::s32 width = RelativeRect.getWidth();
            scrollBar->setRelativePosition(
                irr::core::rect<irr::s32>(width - buttonWidth, 0, width, RelativeRect.getHeight()));
        }

        void CGuiLogDisplay::draw()
        {
            if (!IsVisible)
                return;
            // A new line is drawn in a frame of its own even on a still screen (the main loop asks).
            if (logMessages != nullptr)
                logMessages->noteShown();
            irr::gui::IGUISkin* skin = env ? env->getSkin() : nullptr;
            irr::video::IVideoDriver* driver = env ? env->getVideoDriver() : nullptr;
            if (!skin || !driver)
            {
                IGUIElement::draw();
                return;
            }

            // Comparing pointers catches a skin font swap, so line height and visible count follow
            // the new font.
            if (skin->getFont(irr::gui::EGDF_DEFAULT) != font)
                updateLineMetrics();

            if (scrollBar)
            {
                const irr::s32 buttonWidth = skin->getSize(irr::gui::EGDS_WINDOW_BUTTON_WIDTH);
                scrollBar->setRelativePosition(irr::core::rect<irr::s32>(AbsoluteRect.getWidth() - buttonWidth, 0,
                                                                         AbsoluteClippingRect.getWidth(),
                                                                         AbsoluteClippingRect.getHeight()));
            }

            // The clipping rectangle serves both as the filled area and as the clip.
            driver->draw2DRectangle(overrideBackground ? backgroundColor : skin->getColor(irr::gui::EGDC_WINDOW),
                                    AbsoluteClippingRect, &AbsoluteClippingRect);

            if (logMessages && font)
            {
                // A line logged while this runs (the engine logger is synchronous, and a font may
                // log) appends to the list and may move its storage: the count is taken once, each
                // line is copied before it is drawn, and the list is only ever indexed.
                const std::size_t lineCount = logMessages->size();
                const irr::s32 scrollMax = computeScrollMax(lineCount);
                irr::s32 position = 0;
                if (scrollBar)
                {
                    // The range is refreshed every frame, so lines logged since the last frame
                    // extend it.
                    setScrollMax(scrollMax);
                    scrollBar->setLargeStep(static_cast<irr::s32>(std::max<irr::u32>(visibleLines, 1)));
                    // While following the tail the bar is forced to its end, so new lines scroll
                    // into view.
                    if (followTail)
                        scrollBar->setPos(scrollBar->getMax());
                    position = scrollBar->getPos();
                }
                else if (followTail)
                    position = scrollMax;

                // A negative position reads as 0, and a position past the end, as after the list
                // shrank, restarts from the first line.
                std::size_t first = static_cast<std::size_t>(std::max(position, 0));
                if (first >= lineCount)
                    first = 0;

                irr::core::rect<irr::s32> textClip = AbsoluteClippingRect;
                if (scrollBar)
                    textClip.LowerRightCorner.X -= scrollBar->getAbsoluteClippingRect().getWidth();

                // A line wider than the display continues on the rows below it. At the newest
                // line the rows fill the display from its bottom row upwards; scrolled back, they
                // run down from the first line shown.
                const std::size_t rowsShown = std::max<irr::u32>(visibleLines, 2) - 1;
                // Rows are capped at one fewer than visibleLines and at least one: visibleLines 6
                // gives rowsShown 5.
                const irr::s32 width = textClip.getWidth();
                CHeld<irr::gui::IGUIFont> drawFont = share(font);
                std::vector<std::pair<irr::ELOG_LEVEL, std::wstring>> rows;
                // At the end of the range, lines are collected from the newest backwards; each
                // line's wrapped rows are inserted at the front in reverse so they keep their
                // order. Example: rowsShown 5 and a newest line that wraps into 3 rows leave 2
                // rows for earlier lines.
                const bool atNewest = static_cast<irr::s32>(first) >= scrollMax || followTail;
                if (atNewest)
                {
                    // The smaller of the two counts keeps indexing inside the list even if it
                    // shrank meanwhile.
                    for (std::size_t i = std::min(lineCount, logMessages->size()); i > 0 && rows.size() < rowsShown;
                         --i)
                    {
                        const irr::ELOG_LEVEL level = std::get<0>((*logMessages)[i - 1]);
                        const std::vector<std::wstring> wrapped =
                            wrapText(drawFont.get(), std::get<1>((*logMessages)[i - 1]), width);
                        for (auto row = wrapped.rbegin(); row != wrapped.rend() && rows.size() < rowsShown; ++row)
                            rows.emplace(rows.begin(), level, *row);
                    }
                }
                else
                {
                    // Scrolled back, rows are appended from first onward until rowsShown is
                    // reached, so the last line taken may be cut after its first rows.
                    for (std::size_t i = first; i < lineCount && i < logMessages->size() && rows.size() < rowsShown;
                         ++i)
                    {
                        const irr::ELOG_LEVEL level = std::get<0>((*logMessages)[i]);
                        for (const std::wstring& row : wrapText(drawFont.get(), std::get<1>((*logMessages)[i]), width))
                            if (rows.size() < rowsShown)
                                rows.emplace_back(level, row);
                    }
                }

                // The pen starts visibleLines - 1 rows above the bottom. Example: bottom 200,
                // visibleLines 6, lineHeight 20 start at y 100, and the rows land at 100, 120,
                // 140, 160 and 180.
                irr::core::position2d<irr::s32> pen(AbsoluteClippingRect.UpperLeftCorner.X,
                                                    AbsoluteClippingRect.LowerRightCorner.Y -
                                                        static_cast<irr::s32>((visibleLines - 1) * lineHeight));
                for (const auto& row : rows)
                {
                    // Lines below the display are clipped anyway; stop at its bottom.
                    if (pen.Y >= AbsoluteClippingRect.LowerRightCorner.Y)
                        break;
                    // The font takes the engine's string type, so each row is converted here.
                    const irr::core::stringw text(row.second.c_str());
                    const irr::core::dimension2d<irr::u32> size = drawFont->getDimension(text.c_str());
                    const irr::core::rect<irr::s32> where(pen,
                                                          irr::core::dimension2d<irr::s32>(size.Width, size.Height));
                    // textClip leaves out the bar's width, so text never paints over the bar.
                    drawFont->draw(text, where, getLevelColor(row.first), false, false, &textClip);
                    pen.Y += static_cast<irr::s32>(lineHeight);
                }
                // The hold on the font is released before the children, the bar among them, are
                // drawn.
                drawFont.reset();
            }

            IGUIElement::draw();
        }

        // Without a bar nothing here is handled, and every event passes on.
        bool CGuiLogDisplay::OnEvent(const irr::SEvent& event)
        {
            if (!scrollBar)
                return false;
            if (event.EventType == irr::EET_MOUSE_INPUT_EVENT && event.MouseInput.Event == irr::EMIE_MOUSE_WHEEL)
            {
                // A positive wheel step moves toward older lines: position 10 with wheel 1 becomes
                // 9, then is clamped to the range from 0 to the bar's maximum.
                irr::s32 position = scrollBar->getPos() - static_cast<irr::s32>(event.MouseInput.Wheel);
                position = std::min(position, scrollBar->getMax());
                position = std::max(position, 0);
                scrollBar->setPos(position);
                // The wheel stops following the newest line, and reaching the end resumes it.
                followTail = scrollBar->getPos() == scrollBar->getMax();
                // The wheel event is consumed so no other element scrolls as well.
                return true;
            }
            if (event.EventType == irr::EET_GUI_EVENT &&
                event.GUIEvent.EventType == irr::gui::EGET_SCROLL_BAR_CHANGED && event.GUIEvent.Caller == scrollBar)
            {
                followTail = scrollBar->getPos() == scrollBar->getMax();
                // Returning false lets the bar's change still reach the elements above.
                return false;
            }
            return false;
        }

        // Only levels with a key are written, so colors of other levels are not saved.
        void CGuiLogDisplay::serializeAttributes(irr::io::IAttributes* out,
                                                 irr::io::SAttributeReadWriteOptions* options) const
        {
            IGUIElement::serializeAttributes(out, options);
            out->addBool("OverrideBackground", overrideBackground);
            out->addColor("BackgroundColor", backgroundColor);
            for (const auto& entry : levelColors)
                if (const char* key = levelKey(entry.first))
                    out->addColor(key, entry.second);
        }

        void CGuiLogDisplay::deserializeAttributes(irr::io::IAttributes* in,
                                                   irr::io::SAttributeReadWriteOptions* options)
        {
            holdRectAttribute(in, getTypeName());
            IGUIElement::deserializeAttributes(in, options);
            // Missing attributes fall back to no override and the skin's window color.
            overrideBackground =
                in->existsAttribute("OverrideBackground") ? in->getAttributeAsBool("OverrideBackground") : false;
            backgroundColor = in->existsAttribute("BackgroundColor") ? in->getAttributeAsColor("BackgroundColor")
                                                                     : getSkinWindowColor();
            for (auto& entry : levelColors)
            {
                const char* key = levelKey(entry.first);
                if (!key)
                    continue;
                // A level color missing from the input becomes SColor(0), whose alpha is zero.
                entry.second = in->existsAttribute(key) ? in->getAttributeAsColor(key) : irr::video::SColor(0);
            }
        }
    }
}
