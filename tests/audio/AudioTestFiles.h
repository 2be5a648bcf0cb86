#pragma once
#include "AudioTestSupport.h"
#include <gtest/gtest.h>

namespace irr { namespace io { class IFileSystem; } }

namespace audiotest
{
    // Test sounds, packed into a ZIP archive below the scratch folder.
    constexpr double kToneSeconds = 0.4;
    constexpr double kShortSeconds = 0.25;
    inline const char* const kTone = "data/sounds/tone.ogg";        // 440 Hz, 0.4 s
    inline const char* const kShort = "data/sounds/short.ogg";      // 660 Hz, 0.25 s
    inline const char* const kEmpty = "data/sounds/empty.ogg";      // 0 bytes
    inline const char* const kText = "data/sounds/readme.ogg";      // plain text
    inline const char* const kCut = "data/sounds/cut.ogg";          // the tone cut in its headers
    inline const char* const kMissing = "data/sounds/missing.ogg";  // not anywhere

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
