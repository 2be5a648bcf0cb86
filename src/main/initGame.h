#pragma once

namespace vostrel
{
    class IMainClass;

    // The game's start-up, run once after initApplication: the languages (English, and German
    // from "data/l10n/german.txt"), the GUI and scene files, the camera, the stored language,
    // the renderer settings of the board scene, the main menu and the on-screen log.
    void initGame(IMainClass* main);
}
