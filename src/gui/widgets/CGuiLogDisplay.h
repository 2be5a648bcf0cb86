#pragma once
#include <map>
#include <IGUIElement.h>
#include <ILogger.h>
#include <SColor.h>
#include "helpers/LogList.h"

namespace irr
{
    namespace gui
    {
        class IGUIFont;
        class IGUIScrollBar;
    }
}

namespace vostrel
{
    namespace gui
    {
        // Shows a log list (normally the main object's) on screen, one line per entry in the
        // colour of its level, with a vertical scroll bar that follows the newest line until the
        // user scrolls away. The list is read at every draw; it is not copied and not owned.
        class CGuiLogDisplay : public irr::gui::IGUIElement
        {
        public:
            CGuiLogDisplay(irr::gui::IGUIEnvironment* newEnv, irr::gui::IGUIElement* parent,
                           const irr::core::rect<irr::s32>& rectangle);
            ~CGuiLogDisplay() override;

            bool OnEvent(const irr::SEvent& event) override;
            void updateAbsolutePosition() override;
            void draw() override;
            const irr::c8* getTypeName() const override;
            void serializeAttributes(irr::io::IAttributes* out,
                                     irr::io::SAttributeReadWriteOptions* options = 0) const override;
            void deserializeAttributes(irr::io::IAttributes* in,
                                       irr::io::SAttributeReadWriteOptions* options = 0) override;

            // The list must outlive the display, or be replaced (or reset to null) before it goes.
            void setLogMessages(LogList* messages);
            LogList* getLogMessages() const { return logMessages; }
            // font, line height and visible lines from the skin's default font.
            void updateLineMetrics();
            // Jumps to the end when the list holds more lines than are visible.
            void updateScrollRange();

            irr::gui::IGUIScrollBar* getScrollBar() const { return scrollBar; }
            irr::u32 getLineHeight() const { return lineHeight; }
            irr::u32 getVisibleLines() const { return visibleLines; }
            bool isFollowingTail() const { return followTail; }
            bool isBackgroundOverridden() const { return overrideBackground; }
            irr::video::SColor getBackgroundColor() const { return backgroundColor; }
            // The colour that lines of the level are drawn in.
            irr::video::SColor getLevelColor(irr::ELOG_LEVEL level) const;

        private:
            // lines - visible + 1, signed; may be 0 or negative for a short list.
            irr::s32 computeScrollMax(std::size_t lines) const;
            // Sets the bar's range; the bar itself never goes below 0.
            void setScrollMax(irr::s32 max);
            irr::video::SColor getSkinWindowColor() const;

            LogList* logMessages = nullptr;
            irr::gui::IGUIEnvironment* env;
            irr::gui::IGUIScrollBar* scrollBar = nullptr;
            irr::gui::IGUIFont* font = nullptr;
            irr::u32 visibleLines = 1;
            irr::u32 lineHeight = 1;
            bool overrideBackground = true;
            bool followTail = true;
            irr::video::SColor backgroundColor;
            std::map<irr::ELOG_LEVEL, irr::video::SColor> levelColors;
        };
    }
}
