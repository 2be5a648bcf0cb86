/*
 * Plays a whole decoded sound at a position in the scene through SFML, with loading and ownership
 * delegated to CSfmlSoundData. It is not listener-relative, so SFML places and attenuates it by
 * its position and attenuation. Each call checks the SFML sound first and does nothing, answers
 * false, or gives 0 for attenuation when the data did not load.
 */
#include "audio/CSound3d.h"
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

namespace vostrel
{
    namespace audio
    {
        CSound3d::CSound3d(irr::s32 newId, CAudioStream* stream, const std::string& newName)
            : ISound3d(newId), data(L"CSound3d", stream), name(newName)
        {}

        CSound3d::CSound3d(irr::s32 newId, const std::string& newName)
            : ISound3d(newId), data(L"CSound3d", newName), name(newName)
        {}

        CSound3d::~CSound3d() = default;

        void CSound3d::play()
        {
            // A playing sound keeps going; a stopped or paused one starts over from the beginning.
            if (sound() == nullptr || sound()->getStatus() == sf::Sound::Playing)
                return;
            sound()->setPlayingOffset(sf::seconds(0.0f));
            sound()->play();
        }

        void CSound3d::stop()
        {
            if (sound() != nullptr)
                sound()->stop();
        }

        void CSound3d::setLoop(bool loop)
        {
            if (sound() != nullptr)
                sound()->setLoop(loop);
        }

        bool CSound3d::isLooping() { return sound() != nullptr && sound()->getLoop(); }

        void CSound3d::setPosition(const irr::core::vector3df& position)
        {
            // SFML receives the engine coordinates unchanged.
            if (sound() != nullptr)
                sound()->setPosition(position.X, position.Y, position.Z);
        }

        void CSound3d::setVelocity(const irr::core::vector3df& newVelocity)
        {
            // The velocity is stored only when the data loaded.
            if (sound() != nullptr)
                velocity = newVelocity;
        }

        void CSound3d::setVolume(irr::f32 newVolume)
        {
            // A volume of 0..1 becomes SFML's 0..100, so 0.25 gives 25; unlike the 2D sound,
            // nothing is recorded in the base class.
            if (sound() != nullptr)
                sound()->setVolume(100.0f * newVolume);
        }

        void CSound3d::setPitch(irr::f32 pitch)
        {
            if (sound() != nullptr)
                sound()->setPitch(pitch);
        }

        bool CSound3d::isPlaying() { return sound() != nullptr && sound()->getStatus() == sf::Sound::Playing; }

        void CSound3d::setAttenuation(irr::f32 attenuation)
        {
            // SFML uses this factor for how fast the volume falls with distance; 0 keeps it
            // constant.
            if (sound() != nullptr)
                sound()->setAttenuation(attenuation);
        }

        irr::f32 CSound3d::getAttenuation() { return sound() != nullptr ? sound()->getAttenuation() : 0.0f; }

        const std::string& CSound3d::getName() { return name; }
    }
}
