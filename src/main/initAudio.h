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

    // Starts isAudioDeviceAvailable on a thread of its own (the sound system's configuration is
    // read and a device opened and closed), so that it runs while the window and OpenGL start;
    // initAudio takes its answer. Without this call initAudio asks on its own thread. A second
    // call before initAudio changes nothing.
    void startAudioDeviceProbe();
}
