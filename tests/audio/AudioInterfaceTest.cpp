// The audio interface's bookkeeping, the sound handles and the stream adapter.
#include "AudioTestFiles.h"
#include "audio/CAudioBuffer.h"
#include "audio/CAudioInterface_None.h"
#include "audio/CAudioInterface_SFML.h"
#include "audio/CAudioStream.h"
#include "audio/CSound2d.h"
#include "audio/CSound3d.h"
#include "audio/INodeAudioDataProvider.h"
#include "helpers/Log.h"
#include <SFML/Audio/Listener.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <irrlicht.h>
#include <chrono>
#include <functional>
#include <thread>
#include "support/loadMargin.h"

using namespace audiotest;
using namespace vostrel::audio;

namespace
{
    // Each test gets a fresh hub with the test archive mounted and its own capturing logger.
    // TearDown unsets the logger so nothing logs into it after it is destroyed.
    class AudioInterface : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_NE(hub.getFileSystem(), nullptr);
            ASSERT_TRUE(mountTestArchive(hub.getFileSystem()));
            vostrel::setLogger(&logger);
        }
        void TearDown() override { vostrel::setLogger(nullptr); }

        irr::scene::ISceneManager* smgr() { return hub.getSceneManager(); }
        irr::io::IFileSystem* fs() { return hub.getFileSystem(); }

        // Declared before the hub, so it is destroyed after it.
        CaptureLogger logger;
        CTestHub hub;
    };

    // Answers with fixed values and counts its calls.
    class CProvider : public INodeAudioDataProvider
    {
    public:
        // Defaults returned to every caller: play on, a fixed position, volume 0.5 and pitch 1.5.
        // Tests change play between updates.
        bool play = true;
        irr::core::vector3df position{1, 2, 3};
        irr::f32 volume = 0.5f;
        irr::f32 pitch = 1.5f;
        // calls counts every getAudioData call and lastId keeps the id of the latest one, so a
        // test can tell how often and for which id the provider was asked.
        int calls = 0;
        irr::s32 lastId = -1;

        // The node and the fifth pointer are ignored; every call writes the same four values.
        void getAudioData(irr::scene::ISceneNode*, irr::s32 id, bool* p, irr::core::vector3df* pos,
                          irr::core::vector3df*, irr::f32* vol, irr::f32* pit) override
        {
            ++calls;
            lastId = id;
            *p = play;
            *pos = position;
            *vol = volume;
            *pit = pitch;
        }
    };

    // Turns an engine vector into SFML's so that positions can be compared with ==.
    sf::Vector3f toSf(const irr::core::vector3df& v) { return {v.X, v.Y, v.Z}; }
}

// The silent interface makes no sounds and reports every volume as 0, even right after
// setMasterVolume(1); only the scene manager is kept.
TEST_F(AudioInterface, SilentInterfaceMakesNoSoundsAndReadsZero)
{
    CAudioInterface_None none(smgr());
    none.setMasterVolume(1.0f);
    EXPECT_EQ(none.createSound2d(0, Tone, 1.0f, 0.0f, true, false), nullptr);
    EXPECT_EQ(none.createSound3d(0, Tone, {}, {}, 1.0f, 1.0f, true, false), nullptr);
    EXPECT_EQ(none.getMasterVolume(), 0.0f);
    EXPECT_EQ(none.getSpatialVolume(), 0.0f);
    EXPECT_EQ(none.getExtraVolume1(), 0.0f);
    EXPECT_EQ(none.getExtraVolume2(), 0.0f);
    EXPECT_EQ(none.getSceneManager(), smgr());
}

