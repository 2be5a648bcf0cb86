#include "main/initAudio.h"
#include "audio/CAudioInterface_None.h"
#include "audio/CAudioInterface_SFML.h"
#include "data/IDataHub.h"
#include "helpers/CHeld.h"
#include "helpers/Log.h"
#include "main/IMainClass.h"
#include <dlfcn.h>
#include <future>

namespace vostrel
{
    namespace
    {
        void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

        // The answer of startAudioDeviceProbe, until initAudio takes it.
        std::future<bool>& audioDeviceProbe()
        {
            static std::future<bool> probe;
            return probe;
        }

        // Without a sound card the ALSA library prints a page of configuration errors while
        // OpenAL looks for a device; the program says it in one line of its own instead.
        void quietAlsaMessages()
        {
            void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
            if (alsa == nullptr)
                alsa = dlopen("libasound.so.2", RTLD_NOW);
            if (alsa == nullptr)
                return;
            using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
            using SetHandler = int (*)(Handler);
            auto setHandler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
            if (setHandler != nullptr)
                setHandler(ignoreAlsaMessage);
            // Stays loaded: OpenAL uses it from here on.
        }
    }

    bool isAudioDeviceAvailable()
    {
        // OpenAL (loaded with the audio library) is asked directly: a device opened and closed
        // again leaves the audio library's own device and context untouched. (A sound resource
        // made and dropped for the probe would take the library's context with it, and every
        // later call would fail with AL_INVALID_OPERATION.)
        quietAlsaMessages();
        void* openAl = dlopen("libopenal.so.1", RTLD_NOW | RTLD_NOLOAD);
        if (openAl == nullptr)
            return true;
        using OpenDevice = void* (*)(const char*);
        using CloseDevice = char (*)(void*);
        auto openDevice = reinterpret_cast<OpenDevice>(dlsym(openAl, "alcOpenDevice"));
        auto closeDevice = reinterpret_cast<CloseDevice>(dlsym(openAl, "alcCloseDevice"));
        bool available = true;
        if (openDevice != nullptr && closeDevice != nullptr)
        {
            void* device = openDevice(nullptr);
            available = device != nullptr;
            if (device != nullptr)
                closeDevice(device);
        }
        dlclose(openAl);
        return available;
    }

    void startAudioDeviceProbe()
    {
        if (!audioDeviceProbe().valid())
            audioDeviceProbe() = std::async(std::launch::async, isAudioDeviceAvailable);
    }

    void initAudio(IMainClass* main)
    {
        data::IDataHub* hub = main != nullptr ? main->getDataHub() : nullptr;
        if (hub == nullptr)
            return;
        irr::io::IFileSystem* fileSystem = hub->getFileSystem();
        irr::scene::ISceneManager* sceneManager = hub->getSceneManager();

        CHeld<audio::IAudioInterface> audio;
        if (fileSystem == nullptr)
        {
            logMessage(L"initAudio: No file system, sound is off.", irr::ELL_WARNING);
            audio = adopt<audio::IAudioInterface>(new audio::CAudioInterface_None(sceneManager));
        }
        else if (!(audioDeviceProbe().valid() ? audioDeviceProbe().get() : isAudioDeviceAvailable()))
        {
            logMessage(L"initAudio: No audio device, sound is off.", irr::ELL_WARNING);
            audio = adopt<audio::IAudioInterface>(new audio::CAudioInterface_None(sceneManager));
        }
        else
        {
            audio = adopt<audio::IAudioInterface>(new audio::CAudioInterface_SFML(sceneManager, fileSystem));
        }
        hub->setAudioInterface(audio.get());
    }
}
