#include "audio/CSound2d.h"
#include "audio/CAudioStream.h"
#include "audio/audioText.h"
#include "helpers/Log.h"
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

namespace vostrel
{
    namespace audio
    {
        CSound2d::CSound2d(irr::s32 id, CAudioStream* stream, const std::string& name) : ISound2d(id), m_name(name)
        {
            if (stream == nullptr)
            {
                logMessage(L"CSound2d: Cannot create sound from nullptr stream.", irr::ELL_ERROR);
                return;
            }
            m_stream = stream;
            m_stream->grab();
            m_buffer = new sf::SoundBuffer();
            if (m_buffer->loadFromStream(*m_stream))
                makeSound();
            else
                logMessage(L"CSound2d: Failed to load sound data from input stream.", irr::ELL_ERROR);
        }

        CSound2d::CSound2d(irr::s32 id, const std::string& name) : ISound2d(id), m_name(name)
        {
            m_buffer = new sf::SoundBuffer();
            if (m_buffer->loadFromFile(name))
                makeSound();
            else
                logMessage(audioText(L"CSound2d: Failed to load sound file \"", name, L"\"").c_str(), irr::ELL_ERROR);
        }

        CSound2d::~CSound2d()
        {
            // The sound goes before the buffer it plays from.
            delete m_sound;
            delete m_buffer;
            if (m_stream != nullptr)
                m_stream->drop();
        }

        void CSound2d::makeSound()
        {
            m_sound = new sf::Sound();
            m_sound->setBuffer(*m_buffer);
            // Stays at the listener: no panning, no distance attenuation.
            m_sound->setRelativeToListener(true);
        }

        void CSound2d::play()
        {
            if (m_sound == nullptr || m_sound->getStatus() == sf::Sound::Playing)
                return;
            m_sound->setPlayingOffset(sf::seconds(0.0f));
            m_sound->play();
        }

        void CSound2d::stop()
        {
            if (m_sound != nullptr)
                m_sound->stop();
        }

        void CSound2d::setLoop(bool loop)
        {
            if (m_sound != nullptr)
                m_sound->setLoop(loop);
        }

        bool CSound2d::isLooping() { return m_sound != nullptr && m_sound->getLoop(); }

        void CSound2d::setPitch(irr::f32 pitch)
        {
            if (m_sound != nullptr)
                m_sound->setPitch(pitch);
        }

        bool CSound2d::isPlaying() { return m_sound != nullptr && m_sound->getStatus() == sf::Sound::Playing; }

        const std::string& CSound2d::getName() { return m_name; }

        void CSound2d::setVolume(irr::f32 volume)
        {
            if (m_sound == nullptr)
                return;
            ISound2d::setVolume(volume);
            m_sound->setVolume(100.0f * volume);
        }
    }
}
