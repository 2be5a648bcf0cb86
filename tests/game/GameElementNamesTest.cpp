// The names the game looks up must be the names the data files give their elements: a name
// changed on one side only leaves the game without its menu, result panel or board columns.
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>
#include "game/GameElementNames.h"
#include "game/SGameBoard.h"

namespace
{
    namespace names = vostrel::command::elements;

    std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The engine's writers store an element's or node's name as this attribute line.
    bool hasNamed(const std::string& file, const std::string& name)
    {
        return file.find("<string name=\"Name\" value=\"" + name + "\" />") != std::string::npos;
    }
}

TEST(GameElementNames, EveryLookedUpNameIsInTheDataFiles)
{
    const std::string gui = readFile(std::string(DROZZLE_SOURCE_DIR) + "/data/dialogs/drozzle.xml");
    const std::string scene = readFile(std::string(DROZZLE_SOURCE_DIR) + "/data/scenes/drozzle.xml");
    ASSERT_FALSE(gui.empty());
    ASSERT_FALSE(scene.empty());

    const char* const guiNames[] = {
        names::TabBackground,      names::LogoImage,         names::TabMenuButtons, names::ButtonStartGame,
        names::ButtonStartNetwork, names::ButtonJoinNetwork, names::ButtonReplay,   names::ButtonQuit,
        names::ComboLanguage,      names::TabPlayer1,        names::TabPlayer2,     names::EditPlayerName,
        names::CheckAiPlayer,      names::ComboAiLevel,      names::TabResult,      names::LabelResult,
        names::ButtonResultMenu,   names::FindServerTab,     names::ServerList,     names::ButtonConnect,
        names::ButtonCancel,       names::ServerWaiting,     names::DropPlayer1,    names::DropPlayer2,
        names::DropName,           names::LogDisplay,        names::ButtonLeave};
    for (const char* name : guiNames)
        EXPECT_TRUE(hasNamed(gui, name)) << name << " is not in the GUI file";

    const char* const sceneNames[] = {names::Board, names::Light, names::ChipPlayer1, names::ChipPlayer2};
    for (const char* name : sceneNames)
        EXPECT_TRUE(hasNamed(scene, name)) << name << " is not in the scene file";
    for (int c = 0; c < vostrel::command::BoardColumns; ++c)
        EXPECT_TRUE(hasNamed(scene, names::columnNodeName(c))) << "column " << c << " is not in the scene file";
    EXPECT_FALSE(hasNamed(scene, names::columnNodeName(vostrel::command::BoardColumns)));
}
