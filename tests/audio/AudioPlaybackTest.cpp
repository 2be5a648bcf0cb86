// What really comes out of the speakers: the audio library writes its output to a WAV file
// (wave back end), and these tests measure it.
#include "AudioTestFiles.h"
#include "audio/CAudioInterface_SFML.h"
#include "audio/ISound2d.h"
#include "audio/ISound3d.h"
#include "helpers/Log.h"
#include <ICameraSceneNode.h>
#include <IFileSystem.h>
#include <ISceneManager.h>
#include <SFML/System/Err.hpp>
#include <sstream>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include "support/loadMargin.h"
#include "support/sleepSeconds.h"

using namespace audiotest;
using vostrel::audio::CAudioInterface_SFML;
using vostrel::audio::ISound2d;
using vostrel::audio::ISound3d;

namespace
{
    constexpr double Audible = 100.0; // int16 RMS; the test tones reach about 8000
    constexpr double Silent = 5.0;

    // Runs the scene (which must destroy every sound it made before it returns, so the output
    // device closes and the WAV file is complete) and reads what was played.
    SRecording record(const std::function<void()>& scene)
    {
        std::remove(useWaveOutput().c_str());
        scene();
        return readWav(useWaveOutput());
    }

    class AudioPlayback : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_NE(hub.getFileSystem(), nullptr);
            ASSERT_TRUE(mountTestArchive(hub.getFileSystem()));
            vostrel::setLogger(&logger);
        }
        void TearDown() override { vostrel::setLogger(nullptr); }

        CaptureLogger logger;
        CTestHub hub;
    };
}

// The game's six sounds, from the built data archive, really play at the volumes the game uses.
TEST_F(AudioPlayback, GameSoundsFromTheDataArchiveAreAudible)
{
    const std::pair<const char*, float> sounds[] = {
        {"data/sounds/hit.ogg", 0.1f},          {"data/sounds/button_hover.ogg", 1.0f},
        {"data/sounds/button_press.ogg", 1.0f}, {"data/sounds/falling.ogg", 1.0f},
        {"data/sounds/gameover.ogg", 0.7f},     {"data/sounds/start.ogg", 0.3f},
    };
    irr::io::IFileSystem* fs = hub.getFileSystem();
    ASSERT_TRUE(fs->addFileArchive(DROZZLE_ARCHIVE_PATH, true, false)) << DROZZLE_ARCHIVE_PATH;
    for (const auto& row : sounds)
    {
        SCOPED_TRACE(row.first);
        ASSERT_TRUE(fs->existFile(row.first));
        SRecording rec = record([&] {
            CAudioInterface_SFML audio(hub.getSceneManager(), fs);
            ISound2d* sound = audio.createSound2d(1, row.first, row.second, 0.0f, true, false);
            ASSERT_NE(sound, nullptr);
            EXPECT_TRUE(sound->isPlaying());
            // Long sounds are cut after half a second: that is enough to hear them.
            for (int i = 0; i < 10 && sound->isPlaying(); ++i)
                testsupport::sleepSeconds(0.05);
            testsupport::sleepSeconds(0.15);
            sound->drop();
        });
        ASSERT_TRUE(rec.valid);
        EXPECT_GT(rec.peakWindowRms(), Audible);
    }
    EXPECT_TRUE(logger.lines.empty());
}

// Master volume scales every sound and is limited to 0..1; the sound's own volume scales it too.
TEST_F(AudioPlayback, VolumesScaleTheOutput)
{
    struct SRow
    {
        const char* name;
        float master;
        float soundVolume;
        bool audible;
    };
    const SRow rows[] = {
        {"full volume", 1.0f, 1.0f, true},
        {"master 1.5 is limited to 1", 1.5f, 1.0f, true},
        {"master 0 is silent", 0.0f, 1.0f, false},
        {"master below 0 is silent", -0.2f, 1.0f, false},
        {"sound volume 0 is silent", 1.0f, 0.0f, false},
    };
    double fullRms = 0.0;
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        SRecording rec = record([&] {
            CAudioInterface_SFML audio(hub.getSceneManager(), hub.getFileSystem());
            audio.setMasterVolume(row.master);
            ISound2d* sound = audio.createSound2d(1, Tone, row.soundVolume, 0.0f, true, false);
            ASSERT_NE(sound, nullptr);
            testsupport::sleepSeconds(ToneSeconds + 0.25);
            sound->drop();
        });
        ASSERT_TRUE(rec.valid);
        const double peak = rec.peakWindowRms();
        if (row.audible)
        {
            EXPECT_GT(peak, Audible);
            if (fullRms == 0.0)
                fullRms = peak;
            else
                EXPECT_NEAR(peak, fullRms, fullRms * 0.1) << "a limited volume plays as full volume";
        }
        else
        {
            EXPECT_LT(peak, Silent);
        }
    }
}

