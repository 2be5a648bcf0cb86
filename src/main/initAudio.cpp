#include "main/initAudio.h"
#include "audio/CAudioInterface_None.h"
#include "audio/CAudioInterface_SFML.h"
#include "data/IDataHub.h"
#include "helpers/Log.h"
#include "main/IMainClass.h"
#include <SFML/Audio/SoundBuffer.hpp>
#include <dlfcn.h>

namespace vostrel
{
    bool isAudioDeviceAvailable()
    {
        // The first audio resource makes SFML open the default device and make its context
        // current; the library reports a failure only on its own error stream, so ask OpenAL
        // (already loaded by SFML) whether a context exists.
        sf::SoundBuffer probe;
        void* openAl = dlopen("libopenal.so.1", RTLD_NOW | RTLD_NOLOAD);
        if (openAl == nullptr)
            return true;
        using GetContext = void* (*)();
        auto getCurrentContext = reinterpret_cast<GetContext>(dlsym(openAl, "alcGetCurrentContext"));
        const bool available = getCurrentContext == nullptr || getCurrentContext() != nullptr;
        dlclose(openAl);
        return available;
    }

    void initAudio(IMainClass* main)
    {
        data::IDataHub* hub = main != nullptr ? main->getDataHub() : nullptr;
        if (hub == nullptr)
            return;
        irr::io::IFileSystem* fileSystem = hub->getFileSystem();
        irr::scene::ISceneManager* sceneManager = hub->getSceneManager();

        audio::IAudioInterface* audio = nullptr;
        if (fileSystem == nullptr)
        {
            logMessage(L"initAudio: No file system, sound is off.", irr::ELL_WARNING);
            audio = new audio::CAudioInterface_None(sceneManager);
        }
        else if (!isAudioDeviceAvailable())
        {
            logMessage(L"initAudio: No audio device, sound is off.", irr::ELL_WARNING);
            audio = new audio::CAudioInterface_None(sceneManager);
        }
        else
        {
            audio = new audio::CAudioInterface_SFML(sceneManager, fileSystem);
        }
        hub->setAudioInterface(audio);
        audio->drop();
    }
}
