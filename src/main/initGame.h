#pragma once

namespace vostrel
{
    class IMainClass;

    // The game's start-up, run once after initApplication: the languages (English, and German
    // from "data/l10n/german.txt"), the GUI and scene files, the camera, the stored language,
    // the renderer settings of the board scene, the main menu and the on-screen log.
    // After each of its steps it looks for a close request (isCloseRequested): when one has
    // come, the remaining steps are skipped and the result is false. True otherwise (also when
    // the game cannot start for want of a device, which the log says).
    bool initGame(IMainClass* main);
}
