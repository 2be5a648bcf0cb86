#pragma once

namespace irr
{
    namespace gui
    {
        class IGUIElement;
    }
}

namespace vostrel
{
    namespace data
    {
        class IDataHub;
    }

    namespace command
    {
        class ICommand;

        // A new player input for a player panel: the computer at the panel's level when its
        // "CheckAiPlayer" box is ticked and it has a "ComboAiLevel" box, otherwise a person at the
        // mouse. The name comes from the panel's "EditPlayerName" field ("Player" without one).
        // Ownership: the caller owns the one reference of the returned command (push it, then
        // drop it). The panel and the hub stay the caller's; either may be null.
        ICommand* createPlayerInput(irr::gui::IGUIElement* playerTab, data::IDataHub* hub);
    }
}
