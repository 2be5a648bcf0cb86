#pragma once

namespace irr
{
    namespace gui
    {
        class IGUIElement;
        class IGUIEditBox;
    }
}

namespace vostrel
{
    namespace command
    {
        // The name field ("EditPlayerName") of a player panel: the program's own edit box or the
        // engine's. Borrowed; null when the panel is null or has none.
        irr::gui::IGUIEditBox* findPlayerNameField(irr::gui::IGUIElement* panel);
    }
}
