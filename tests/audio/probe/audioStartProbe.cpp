// Starts the audio service the way the program does and reports what it got. Run by the
// audio tests in a process of its own, under an audio set-up of their choosing.
#include "AudioTestSupport.h"
#include "probe/CTestMain.h"
#include "audio/CAudioInterface_None.h"
#include "audio/CAudioInterface_SFML.h"
#include "audio/ISound2d.h"
#include "main/initAudio.h"
#include "helpers/Log.h"
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    audiotest::CaptureLogger logger;
    vostrel::setLogger(&logger);
    int sounds = 0;
    const char* kind = "unset";
    {
        audiotest::CTestHub hub;
        audiotest::CTestMain mainObject(&hub);
        // As main() does: the device is looked for on a thread of its own before the set-up.
        vostrel::startAudioDeviceProbe();
        vostrel::initAudio(&mainObject);
        vostrel::audio::IAudioInterface* audio = hub.getAudioInterface();
        if (dynamic_cast<vostrel::audio::CAudioInterface_None*>(audio) != nullptr)
            kind = "none";
        else if (dynamic_cast<vostrel::audio::CAudioInterface_SFML*>(audio) != nullptr)
            kind = "sfml";
        // The program goes on and asks for its sounds as usual.
        if (argc > 1)
        {
            vostrel::audio::ISound2d* sound = audio->createSound2d(0, argv[1], 1.0f, 0.0f, true, false);
            if (sound != nullptr)
            {
                ++sounds;
                sound->drop();
            }
        }
        audio->update();
    }
    vostrel::setLogger(nullptr);
    std::printf("interface=%s sounds=%d\n", kind, sounds);
    for (const auto& line : logger.lines)
        std::printf("log %d %s\n", int(line.level), std::string(line.text.begin(), line.text.end()).c_str());
    return 0;
}
