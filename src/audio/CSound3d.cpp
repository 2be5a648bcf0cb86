#include "audio/CSound3d.h"
#include "audio/CAudioStream.h"
#include "audio/audioText.h"
#include "helpers/Log.h"
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

namespace vostrel
{
    namespace audio
    {
        CSound3d::CSound3d(irr::s32 id, CAudioStream* stream, const std::string& name) : ISound3d(id), m_name(name)
        {
            if (stream == nullptr)
            {
                logMessage(L"CSound3d: Cannot create sound from nullptr stream.", irr::ELL_ERROR);
                return;
            }
            m_stream = stream;
            m_stream->grab();
            m_buffer = new sf::SoundBuffer();
            if (m_buffer->loadFromStream(*m_stream))
                makeSound();
            else
                logMessage(L"CSound3d: Failed to load sound data from input stream.", irr::ELL_ERROR);
        }

        CSound3d::CSound3d(irr::s32 id, const std::string& name) : ISound3d(id), m_name(name)
        {
            m_buffer = new sf::SoundBuffer();
            if (m_buffer->loadFromFile(name))
                makeSound();
            else
                logMessage(audioText(L"CSound3d: Failed to load sound file \"", name, L"\"").c_str(), irr::ELL_ERROR);
        }

        CSound3d::~CSound3d()
        {
            delete m_sound;
            delete m_buffer;
            if (m_stream != nullptr)
                m_stream->drop();
        }

        void CSound3d::makeSound()
        {
            m_sound = new sf::Sound();
            m_sound->setBuffer(*m_buffer);
        }

        void CSound3d::play()
        {
            if (m_sound == nullptr || m_sound->getStatus() == sf::Sound::Playing)
                return;
            m_sound->setPlayingOffset(sf::seconds(0.0f));
            m_sound->play();
        }

        void CSound3d::stop()
        {
            if (m_sound != nullptr)
                m_sound->stop();
        }

        void CSound3d::setLoop(bool loop)
        {
            if (m_sound != nullptr)
                m_sound->setLoop(loop);
        }

        bool CSound3d::isLooping() { return m_sound != nullptr && m_sound->getLoop(); }

        void CSound3d::setPosition(const irr::core::vector3df& position)
        {
            if (m_sound != nullptr)
                m_sound->setPosition(position.X, position.Y, position.Z);
        }

        void CSound3d::setVelocity(const irr::core::vector3df& velocity)
        {
            if (m_sound != nullptr)
                m_velocity = velocity;
        }

        void CSound3d::setVolume(irr::f32 volume)
        {
            if (m_sound != nullptr)
                m_sound->setVolume(100.0f * volume);
        }

        void CSound3d::setPitch(irr::f32 pitch)
        {
            if (m_sound != nullptr)
                m_sound->setPitch(pitch);
        }

        bool CSound3d::isPlaying() { return m_sound != nullptr && m_sound->getStatus() == sf::Sound::Playing; }

        void CSound3d::setAttenuation(irr::f32 attenuation)
        {
            if (m_sound != nullptr)
                m_sound->setAttenuation(attenuation);
        }

        irr::f32 CSound3d::getAttenuation() { return m_sound != nullptr ? m_sound->getAttenuation() : 0.0f; }

        const std::string& CSound3d::getName() { return m_name; }
    }
}
