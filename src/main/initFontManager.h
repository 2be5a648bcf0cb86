#pragma once

namespace vostrel
{
    class IMainClass;

    // Set-up step: the first font manager (without a logger: no device exists yet when the
    // logger is asked for), handed to the service hub.
    void initFontManager(IMainClass* main);
}
