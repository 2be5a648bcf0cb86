/*
 * Loads a whole sound into an SFML buffer, either from an engine stream or from a file path, and
 * makes the SFML sound only when loading succeeded. On failure it logs an error prefixed with the
 * owner's name, and the sound stays null.
 */
#include "audio/CSfmlSoundData.h"
#include "audio/CAudioStream.h"
#include "audio/audioText.h"
#include "helpers/Log.h"
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

namespace vostrel
{
    namespace audio
    {
        CSfmlSoundData::CSfmlSoundData(const wchar_t* owner, CAudioStream* newStream) : stream(share(newStream))
        {
            // A null stream leaves both the buffer and the sound null.
            if (newStream == nullptr)
            {
                logMessage(std::wstring(owner) + L": Cannot create sound from nullptr stream.", irr::ELL_ERROR);
                return;
            }
            buffer = std::make_unique<sf::SoundBuffer>();
            if (buffer->loadFromStream(*newStream))
                makeSound();
            else
                logMessage(std::wstring(owner) + L": Failed to load sound data from input stream.", irr::ELL_ERROR);
        }

        // The stream stays empty here; only the buffer and the sound are kept.
        CSfmlSoundData::CSfmlSoundData(const wchar_t* owner, const std::string& fileName)
            : buffer(std::make_unique<sf::SoundBuffer>())
        {
            if (buffer->loadFromFile(fileName))
                makeSound();
            else
            {
                const std::wstring before = std::wstring(owner) + L": Failed to load sound file \"";
                logMessage(audioText(before.c_str(), fileName, L"\""), irr::ELL_ERROR);
            }
        }

        CSfmlSoundData::~CSfmlSoundData() = default;

        void CSfmlSoundData::makeSound()
        {
            sound = std::make_unique<sf::Sound>();
            // The SFML sound refers to the buffer rather than copying it, so it can only play
            // while the buffer exists.
            sound->setBuffer(*buffer);
        }
    }
}
