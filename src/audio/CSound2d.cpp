/*
 * Plays a whole decoded sound with no position through SFML, delegating loading and ownership to
 * CSfmlSoundData. Each call checks the SFML sound first and does nothing, or answers false, when
 * the data did not load.
 */
#include "audio/CSound2d.h"
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

namespace vostrel
{
    namespace audio
    {
        CSound2d::CSound2d(irr::s32 newId, CAudioStream* stream, const std::string& newName)
            : ISound2d(newId), data(L"CSound2d", stream), name(newName)
        {
            // Stays at the listener: no panning, no distance attenuation.
            if (sound() != nullptr)
                sound()->setRelativeToListener(true);
        }

        CSound2d::CSound2d(irr::s32 newId, const std::string& newName)
            : ISound2d(newId), data(L"CSound2d", newName), name(newName)
        {
            // Sets the same listener-relative placement as the stream constructor.
            if (sound() != nullptr)
                sound()->setRelativeToListener(true);
        }

        CSound2d::~CSound2d() = default;

        void CSound2d::play()
        {
            // A playing sound is left as it is; a stopped or paused one starts over from the
            // beginning.
            if (sound() == nullptr || sound()->getStatus() == sf::Sound::Playing)
                return;
            sound()->setPlayingOffset(sf::seconds(0.0f));
            sound()->play();
        }

        void CSound2d::stop()
        {
            if (sound() != nullptr)
                sound()->stop();
        }

        void CSound2d::setLoop(bool loop)
        {
            if (sound() != nullptr)
                sound()->setLoop(loop);
        }

        bool CSound2d::isLooping() { return sound() != nullptr && sound()->getLoop(); }

        void CSound2d::setPitch(irr::f32 pitch)
        {
            if (sound() != nullptr)
                sound()->setPitch(pitch);
        }

        bool CSound2d::isPlaying() { return sound() != nullptr && sound()->getStatus() == sf::Sound::Playing; }

        const std::string& CSound2d::getName() { return name; }

        // A volume of 0..1 is recorded in the base class and passed to SFML as 0..100, so 0.5
        // becomes 50; an unloaded sound records nothing.
        void CSound2d::setVolume(irr::f32 newVolume)
        {
            if (sound() == nullptr)
                return;
            ISound2d::setVolume(newVolume);
            sound()->setVolume(100.0f * newVolume);
        }
    }
}