// A looped sound is still heard after its own length; a plain one is not; stopping the loop
// silences it.
TEST_F(AudioPlayback, LoopedSoundGoesOnUntilStopped)
{
    for (bool loop : {true, false})
    {
        SCOPED_TRACE(loop ? "looped" : "not looped");
        bool playingAfterLength = false;
        SRecording rec = record([&] {
            CAudioInterface_SFML audio(hub.getSceneManager(), hub.getFileSystem());
            ISound2d* sound = audio.createSound2d(1, Short, 1.0f, 0.0f, true, loop);
            ASSERT_NE(sound, nullptr);
            EXPECT_EQ(sound->isLooping(), loop);
            testsupport::sleepSeconds(3.0 * ShortSeconds);
            playingAfterLength = sound->isPlaying();
            sound->stop();
            EXPECT_FALSE(sound->isPlaying());
            testsupport::sleepSeconds(0.5);
            sound->drop();
        });
        ASSERT_TRUE(rec.valid);
        EXPECT_EQ(playingAfterLength, loop);
        const double start = rec.firstLoud(Audible);
        ASSERT_GE(start, 0.0) << "nothing was heard";
        // Well past the end of the first pass and before the stop.
        const double later = rec.rms(start + 1.6 * ShortSeconds, start + 2.4 * ShortSeconds);
        if (loop)
            EXPECT_GT(later, Audible);
        else
            EXPECT_LT(later, Silent);
        // The last 0.3 s were recorded after the stop.
        EXPECT_LT(rec.rms(rec.seconds() - 0.3, rec.seconds()), Silent);
    }
}

// A broken or missing sound file is logged and gives no sound; every other sound still plays.
TEST_F(AudioPlayback, BadFilesGiveNoSoundAndOthersStillPlay)
{
    struct SRow
    {
        const char* file;
        bool handle; // a (silent) handle is still returned
        const wchar_t* log;
    };
    const SRow rows[] = {
        {Missing, false, L"CAudioBuffer: File \"data/sounds/missing.ogg\" not found."},
        {Empty, true, L"CSound2d: Failed to load sound data from input stream."},
        {Text, true, L"CSound2d: Failed to load sound data from input stream."},
        {Cut, true, L"CSound2d: Failed to load sound data from input stream."},
    };
    SRecording rec = record([&] {
        CAudioInterface_SFML audio(hub.getSceneManager(), hub.getFileSystem());
        for (const SRow& row : rows)
        {
            SCOPED_TRACE(row.file);
            logger.lines.clear();
            ISound2d* sound = audio.createSound2d(7, row.file, 1.0f, 0.0f, true, true);
            EXPECT_EQ(sound != nullptr, row.handle);
            ASSERT_EQ(logger.lines.size(), 1u);
            EXPECT_EQ(logger.lines[0].level, irr::ELL_ERROR);
            EXPECT_EQ(logger.lines[0].text, row.log);
            if (sound != nullptr)
            {
                EXPECT_FALSE(sound->isPlaying());
                sound->play();
                EXPECT_FALSE(sound->isPlaying());
                EXPECT_FALSE(sound->isLooping());
                EXPECT_EQ(sound->getName(), row.file);
                sound->drop();
            }
        }
        // A missing file is looked for once; later calls stay quiet and give nothing.
        logger.lines.clear();
        EXPECT_EQ(audio.createSound2d(7, Missing, 1.0f, 0.0f, true, false), nullptr);
        EXPECT_TRUE(logger.lines.empty());

        ISound2d* good = audio.createSound2d(8, Tone, 1.0f, 0.0f, true, false);
        ASSERT_NE(good, nullptr);
        EXPECT_TRUE(good->isPlaying());
        testsupport::sleepSeconds(ToneSeconds + 0.2);
        good->drop();
    });
    ASSERT_TRUE(rec.valid);
    EXPECT_GT(rec.peakWindowRms(), Audible);
}

