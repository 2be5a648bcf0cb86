#include <cstdio>
#include "data/IDataHub.h"
#include "helpers/PlatformHelpers.h"
#include "helpers/returnLargeBlocksToSystem.h"
#include "main/AppStrings.h"
#include "main/CMainClass.h"
#include "main/initApplication.h"
#include "main/initAudio.h"
#include "main/initGame.h"

int main(int, char**)
{
    // Sky faces, font pages and the driver's textures are megabytes each and are made and
    // dropped while the program runs: freed, they go back to the system.
    vostrel::returnLargeBlocksToSystem();
    vostrel::setAppName("Drozzle_Shader");
    vostrel::setAppFolder("Drozzle");
    vostrel::setAppSubFolder("Drozzle");
    vostrel::setAppVersion("0.1");
    vostrel::setDataArchiveName("Drozzle.dat");
    vostrel::installEndSignalHandlers();
    // The log goes out line by line, also into a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // The sound device is looked for while the window and OpenGL start.
    vostrel::startAudioDeviceProbe();
    vostrel::CMainClass mainObject;
    // The window first: without it there is no game, and no set-up step may run without it.
    vostrel::data::IDataHub* hub = mainObject.getDataHub();
    if (hub == nullptr || !hub->createDevice())
    {
        std::fprintf(stderr, "Drozzle: the window cannot be opened (no X display, or the display refused the "
                             "connection); ending.\n");
        return 1;
    }
    // A close that comes during the start-up skips the rest of it; the loop then ends at its
    // first step, as after any close.
    if (vostrel::initApplication(&mainObject))
        vostrel::initGame(&mainObject);

    while (mainObject.run())
    {}
    return 0;
}
