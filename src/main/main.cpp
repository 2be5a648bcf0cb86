#include <cstdio>
#include <cstring>
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif
#include "data/IDataHub.h"
#include "helpers/PlatformHelpers.h"
#include "main/AppStrings.h"
#include "main/CMainClass.h"
#include "main/initApplication.h"
#include "game/initGame.h"

namespace
{
#if defined(__SANITIZE_ADDRESS__)
    // Sanitizer builds only: libGL unloads the OpenGL driver at exit, and the leak checker then
    // trips over the driver's thread-local storage and cannot name its module. The loaded
    // drivers ("*_dri.so") stay loaded to the end, so that the leak report works and names them.
    void keepGlDriversLoaded()
    {
        dl_iterate_phdr(
            [](struct dl_phdr_info* info, size_t, void*) -> int {
                if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "_dri.so") != nullptr)
                    dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                return 0;
            },
            nullptr);
    }
#else
    void keepGlDriversLoaded() {}
#endif
}

int main(int, char**)
{
    vostrel::setAppName("Drozzle_Shader");
    vostrel::setAppFolder("Drozzle");
    vostrel::setAppSubFolder("Drozzle");
    vostrel::setAppVersion("0.1");
    vostrel::setDataArchiveName("Drozzle.dat");
    vostrel::installEndSignalHandlers();
    // The log goes out line by line, also into a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    vostrel::CMainClass mainObject;
    // The window first: without it there is no game, and no set-up step may run without it.
    vostrel::data::IDataHub* hub = mainObject.getDataHub();
    if (hub == nullptr || !hub->createDevice())
    {
        std::fprintf(stderr, "Drozzle: the window cannot be opened (no X display, or the display refused the "
                             "connection); ending.\n");
        return 1;
    }
    keepGlDriversLoaded();
    vostrel::initApplication(&mainObject);
    vostrel::initGame(&mainObject);

    while (mainObject.run())
    {
    }
    return 0;
}