// A 2D sound stays at the listener wherever the listener goes; a 3D sound is placed in the world.
TEST_F(AudioPlayback, TwoDimensionalSoundsFollowTheListener)
{
    struct SRow
    {
        const char* name;
        bool threeD;
        float listenerX;
    };
    const SRow rows[] = {
        {"2D, listener at the origin", false, 0.0f},
        {"2D, listener far away", false, 50.0f},
        {"3D at the origin, listener far away", true, 50.0f},
    };
    double reference = 0.0;
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        SRecording rec = record([&] {
            CAudioInterface_SFML audio(hub.getSceneManager(), hub.getFileSystem());
            audio.setListener({row.listenerX, 0, 0}, {0, 0, -1}, {0, 1, 0}, {0, 0, 0});
            if (row.threeD)
            {
                ISound3d* sound = audio.createSound3d(1, Tone, {0, 0, 0}, {0, 0, 0}, 1.0f, 1.0f, true, false);
                ASSERT_NE(sound, nullptr);
                testsupport::sleepSeconds(ToneSeconds + 0.2);
                sound->drop();
            }
            else
            {
                ISound2d* sound = audio.createSound2d(1, Tone, 1.0f, 0.0f, true, false);
                ASSERT_NE(sound, nullptr);
                testsupport::sleepSeconds(ToneSeconds + 0.2);
                sound->drop();
            }
            audio.setListener({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, {0, 0, 0});
        });
        ASSERT_TRUE(rec.valid);
        ASSERT_EQ(rec.channels, 2u);
        const double start = rec.firstLoud(Silent);
        ASSERT_GE(start, 0.0);
        const double left = rec.channelRms(0, start, start + ToneSeconds);
        const double right = rec.channelRms(1, start, start + ToneSeconds);
        const double level = rec.rms(start, start + ToneSeconds);
        if (!row.threeD)
        {
            EXPECT_NEAR(left, right, 0.05 * level) << "a 2D sound is centred";
            if (reference == 0.0)
                reference = level;
            else
                EXPECT_NEAR(level, reference, 0.1 * reference);
        }
        else
        {
            EXPECT_LT(level, 0.2 * reference) << "a far 3D sound is quieter";
        }
    }
}

// A game's sounds go with its scene; the menu after it still moves the listener in every frame
// (update with the active camera) and may set the volume. None of that reaches OpenAL without
// the device the sounds were played on (SFML 2.5 prints a line "An internal OpenAL call failed
// ... AL_INVALID_OPERATION" for each such call), and the next game's sound plays.
TEST_F(AudioPlayback, TheMenuBetweenGamesMakesNoOpenAlCallWithoutTheDevice)
{
    std::ostringstream errors;
    std::streambuf* const console = sf::err().rdbuf(errors.rdbuf());
    struct SRestore
    {
        std::streambuf* console;
        ~SRestore() { sf::err().rdbuf(console); }
    } restore{console};
    irr::scene::ISceneManager* smgr = hub.getSceneManager();
    irr::scene::ICameraSceneNode* camera = smgr->addCameraSceneNode(nullptr, {0, -1, -15}, {0, -1, 0});
    ASSERT_NE(camera, nullptr);
    auto playOnce = [](CAudioInterface_SFML& audio) {
        ISound2d* sound = audio.createSound2d(1, Tone, 1.0f, 0.0f, true, false);
        ASSERT_NE(sound, nullptr);
        EXPECT_TRUE(testsupport::waitUntil([sound] { return !sound->isPlaying(); }, ToneSeconds + 1.0));
        sound->drop();
    };
    SRecording rec = record([&] {
        CAudioInterface_SFML audio(smgr, hub.getFileSystem());
        audio.update();
        playOnce(audio); // the first game
        for (int frame = 0; frame < 40; ++frame) // the menu
            audio.update();
        audio.setMasterVolume(0.8f);
        audio.setMasterVolume(1.0f);
        playOnce(audio); // the next game
        audio.update();
    });
    camera->remove();
    std::size_t failed = 0;
    for (std::size_t at = errors.str().find("An internal OpenAL call failed"); at != std::string::npos;
         at = errors.str().find("An internal OpenAL call failed", at + 1))
        ++failed;
    EXPECT_EQ(failed, 0u) << errors.str().substr(0, 2000);
    ASSERT_TRUE(rec.valid);
    // Both tones are in the recording: loud at the start of the first and at the end of the last,
    // and the last one whole.
    const double first = rec.firstLoud(Audible);
    const double last = rec.lastLoud(Audible);
    ASSERT_GE(first, 0.0);
    EXPECT_GT(last - first, 2 * ToneSeconds - 0.1) << "two tones, one after the other";
    EXPECT_GT(rec.rms(last - ToneSeconds + 0.1, last - 0.05), Audible) << "the next game's tone";
}
