/*
 * Builds the shared test data once per process. A gtest global environment is registered during
 * static initialisation. Its SetUp switches audio to the wave output, writes the test sounds into
 * the scratch folder and zips them into the archive that mountTestArchive mounts. Its TearDown
 * deletes the whole scratch folder.
 */
#include "AudioTestFiles.h"
#include <IFileSystem.h>
#include <filesystem>
#include <sys/stat.h>

namespace audiotest
{
    namespace
    {
        // Set only after every file and the archive exist, so a failed assertion leaves it false
        // and a later SetUp builds everything again.
        bool made = false;
        testing::Environment* const WaveEnvironment = testing::AddGlobalTestEnvironment(new CWaveEnvironment);
    }

    const std::string& testArchive()
    {
        static const std::string path = scratchDir() + "/sounds.zip";
        return path;
    }

    const std::string& diskTone()
    {
        static const std::string path = scratchDir() + "/disk tone.ogg";
        return path;
    }

    void CWaveEnvironment::SetUp()
    {
        // Called before the early return so the wave driver settings are in place on every SetUp.
        useWaveOutput();
        if (made)
            return;
        const std::string dir = scratchDir();
        mkdir((dir + "/data").c_str(), 0755);
        mkdir((dir + "/data/sounds").c_str(), 0755);
        ASSERT_TRUE(writeTone(dir + "/" + Tone, ToneSeconds, 440.0, 12000));
        ASSERT_TRUE(writeTone(dir + "/" + Short, ShortSeconds, 660.0, 12000));
        ASSERT_TRUE(writeTone(diskTone(), ToneSeconds, 440.0, 12000));
        writeBytes(dir + "/" + Empty, "");
        writeBytes(dir + "/" + Text, "This is a text file, not a sound.\n");
        const std::string tone = readBytes(dir + "/" + Tone);
        ASSERT_GT(tone.size(), 200u);
        // The first third of a valid tone: the file starts like a real sound but ends early.
        writeBytes(dir + "/" + Cut, tone.substr(0, tone.size() / 3));
        ASSERT_TRUE(packArchive(dir, "sounds.zip"));
        made = true;
    }

    void CWaveEnvironment::TearDown()
    {
        std::error_code ignored;
        std::filesystem::remove_all(scratchDir(), ignored);
    }

    bool mountTestArchive(irr::io::IFileSystem* fileSystem)
    {
        return fileSystem != nullptr && fileSystem->addFileArchive(testArchive().c_str(), true, false);
    }
}
