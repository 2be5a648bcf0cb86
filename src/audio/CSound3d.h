#pragma once
#include "audio/CSfmlSoundData.h"
#include "audio/ISound3d.h"

namespace vostrel
{
    namespace audio
    {
        class CAudioStream;

        // A positioned sound played through SFML (absolute placement: position and distance
        // attenuation take effect). A sound whose data did not load does nothing.
        // SFML 2.5 sources have no velocity: the value is kept and has no audible effect.
        class CSound3d : public ISound3d
        {
        public:
            CSound3d(irr::s32 newId, CAudioStream* stream, const std::string& newName);
            CSound3d(irr::s32 newId, const std::string& newName);
            ~CSound3d() override;

            CSound3d(const CSound3d&) = delete;
            CSound3d& operator=(const CSound3d&) = delete;

            void play() override;
            void stop() override;
            void setLoop(bool loop) override;
            bool isLooping() override;
            void setPosition(const irr::core::vector3df& position) override;
            void setVelocity(const irr::core::vector3df& newVelocity) override;
            void setVolume(irr::f32 newVolume) override;
            void setPitch(irr::f32 pitch) override;
            bool isPlaying() override;
            void setAttenuation(irr::f32 attenuation) override;
            irr::f32 getAttenuation() override;
            const std::string& getName() override;

            const sf::Sound* getSfmlSound() const { return data.getSound(); }
            const irr::core::vector3df& getVelocity() const { return velocity; }

        private:
            sf::Sound* sound() const { return data.getSound(); }

            CSfmlSoundData data;
            std::string name;
            irr::core::vector3df velocity;
        };
    }
}
