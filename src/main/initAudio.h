#pragma once

namespace vostrel
{
    class IMainClass;

    // Start-up step: installs the SFML audio interface in the service hub, over the hub's file
    // system and scene manager. Without an audio output device (or without a file system) the
    // silent interface is installed instead and the program goes on without sound.
    void initAudio(IMainClass* main);

    // True when the audio library can open an output device.
    bool isAudioDeviceAvailable();
}
