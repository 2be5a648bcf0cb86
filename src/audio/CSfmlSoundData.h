#pragma once
#include <memory>
#include <string>
#include "helpers/CHeld.h"

namespace sf
{
    class SoundBuffer;
    class Sound;
}

namespace vostrel
{
    namespace audio
    {
        class CAudioStream;

        // The SFML side of one sound, shared by the 2D and 3D sounds: the decoded buffer, the
        // SFML sound that plays it and the stream it came from. Loading failures are logged under
        // the owner's class name; the sound is then null and the owner does nothing.
        class CSfmlSoundData
        {
        public:
            // Decodes the whole stream at once. The stream is grabbed and dropped with the data;
            // a null stream is logged.
            CSfmlSoundData(const wchar_t* owner, CAudioStream* newStream);
            // Loads a file of the operating system's file system.
            CSfmlSoundData(const wchar_t* owner, const std::string& fileName);
            ~CSfmlSoundData();

            CSfmlSoundData(const CSfmlSoundData&) = delete;
            CSfmlSoundData& operator=(const CSfmlSoundData&) = delete;

            // The SFML sound, owned by the data; null when the data did not load.
            sf::Sound* getSound() const { return sound.get(); }

        private:
            void makeSound();

            // Destroyed in reverse order: the sound before the buffer it plays from, the stream last.
            CHeld<CAudioStream> stream;
            std::unique_ptr<sf::SoundBuffer> buffer;
            std::unique_ptr<sf::Sound> sound;
        };
    }
}
