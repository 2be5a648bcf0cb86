#pragma once
#include <irrTypes.h>

namespace irr
{
    namespace gui
    {
        class IGUIElement;
    }
}

namespace vostrel
{
    namespace gui
    {
        // When the caret of an edit box (the engine's or the program's own) began to blink, on
        // the engine's clock in milliseconds: it shows for CaretBlinkMilliseconds from then,
        // hides as long, and so on (a key or a click starts it again). False, and start
        // unchanged, for any other element and for null. Borrows the element.
        bool getCaretBlinkStart(const irr::gui::IGUIElement* element, irr::u32& start);

        // How long the caret shows, and hides (the engine's edit box draws it so).
        constexpr irr::u32 CaretBlinkMilliseconds = 350;
    }
}
