#pragma once
#include "AudioTestSupport.h"
#include <gtest/gtest.h>

namespace irr
{
    namespace io
    {
        class IFileSystem;
    }
}

namespace audiotest
{
    // Test sounds, packed into a ZIP archive below the scratch folder.
    constexpr double ToneSeconds = 0.4;
    constexpr double ShortSeconds = 0.25;
    inline const char* const Tone = "data/sounds/tone.ogg"; // 440 Hz, 0.4 s
    inline const char* const Short = "data/sounds/short.ogg"; // 660 Hz, 0.25 s
    inline const char* const Empty = "data/sounds/empty.ogg"; // 0 bytes
    inline const char* const Text = "data/sounds/readme.ogg"; // plain text
    inline const char* const Cut = "data/sounds/cut.ogg"; // the tone cut in its headers
    inline const char* const Missing = "data/sounds/missing.ogg"; // not anywhere

    // Path of the archive (made once per process) and of a tone on disk outside any archive.
    const std::string& testArchive();
    const std::string& diskTone();
    // Mounts the test archive with its paths.
    bool mountTestArchive(irr::io::IFileSystem* fileSystem);

    // Installs the wave output and makes the test files before the first test.
    class CWaveEnvironment : public testing::Environment
    {
    public:
        void SetUp() override;
        // Removes the scratch folder.
        void TearDown() override;
    };
}