TEST_F(AudioInterface, VolumesAreLimitedToZeroToOne)
{
    CAudioInterface_SFML audio(smgr(), fs());
    EXPECT_EQ(audio.getMasterVolume(), 1.0f);
    EXPECT_EQ(audio.getSpatialVolume(), 1.0f);
    EXPECT_EQ(audio.getExtraVolume1(), 1.0f);
    EXPECT_EQ(audio.getExtraVolume2(), 1.0f);
    EXPECT_FLOAT_EQ(sf::Listener::getGlobalVolume(), 100.0f);
    const std::pair<float, float> table[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.first);
        audio.setMasterVolume(row.first);
        audio.setSpatialVolume(row.first);
        audio.setExtraVolume1(row.first);
        audio.setExtraVolume2(row.first);
        EXPECT_EQ(audio.getMasterVolume(), row.second);
        EXPECT_FLOAT_EQ(sf::Listener::getGlobalVolume(), 100.0f * row.second);
        EXPECT_EQ(audio.getSpatialVolume(), row.second);
        EXPECT_EQ(audio.getExtraVolume1(), row.second);
        EXPECT_EQ(audio.getExtraVolume2(), row.second);
    }
    // SFML's listener volume is process-wide, so it is put back for later tests.
    audio.setMasterVolume(1.0f);
}

