#pragma once
#include <string>

namespace vostrel
{
    namespace command
    {
        // The names of the GUI elements ("data/dialogs/drozzle.xml") and scene nodes
        // ("data/scenes/drozzle.xml") that the game looks up. The game code, the generator of
        // the data files (scripts/makeDataFiles.cpp) and the tests take them from here, so a
        // renamed element is renamed everywhere at once. Header only, without engine headers,
        // so the generator can include it on its own.
        namespace elements
        {
            // Main menu.
            constexpr const char* TabBackground = "TabBackground";
            constexpr const char* LogoImage = "LogoImage";
            constexpr const char* TabMenuButtons = "TabMenuButtons";
            constexpr const char* ButtonStartGame = "ButtonStartGame";
            constexpr const char* ButtonStartNetwork = "ButtonStartNetwork";
            constexpr const char* ButtonJoinNetwork = "ButtonJoinNetwork";
            constexpr const char* ButtonReplay = "ButtonReplay";
            constexpr const char* ButtonQuit = "ButtonQuit";
            constexpr const char* ComboLanguage = "CbLanguage";

            // The two player panels and what each holds.
            constexpr const char* TabPlayer1 = "TabPlayer1";
            constexpr const char* TabPlayer2 = "TabPlayer2";
            constexpr const char* EditPlayerName = "EditPlayerName";
            constexpr const char* CheckAiPlayer = "CheckAiPlayer";
            constexpr const char* ComboAiLevel = "ComboAiLevel";

            // The result of a game.
            constexpr const char* TabResult = "TabResult";
            constexpr const char* LabelResult = "LabelResult";
            constexpr const char* ButtonResultMenu = "ButtonResultMenu";

            // The server search of the joining machine, and the host's waiting notice.
            constexpr const char* FindServerTab = "FindServerTab";
            constexpr const char* ServerList = "ServerList";
            constexpr const char* ButtonConnect = "ButtonConnect";
            constexpr const char* ButtonCancel = "ButtonCancel";
            constexpr const char* ServerWaiting = "ServerWaiting";

            // The turn indicators and the player name inside each.
            constexpr const char* DropPlayer1 = "DropPlayer1";
            constexpr const char* DropPlayer2 = "DropPlayer2";
            constexpr const char* DropName = "DropName";

            // The on-screen log and the button that leaves a game (visible during a game).
            constexpr const char* LogDisplay = "LogDisplay";
            constexpr const char* ButtonLeave = "ButtonLeave";

            // Scene nodes: the board, the light, the two coin templates and the column strips
            // "Column0" (left) to "Column6" (right).
            constexpr const char* Board = "Board";
            constexpr const char* Light = "Light";
            constexpr const char* ChipPlayer1 = "ChipPlayer1";
            constexpr const char* ChipPlayer2 = "ChipPlayer2";
            constexpr const char* ColumnPrefix = "Column";

            inline std::string columnNodeName(int column) { return ColumnPrefix + std::to_string(column); }
        }
    }
}
