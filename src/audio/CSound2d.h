#pragma once
#include "audio/CSfmlSoundData.h"
#include "audio/ISound2d.h"

namespace vostrel
{
    namespace audio
    {
        class CAudioStream;

        // A non-positional sound played through SFML. The whole data is decoded at construction;
        // a sound whose data did not load does nothing and answers false.
        class CSound2d : public ISound2d
        {
        public:
            // Decodes the stream (grabbed); the name is the file name it came from.
            CSound2d(irr::s32 newId, CAudioStream* stream, const std::string& newName);
            // Loads a file of the operating system's file system.
            CSound2d(irr::s32 newId, const std::string& newName);
            ~CSound2d() override;

            CSound2d(const CSound2d&) = delete;
            CSound2d& operator=(const CSound2d&) = delete;

            void play() override;
            void stop() override;
            void setLoop(bool loop) override;
            bool isLooping() override;
            void setPitch(irr::f32 pitch) override;
            bool isPlaying() override;
            const std::string& getName() override;
            void setVolume(irr::f32 newVolume) override;

            // The SFML sound; null when the data did not load.
            const sf::Sound* getSfmlSound() const { return data.getSound(); }

        private:
            sf::Sound* sound() const { return data.getSound(); }

            CSfmlSoundData data;
            std::string name;
        };
    }
}