// One file is read once however many sounds are made of it; the sounds play independently.
TEST_F(AudioInterface, SoundsOfOneFileShareItsBuffer)
{
    CAudioInterface_SFML audio(smgr(), fs());
    ISound2d* a = audio.createSound2d(1, Tone, 1.0f, 0.0f, false, false);
    // Read right after the first creation, so it is the buffer that this creation cached.
    const CAudioBuffer* buffer = audio.getCachedBuffer(Tone);
    ISound2d* b = audio.createSound2d(2, Tone, 0.5f, 3.0f, false, true);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(audio.getCachedBuffer(Tone), buffer);
    // Two creations of one file leave one cached buffer with a count of 2, whose size is the byte
    // count of the file in the scratch folder.
    EXPECT_EQ(buffer->getReferenceCount(), 2);
    EXPECT_EQ(buffer->getSize(), irr::s32(readBytes(scratchDir() + "/" + Tone).size()));

    // The creation arguments arrive on the sound.
    EXPECT_EQ(b->getId(), 2);
    EXPECT_FLOAT_EQ(b->getVolume(), 0.5f);
    EXPECT_FLOAT_EQ(b->getAuxValue(), 3.0f);
    EXPECT_TRUE(b->isLooping());
    EXPECT_FALSE(a->isLooping());

    // a is stopped while b goes on playing, so stopping one sound leaves the other from the same
    // buffer alone.
    a->play();
    b->play();
    a->stop();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    a->drop();
    b->drop();

    // clear gives back one reference per file; the sounds never needed the buffer after creation.
    audio.clear();
    EXPECT_EQ(audio.getCachedBuffer(Tone), buffer);
    EXPECT_EQ(buffer->getReferenceCount(), 1);
    // A second clear removes the cache entry.
    audio.clear();
    EXPECT_EQ(audio.getCachedBuffer(Tone), nullptr);
    // Still usable: a new creation reads the file again.
    ISound2d* c = audio.createSound2d(3, Tone, 1.0f, 0.0f, true, false);
    ASSERT_NE(c, nullptr);
    // Created with play set, so it is already playing when it is returned.
    EXPECT_TRUE(c->isPlaying());
    c->drop();
    // destroyAll leaves the cache empty too, and no step of the test may have logged anything.
    audio.destroyAll();
    EXPECT_EQ(audio.getCachedBuffer(Tone), nullptr);
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(AudioInterface, SoundHandleOperations)
{
    CAudioInterface_SFML audio(smgr(), fs());
    // The test relies on the SFML interface returning these concrete types, to reach getSfmlSound
    // and the stored values.
    CSound2d* s2 = static_cast<CSound2d*>(audio.createSound2d(1, Tone, 1.0f, 0.0f, false, false));
    CSound3d* s3 = static_cast<CSound3d*>(audio.createSound3d(2, Tone, {4, 5, 6}, {7, 8, 9}, 0.8f, 2.0f, false, true));
    ASSERT_NE(s2, nullptr);
    ASSERT_NE(s3, nullptr);
    ASSERT_NE(s2->getSfmlSound(), nullptr);
    ASSERT_NE(s3->getSfmlSound(), nullptr);

    // Placement: the 2D sound sits at the listener, the 3D one in the world.
    EXPECT_TRUE(s2->getSfmlSound()->isRelativeToListener());
    EXPECT_FALSE(s3->getSfmlSound()->isRelativeToListener());
    EXPECT_EQ(s3->getSfmlSound()->getPosition(), sf::Vector3f(4, 5, 6));
    EXPECT_EQ(s3->getVelocity(), irr::core::vector3df(7, 8, 9));
    EXPECT_FLOAT_EQ(s3->getAttenuation(), 2.0f);
    EXPECT_TRUE(s3->isLooping());
    // Volumes given as 0..1 appear in SFML on a 0..100 scale: 0.8 is 80.
    EXPECT_FLOAT_EQ(s3->getStoredVolume(), 0.8f);
    EXPECT_FLOAT_EQ(s3->getSfmlSound()->getVolume(), 80.0f);

    // Volumes: the 2D setter stores, the 3D setter only plays louder or softer.
    s2->setVolume(0.5f);
    EXPECT_FLOAT_EQ(s2->getVolume(), 0.5f);
    EXPECT_FLOAT_EQ(s2->getSfmlSound()->getVolume(), 50.0f);
    s3->setVolume(0.5f);
    EXPECT_FLOAT_EQ(s3->getStoredVolume(), 0.8f);
    EXPECT_FLOAT_EQ(s3->getSfmlSound()->getVolume(), 50.0f);
    s2->setPitch(1.25f);
    EXPECT_FLOAT_EQ(s2->getSfmlSound()->getPitch(), 1.25f);
    EXPECT_EQ(s2->getName(), Tone);

    // play on a playing sound does not restart it; after a stop it starts from the beginning.
    // The offset moves as the output plays, which a busy machine may hold back: the test waits
    // for it to pass 0.05 s (the tone lasts ToneSeconds / 1.25 = 0.32 s).
    s2->play();
    ASSERT_TRUE(s2->isPlaying());
    // Waits up to 2 s; the second condition ends the wait early if the tone ended first, which the
    // next assertion then reports.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return s2->getSfmlSound()->getPlayingOffset().asSeconds() > 0.05f || !s2->isPlaying(); }, 2.0));
    // Read after the wait, so on a busy machine it may already be well past 0.05 s; the later
    // checks only compare against it.
    const float before = s2->getSfmlSound()->getPlayingOffset().asSeconds();
    ASSERT_TRUE(s2->isPlaying()) << "the tone ended before its offset was read";
    s2->play();
    EXPECT_GE(s2->getSfmlSound()->getPlayingOffset().asSeconds(), before);
    EXPECT_GT(before, 0.05f);
    s2->stop();
    EXPECT_FALSE(s2->isPlaying());
    s2->play();
    EXPECT_TRUE(s2->isPlaying());
    // After stop and play the offset starts again near 0, below the value read before.
    EXPECT_LT(s2->getSfmlSound()->getPlayingOffset().asSeconds(), before);
    // A finished sound starts again too.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !s2->isPlaying(); }, ToneSeconds + 0.5))
        << "the tone never finished";
    // The wait above allows the tone's length plus 0.5 s for it to end on its own; play then
    // starts it again.
    s2->play();
    EXPECT_TRUE(s2->isPlaying());
    s2->drop();
    s3->drop();
}

// A sound whose data did not load does nothing, answers false or 0, and keeps its name.
TEST_F(AudioInterface, SoundsWithoutDataDoNothing)
{
    // Each row is one way a sound can end up without data: a maker for each kind of sound and the
    // error text that both makers must log.
    struct SRow
    {
        const char* name;
        std::function<ISound3d*()> make3d;
        std::function<ISound2d*()> make2d;
        const wchar_t* log;
    };
    CAudioInterface_SFML audio(smgr(), fs());
    // A path in the scratch folder that no file has.
    const std::string missing = scratchDir() + "/no such file.ogg";
    // Rows: a null stream handed straight to the constructors, bytes that are not audio (Text)
    // loaded through the interface, and a file name that does not exist.
    const SRow rows[] = {
        {"null stream", [] { return new CSound3d(1, nullptr, "n3"); }, [] { return new CSound2d(1, nullptr, "n2"); },
         L"Cannot create sound from nullptr stream."},
        {"undecodable data", [&] { return audio.createSound3d(1, Text, {}, {}, 1, 1, true, true); },
         [&] { return audio.createSound2d(1, Text, 1, 0, true, true); },
         L"Failed to load sound data from input stream."},
        {"file name not loadable", [&] { return new CSound3d(1, missing); }, [&] { return new CSound2d(1, missing); },
         L"Failed to load sound file \""},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        logger.lines.clear();
        ISound3d* s3 = row.make3d();
        ISound2d* s2 = row.make2d();
        ASSERT_NE(s3, nullptr);
        ASSERT_NE(s2, nullptr);
        // Two lines per row, one from each sound's constructor, and every line is an error.
        EXPECT_EQ(logger.count(row.log), 2);
        for (const auto& line : logger.lines)
            EXPECT_EQ(line.level, irr::ELL_ERROR);
        // Setters on a sound without data are ignored: looping stays false and attenuation stays 0
        // even after it is set to 3.
        s3->setLoop(true);
        s3->setAttenuation(3.0f);
        s3->setPosition({1, 1, 1});
        s3->play();
        EXPECT_FALSE(s3->isPlaying());
        EXPECT_FALSE(s3->isLooping());
        EXPECT_EQ(s3->getAttenuation(), 0.0f);
        s2->setLoop(true);
        s2->play();
        EXPECT_FALSE(s2->isPlaying());
        EXPECT_FALSE(s2->isLooping());
        EXPECT_FALSE(s2->getName().empty());
        s3->drop();
        s2->drop();
    }
}

// Sounds loaded by file name from the operating system's file system, outside the engine.
TEST_F(AudioInterface, SoundsFromPlainFiles)
{
    // Built on the stack from a path on disk; neither the interface nor the engine file system is
    // involved.
    CSound2d s2(1, diskTone());
    CSound3d s3(2, diskTone());
    ASSERT_NE(s2.getSfmlSound(), nullptr);
    ASSERT_NE(s3.getSfmlSound(), nullptr);
    EXPECT_TRUE(s2.getSfmlSound()->isRelativeToListener());
    EXPECT_FALSE(s3.getSfmlSound()->isRelativeToListener());
    // The decoded length must match the tone's length to within 10 ms.
    EXPECT_NEAR(s2.getSfmlSound()->getBuffer()->getDuration().asSeconds(), ToneSeconds, 0.01);
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(AudioInterface, StreamOverEngineFiles)
{
    // Without a file every operation answers "none".
    CAudioStream* empty = new CAudioStream(nullptr);
    char byte = 0;
    EXPECT_EQ(empty->read(&byte, 1), -1);
    EXPECT_EQ(empty->seek(0), -1);
    EXPECT_EQ(empty->tell(), -1);
    EXPECT_EQ(empty->getSize(), -1);
    empty->drop();

    char data[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    irr::io::IReadFile* file = fs()->createMemoryReadFile(data, sizeof(data), "mem", false);
    ASSERT_NE(file, nullptr);
    CAudioStream* stream = new CAudioStream(file);
    // The stream grabs the file, so the count is 2; after the next drop the stream holds the only
    // reference.
    EXPECT_EQ(file->getReferenceCount(), 2);
    file->drop();
    EXPECT_EQ(stream->getSize(), 10);
    char out[8] = {};
    EXPECT_EQ(stream->read(out, 4), 4);
    EXPECT_EQ(std::string(out, 4), "0123");
    EXPECT_EQ(stream->tell(), 4);
    // Trace over the ten bytes "0123456789": reading 4 from 0 left the position at 4; after the
    // seek to 8, a read of 8 returns only bytes 8 and 9 and leaves the position at 10.
    EXPECT_EQ(stream->seek(8), 8);
    EXPECT_EQ(stream->read(out, 8), 2) << "a read stops at the end";
    EXPECT_EQ(stream->seek(-1), -1) << "negative positions are refused";
    EXPECT_EQ(stream->seek(11), -1) << "positions past the end are refused";
    // The refused seeks leave the position at 10, the end.
    EXPECT_EQ(stream->tell(), 10);
    // A zero length reads nothing and returns 0; a negative length is an error and returns -1.
    EXPECT_EQ(stream->read(out, 0), 0);
    EXPECT_EQ(stream->read(out, -5), -1);
    stream->drop();
}

TEST_F(AudioInterface, BufferOfAMissingFile)
{
    // No such file exists, yet the buffer is still built; it reports size -1 and null data and
    // logs exactly one error naming the path.
    CAudioBuffer* buffer = new CAudioBuffer("data/sounds/none.ogg", fs());
    EXPECT_EQ(buffer->getSize(), -1);
    EXPECT_EQ(buffer->getData(), nullptr);
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].level, irr::ELL_ERROR);
    EXPECT_EQ(logger.lines[0].text, L"CAudioBuffer: File \"data/sounds/none.ogg\" not found.");
    buffer->drop();
}

// Sounds and providers filed under scene nodes: the warnings, the errors and the references.
TEST_F(AudioInterface, NodeMapBookkeeping)
{
    CAudioInterface_SFML audio(smgr(), fs());
    // Two empty scene nodes: node receives entries, while stranger is only used for a refused null
    // sound and for a removal that finds nothing.
    irr::scene::ISceneNode* node = smgr()->addEmptySceneNode();
    irr::scene::ISceneNode* stranger = smgr()->addEmptySceneNode();
    ISound3d* first = audio.createSound3d(1, Tone, {}, {}, 1, 1, false, false);
    ISound3d* second = audio.createSound3d(2, Tone, {}, {}, 1, 1, false, false);
    CProvider* provider = new CProvider;
    CProvider* other = new CProvider;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    struct SRow
    {
        const char* name;
        std::function<void()> act;
        const wchar_t* log; // null: no log line
        irr::ELOG_LEVEL level;
    };
    // The rows run in order and depend on each other: the first sound and the first provider fill
    // id 5 of node, so the second of each is refused with a warning and left unfiled.
    const SRow rows[] = {
        {"first sound", [&] { audio.assignSound(5, node, first); }, nullptr, irr::ELL_NONE},
        {"second sound with the same id", [&] { audio.assignSound(5, node, second); },
         L"CAudioInterface_SFML: Cannot assign more than one sound with a single ID to a scene node.",
         irr::ELL_WARNING},
        {"null sound", [&] { audio.assignSound(6, stranger, nullptr); },
         L"CAudioInterface_SFML: Sound file is nullptr!", irr::ELL_ERROR},
        {"first provider", [&] { audio.assignDataProvider(5, node, provider); }, nullptr, irr::ELL_NONE},
        {"second provider", [&] { audio.assignDataProvider(5, node, other); },
         L"CAudioInterface_SFML: Cannot assign more than one audio data providers for a 3d sound.", irr::ELL_WARNING},
        {"removing a node never assigned", [&] { audio.removeNode(stranger); },
         L"CAudioInterface_SFML: Node to remove from sound interface node found.", irr::ELL_WARNING},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        logger.lines.clear();
        row.act();
        // A null text means the step must log nothing; otherwise exactly one line with that text
        // and level.
        if (row.log == nullptr)
        {
            EXPECT_TRUE(logger.lines.empty());
        }
        else
        {
            ASSERT_EQ(logger.lines.size(), 1u);
            EXPECT_EQ(logger.lines[0].text, row.log);
            EXPECT_EQ(logger.lines[0].level, row.level);
        }
    }
    // The first of each stays, holding one reference; a null sound made no entry.
    ASSERT_EQ(audio.getNodeMap().count(stranger), 0u);
    const auto& entry = audio.getNodeMap().at(node).at(5);
    EXPECT_EQ(entry.sound.get(), first);
    EXPECT_EQ(entry.provider.get(), provider);
    // Counts are the caller's own reference plus one per filed entry, so the filed first sound and
    // provider are at 2 while the refused second ones stay at 1.
    EXPECT_EQ(first->getReferenceCount(), 2);
    EXPECT_EQ(second->getReferenceCount(), 1);
    EXPECT_EQ(provider->getReferenceCount(), 2);
    EXPECT_EQ(other->getReferenceCount(), 1);

    // Taking a provider out leaves the entry and its sound.
    audio.removeDataProvider(provider);
    EXPECT_EQ(provider->getReferenceCount(), 1);
    EXPECT_EQ(audio.getNodeMap().at(node).at(5).provider, nullptr);
    EXPECT_EQ(audio.getNodeMap().at(node).at(5).sound.get(), first);

    // After removeNode the entries are empty, so the same id takes a sound again without a warning.
    audio.removeNode(node);
    // removeNode gave back the entry's reference, leaving only the caller's.
    EXPECT_EQ(first->getReferenceCount(), 1);
    logger.lines.clear();
    audio.assignSound(5, node, second);
    EXPECT_TRUE(logger.lines.empty());
    EXPECT_EQ(second->getReferenceCount(), 2);

    // Unregistering a subtree forgets its nodes and gives back their references.
    irr::scene::ISceneNode* child = smgr()->addEmptySceneNode(node);
    audio.assignSound(1, child, first);
    audio.assignDataProvider(1, child, other);
    // node carries second under id 5 and child carries first and other under id 1; one call on
    // node forgets both nodes.
    audio.unregisterAudioNodes(node);
    EXPECT_TRUE(audio.getNodeMap().empty());
    EXPECT_EQ(first->getReferenceCount(), 1);
    EXPECT_EQ(second->getReferenceCount(), 1);
    EXPECT_EQ(other->getReferenceCount(), 1);

    // clear gives back everything filed.
    audio.assignSound(1, node, first);
    audio.assignDataProvider(1, node, provider);
    audio.clear();
    EXPECT_TRUE(audio.getNodeMap().empty());
    EXPECT_EQ(first->getReferenceCount(), 1);
    EXPECT_EQ(provider->getReferenceCount(), 1);

    // Each object is back at a count of 1, so these drops release them.
    first->drop();
    second->drop();
    provider->drop();
    other->drop();
}

TEST_F(AudioInterface, UpdatePlacesAndSteersAttachedSounds)
{
    CAudioInterface_SFML audio(smgr(), fs());
    irr::scene::ISceneNode* follower = smgr()->addEmptySceneNode();
    irr::scene::ISceneNode* steered = smgr()->addEmptySceneNode();
    irr::scene::ISceneNode* plain = smgr()->addEmptySceneNode();
    CSound3d* followSound = static_cast<CSound3d*>(audio.createSound3d(1, Tone, {}, {}, 1, 1, false, false));
    // loopSound and onceSound are created playing; only loopSound loops.
    CSound3d* loopSound = static_cast<CSound3d*>(audio.createSound3d(2, Tone, {}, {}, 1, 1, true, true));
    CSound3d* onceSound = static_cast<CSound3d*>(audio.createSound3d(3, Tone, {}, {}, 1, 1, true, false));
    ASSERT_TRUE(followSound && loopSound && onceSound);
    CProvider* provider = new CProvider;
    // play is false from the first update on, so the looping sound gets stopped by it.
    provider->play = false;
    audio.assignSound(1, follower, followSound);
    audio.assignSound(2, steered, loopSound);
    audio.assignDataProvider(2, steered, provider);
    audio.assignSound(3, plain, onceSound);
    audio.assignDataProvider(3, plain, provider);
    // A spatial volume of 0.5 scales the provider's volume of 0.5 to 0.25, which SFML shows as 25.
    audio.setSpatialVolume(0.5f);

    // Without an active camera the listener stays where it was.
    smgr()->setActiveCamera(nullptr);
    audio.setListener({9, 9, 9}, {0, 0, -1}, {0, 1, 0}, {0, 0, 0});
    follower->setPosition({3, 4, 5});
    // Refreshes the node's absolute transformation, which Irrlicht otherwise updates only during a
    // scene pass.
    follower->updateAbsolutePosition();
    audio.update();
    EXPECT_EQ(sf::Listener::getPosition(), sf::Vector3f(9, 9, 9));

    // A sound without provider follows its node.
    EXPECT_EQ(followSound->getSfmlSound()->getPosition(), sf::Vector3f(3, 4, 5));
    // The provider steers position, volume (times the spatial volume) and pitch; play = false
    // stops a looping sound and leaves a plain one to finish.
    EXPECT_EQ(provider->calls, 2);
    EXPECT_EQ(loopSound->getSfmlSound()->getPosition(), toSf(provider->position));
    EXPECT_FLOAT_EQ(loopSound->getSfmlSound()->getVolume(), 25.0f);
    EXPECT_FLOAT_EQ(loopSound->getSfmlSound()->getPitch(), 1.5f);
    EXPECT_FALSE(loopSound->isPlaying());
    EXPECT_TRUE(onceSound->isPlaying());

    // play = true starts it again.
    provider->play = true;
    audio.update();
    EXPECT_TRUE(loopSound->isPlaying());

    // An active camera places the listener; direction points from the target to the camera.
    irr::scene::ICameraSceneNode* camera = smgr()->addCameraSceneNode(nullptr, {0, 0, -10}, {0, 0, 0});
    camera->updateAbsolutePosition();
    audio.update();
    EXPECT_EQ(sf::Listener::getPosition(), sf::Vector3f(0, 0, -10));
    // The camera sits at (0, 0, -10) and looks at the origin: (0, 0, -10) minus (0, 0, 0),
    // normalised, is the expected direction (0, 0, -1).
    EXPECT_EQ(sf::Listener::getDirection(), sf::Vector3f(0, 0, -1));
    EXPECT_EQ(sf::Listener::getUpVector(), sf::Vector3f(0, 1, 0));
    // A provider filed under the camera may move the listener; it is always asked for id 0.
    CProvider* cameraProvider = new CProvider;
    audio.assignDataProvider(4, camera, cameraProvider);
    audio.update();
    EXPECT_EQ(cameraProvider->lastId, 0);
    EXPECT_EQ(sf::Listener::getPosition(), toSf(cameraProvider->position));

    audio.clear();
    EXPECT_EQ(provider->getReferenceCount(), 1);
    EXPECT_EQ(cameraProvider->getReferenceCount(), 1);
    cameraProvider->drop();
    provider->drop();
    followSound->drop();
    loopSound->drop();
    onceSound->drop();
    // Resets SFML's process-wide listener so that later tests start from the origin.
    audio.setListener({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, {0, 0, 0});
}

// A sound file cut anywhere never crashes the decoder: a cut inside the headers is logged and
// gives a silent sound; a cut after them keeps the complete pages, never more than the whole.
TEST_F(AudioInterface, CutFilesAreRefusedOrShortened)
{
    const std::string whole = readBytes(scratchDir() + "/" + Tone);
    ASSERT_GT(whole.size(), 1000u);
    int refused = 0;
    // Nine cuts at 0, 1/8, ... 8/8 of the file: for a 2000-byte file, 0, 250, 500 and so on up to
    // all 2000 bytes.
    for (int eighth = 0; eighth <= 8; ++eighth)
    {
        const size_t length = whole.size() * eighth / 8;
        SCOPED_TRACE(testing::Message() << length << " of " << whole.size() << " bytes");
        std::string bytes = whole.substr(0, length);
        logger.lines.clear();
        // The last argument tells the engine not to free the bytes, so bytes must outlive the
        // file; it is destroyed only at the end of this turn, after the sound is dropped.
        irr::io::IReadFile* file = fs()->createMemoryReadFile(&bytes[0], irr::s32(bytes.size()), "cut.ogg", false);
        ASSERT_NE(file, nullptr);
        CAudioStream* stream = new CAudioStream(file);
        file->drop();
        CSound2d* sound = new CSound2d(1, stream, "cut.ogg");
        stream->drop();
        if (sound->getSfmlSound() == nullptr)
        {
            ++refused;
            EXPECT_EQ(logger.count(L"CSound2d: Failed to load sound data from input stream."), 1);
            // The cut of all eight eighths, the whole file, must never be refused.
            EXPECT_LT(eighth, 8) << "the whole file must decode";
        }
        else
        {
            EXPECT_TRUE(logger.lines.empty());
            // A kept cut may be shorter than the tone but never longer, with 1 ms allowed for
            // rounding.
            EXPECT_LE(sound->getSfmlSound()->getBuffer()->getDuration().asSeconds(), ToneSeconds + 0.001);
        }
        sound->drop();
    }
    EXPECT_GE(refused, 2) << "at least the empty and the header-only cuts are refused";
}
