// Audio scene nodes: attributes, the node factory, registration with the audio interface, the
// physics node's steering, lifetimes when the parent goes first, and what is heard.
#include "support/CaptureLogger.h"
#include "support/loadMargin.h"
#include "AudioTestFiles.h"
#include "audio/CAudioInterface_SFML.h"
#include "audio/CAudioNode.h"
#include "audio/CAudioNodeFactory.h"
#include "audio/CAudioNodePhysics.h"
#include "audio/CSound3d.h"
#include "audio/IAudioPhysicsBody.h"
#include "helpers/Log.h"
#include "scene/sceneNodeTypes.h"
#include <IAttributes.h>
#include <ICameraSceneNode.h>
#include <IFileSystem.h>
#include <ISceneManager.h>
#include <SFML/Audio/Sound.hpp>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <thread>

using namespace audiotest;
using vostrel::audio::CAudioInterface_SFML;
using vostrel::audio::CSound3d;
using vostrel::scene::CAudioNode;
using vostrel::scene::CAudioNodeFactory;
using vostrel::scene::CAudioNodePhysics;
using vostrel::scene::SAudioNodeSound;
using irr::core::vector3df;

namespace
{
    using Entry = CAudioNodePhysics::SAudioDataPhysics;

    // Waits until the wave output has grown by that many seconds of sound: the mixer's own
    // clock, which on a loaded machine falls behind the test's. Bounded by the load margin.
    bool waitForMixed(double seconds)
    {
        // At 44100 samples a second, 2 bytes a sample and 2 channels, one second is 176400 bytes,
        // so waiting for 0.7 s asks for 123480 more bytes.
        constexpr double BytesPerSecond = 44100.0 * 2 * 2; // the wave output's format: 16-bit stereo
        // Uses the error_code overload so a missing or unreadable output file counts as size 0
        // instead of throwing; an absent file then simply has not grown yet.
        const auto size = [] {
            std::error_code error;
            const std::uintmax_t bytes = std::filesystem::file_size(useWaveOutput(), error);
            return error ? std::uintmax_t(0) : bytes;
        };
        // The target is measured from the size at the call, so only sound mixed after this point
        // counts, whatever the file already held.
        const std::uintmax_t target = size() + static_cast<std::uintmax_t>(seconds * BytesPerSecond);
        // The limit passed is the wanted duration plus two seconds, so a 0.7 s wait is given 2.7 s
        // before the load margin; the result says whether the file reached the target in time.
        return testsupport::waitUntil([&] { return size() >= target; }, seconds + 2.0);
    }

    // A physics body that reports what the test sets.
    class CTestBody : public irr::scene::ISceneNode, public vostrel::scene::IAudioPhysicsBody
    {
    public:
        // Id -1 and a default bounding box are enough, because the tests only read the audio state
        // and the absolute position.
        CTestBody(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* smgr) : ISceneNode(parent, smgr, -1) {}
        void render() override {}
        const irr::core::aabbox3df& getBoundingBox() const override { return box; }
        irr::scene::ESCENE_NODE_TYPE getType() const override { return vostrel::scene::BODY; }
        // Fills every out-parameter from the public fields and the node's absolute position, so
        // callers see whatever the test last set.
        void getAudioPhysicsState(vector3df* position, vector3df* v, irr::f32* strength, bool* touching,
                                  bool* wasReset) override
        {
            // Counts calls so a test can prove that an update actually asked this body for its
            // state.
            ++queries;
            *position = getAbsolutePosition();
            *v = velocity;
            *strength = impact;
            *touching = contact;
            *wasReset = reset;
            // The reset flag is one-shot: it is reported once and then cleared, so the next query
            // sees no reset unless the test sets it again.
            reset = false;
        }

        irr::core::aabbox3df box;
        vector3df velocity;
        float impact = 0.0f;
        bool contact = false;
        bool reset = false;
        // Read by the destruction test to confirm the physics node queried the body during update.
        int queries = 0;
    };

    class AudioNodes : public testing::Test
    {
    protected:
        // The archive must be mounted before any sound is loaded, and the capture logger installed
        // before any warning is counted.
        void SetUp() override
        {
            ASSERT_NE(hub.getFileSystem(), nullptr);
            ASSERT_TRUE(mountTestArchive(hub.getFileSystem()));
            vostrel::setLogger(&logger);
        }
        // Detaches the logger so nothing logs into the member after the fixture ends.
        void TearDown() override { vostrel::setLogger(nullptr); }

        irr::scene::ISceneManager* smgr() { return hub.getSceneManager(); }
        irr::scene::ISceneNode* root() { return smgr()->getRootSceneNode(); }
        // Returns a new attribute object that the caller owns and must drop, as each test does at
        // its end.
        irr::io::IAttributes* attributes() { return hub.getFileSystem()->createEmptyAttributes(nullptr); }

        // The parent grabs the node in the constructor, so dropping the creation reference leaves
        // the parent's as the only one; the returned pointer lives as long as the parent keeps it.
        CAudioNode* addAudioNode(irr::scene::ISceneNode* parent)
        {
            auto* node = new CAudioNode(parent, smgr());
            node->drop();
            return node;
        }
        irr::scene::ISceneNode* addEmpty(irr::scene::ISceneNode* parent, const vector3df& position)
        {
            irr::scene::ISceneNode* node = smgr()->addEmptySceneNode(parent);
            node->setPosition(position);
            return node;
        }
        CTestBody* addBody(irr::scene::ISceneNode* parent)
        {
            auto* body = new CTestBody(parent, smgr());
            body->drop();
            return body;
        }
        // Attenuation is set to 1 here, while a sound read from attributes without that key gets
        // 0.
        static SAudioNodeSound* sound(const char* file, int id, bool playing = false, bool loop = false)
        {
            auto* s = new SAudioNodeSound(file);
            s->id = id;
            s->playing = playing;
            s->loop = loop;
            s->attenuation = 1.0f;
            return s;
        }
        // Every entry plays the same Tone file; the tests vary only type, volume, limits and the
        // contact rule.
        static Entry* entry(int type, float volume, float min, float max, bool onContact = false)
        {
            auto* e = new Entry();
            e->type = type;
            e->file = Tone;
            e->volume = volume;
            e->min = min;
            e->max = max;
            e->onContact = onContact;
            return e;
        }

        testsupport::CaptureLogger logger{false};
        // Provides the file system and scene manager that every helper above reaches through.
        CTestHub hub;
    };
}

TEST_F(AudioNodes, AudioNodeAttributesReadWithTheirDefaultsAndRoundTrip)
{
    CAudioNode* node = addAudioNode(root());
    irr::io::IAttributes* in = attributes();
    in->addString("SoundFile_0", "data/sounds/hit.ogg");
    // Only SoundFile_0 is given, so every other field of the sound takes its reading default of
    // zero or false.
    node->deserializeAttributes(in);
    ASSERT_EQ(node->getSounds().size(), 1u);
    const SAudioNodeSound* only = node->getSounds()[0].get();
    EXPECT_EQ(only->file, "data/sounds/hit.ogg"); // names that exist only in the archive stay whole
    EXPECT_EQ(only->id, 0);
    EXPECT_EQ(only->volume, 0.0f);
    EXPECT_EQ(only->minDistance, 0.0f);
    EXPECT_EQ(only->attenuation, 0.0f);
    EXPECT_FALSE(only->playing);
    EXPECT_FALSE(only->loop);

    // An empty name is skipped; a missing key ends the list.
    const std::string cwd = hub.getFileSystem()->getWorkingDirectory().c_str();
    // The same attribute object is reused, so clearing it first keeps the earlier key out of the
    // second read.
    in->clear();
    in->addString("SoundFile_0", "data/sounds/a.ogg");
    // An empty name at index 1 is skipped, but reading goes on to index 2.
    in->addString("SoundFile_1", "");
    // An absolute path under the working directory, with a "./" step in it, is read back as the
    // relative "data/sounds/b.ogg".
    in->addString("SoundFile_2", (cwd + "/data/./sounds/b.ogg").c_str());
    // Per-sound keys follow the attribute index, not the list position: Id_2 belongs to b.ogg,
    // which ends up second in the list.
    in->addInt("Id_2", 5);
    // Index 3 is absent, so reading stops there and this key at index 4 is never seen.
    in->addString("SoundFile_4", "data/sounds/unreached.ogg");
    node->deserializeAttributes(in);
    ASSERT_EQ(node->getSounds().size(), 2u);
    EXPECT_EQ(node->getSounds()[0]->file, "data/sounds/a.ogg");
    EXPECT_EQ(node->getSounds()[1]->file, "data/sounds/b.ogg"); // absolute below the working folder
    EXPECT_EQ(node->getSounds()[1]->id, 5);

    // Written and read back: the same sounds, ending with an empty "SoundFile_2".
    SAudioNodeSound* full = sound("data/sounds/c.ogg", 3, true, true);
    full->volume = 0.5f;
    full->minDistance = 4.0f;
    full->attenuation = 2.5f;
    // Clears the two sounds read above so the node holds exactly the two added next.
    node->clearSounds();
    node->addSound(full);
    node->addSound(sound("data/sounds/d.ogg", 4));
    irr::io::IAttributes* out = attributes();
    node->serializeAttributes(out);
    // After two sounds the writer adds an empty SoundFile_2; when read, it is skipped and the
    // absent index 3 ends the list.
    EXPECT_STREQ(out->getAttributeAsString("SoundFile_2").c_str(), "");
    EXPECT_TRUE(out->existsAttribute("Name")); // the engine's own node attributes come first
    CAudioNode* copy = addAudioNode(root());
    copy->deserializeAttributes(out);
    ASSERT_EQ(copy->getSounds().size(), 2u);
    const SAudioNodeSound* back = copy->getSounds()[0].get();
    EXPECT_EQ(back->file, "data/sounds/c.ogg");
    EXPECT_EQ(back->id, 3);
    EXPECT_TRUE(back->playing);
    EXPECT_TRUE(back->loop);
    EXPECT_FLOAT_EQ(back->volume, 0.5f);
    EXPECT_FLOAT_EQ(back->minDistance, 4.0f);
    EXPECT_FLOAT_EQ(back->attenuation, 2.5f);
    EXPECT_EQ(copy->getSounds()[1]->file, "data/sounds/d.ogg");

    // Cloning copies the sound list, so the twin reports the same two sounds.
    irr::scene::ISceneNode* twin = node->clone();
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->getType(), vostrel::scene::AUDI);
    EXPECT_EQ(static_cast<CAudioNode*>(twin)->getSounds().size(), 2u);
    // Like the engine's clones, the twin of a node with a parent belongs to that parent alone.
    EXPECT_EQ(twin->getParent(), node->getParent());
    // The parent holds the only reference, so remove() detaches and frees the twin without a
    // matching drop.
    EXPECT_EQ(twin->getReferenceCount(), 1);
    twin->remove();
    in->drop();
    out->drop();
}

TEST_F(AudioNodes, FactoryMakesBothNodeTypes)
{
    // The factory starts with one reference and is dropped at the end, while the nodes it made
    // stay owned by their parent.
    auto* factory = new CAudioNodeFactory(smgr());
    EXPECT_EQ(factory->getCreatableSceneNodeTypeCount(), 2u);
    EXPECT_EQ(factory->getCreateableSceneNodeType(0), vostrel::scene::AUDI);
    EXPECT_EQ(factory->getCreateableSceneNodeType(1), vostrel::scene::PHAU);
    // Indices past the two types give ESNT_UNKNOWN, and their names give nullptr.
    EXPECT_EQ(factory->getCreateableSceneNodeType(2), irr::scene::ESNT_UNKNOWN);
    EXPECT_STREQ(factory->getCreateableSceneNodeTypeName(0u), "AudioNode");
    EXPECT_STREQ(factory->getCreateableSceneNodeTypeName(1u), "AudioNodePhysics");
    EXPECT_EQ(factory->getCreateableSceneNodeTypeName(2u), nullptr);
    EXPECT_STREQ(factory->getCreateableSceneNodeTypeName(vostrel::scene::PHAU), "AudioNodePhysics");
    EXPECT_EQ(factory->getCreateableSceneNodeTypeName(irr::scene::ESNT_EMPTY), nullptr);
    // AUDI is the engine's four-character id built from 'A','U','D','I'.
    EXPECT_EQ(vostrel::scene::AUDI, static_cast<irr::scene::ESCENE_NODE_TYPE>(MAKE_IRR_ID('A', 'U', 'D', 'I')));

    irr::scene::ISceneNode* parent = smgr()->addEmptySceneNode();
    irr::scene::ISceneNode* a = factory->addSceneNode("AudioNode", parent);
    irr::scene::ISceneNode* p = factory->addSceneNode(vostrel::scene::PHAU, parent);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(a->getType(), vostrel::scene::AUDI);
    EXPECT_EQ(p->getType(), vostrel::scene::PHAU);
    EXPECT_EQ(a->getParent(), parent);
    // The factory drops its own creation reference, like addAudioNode above.
    EXPECT_EQ(a->getReferenceCount(), 1); // the parent's reference only
    // Names are matched case-sensitively, so "audionode" makes nothing.
    EXPECT_EQ(factory->addSceneNode("audionode", parent), nullptr);
    EXPECT_EQ(factory->addSceneNode(irr::scene::ESNT_EMPTY, parent), nullptr);
    // With no parent given, the node is placed under the scene's root.
    irr::scene::ISceneNode* orphan = factory->addSceneNode("AudioNodePhysics", nullptr);
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->getParent(), root());
    factory->drop();
}

// The interface's walk registers every audio node; the sounds are filed under the parent and
// follow it on update. A second sound with the same id stays out, with the warning.
TEST_F(AudioNodes, RegisteredSoundsFollowTheParent)
{
    CAudioInterface_SFML audio(smgr(), hub.getFileSystem());
    // Holder at (1,2,3) and parent at (1,0,0) relative put the parent at (2,2,3) absolute.
    irr::scene::ISceneNode* holder = addEmpty(root(), {1, 2, 3});
    irr::scene::ISceneNode* parent = addEmpty(holder, {1, 0, 0});
    CAudioNode* node = addAudioNode(parent);
    // Two sounds share id 1: the first (Tone) is kept and the second is refused, which causes the
    // one warning counted below.
    node->addSound(sound(Tone, 1));
    node->addSound(sound(Short, 1));
    node->addSound(sound(Short, 2));
    node->addSound(sound(Missing, 3));
    // Absolute positions are updated top-down, because each node builds its own from its parent's.
    smgr()->getRootSceneNode()->updateAbsolutePosition();
    holder->updateAbsolutePosition();
    parent->updateAbsolutePosition();

    // The walk from the root finds the audio node, points it at this interface and files its
    // sounds under the node's parent.
    audio.registerAudioNodes(root());
    EXPECT_EQ(node->getAudioInterface(), &audio);
    EXPECT_EQ(logger.count(L"Cannot assign more than one sound with a single ID to a scene node."), 1);
    const auto& map = audio.getNodeMap();
    ASSERT_EQ(map.count(parent), 1u);
    const auto& ids = map.at(parent);
    // Only ids 1 and 2 are present: the duplicate was refused and the Missing file produced no
    // sound.
    ASSERT_EQ(ids.size(), 2u); // 1 and 2; the missing file gave no sound
    auto* first = static_cast<CSound3d*>(ids.at(1).sound.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getName(), Tone);

    // With the parent at (-5,0,7) relative, its absolute place is (1-5, 2+0, 3+7) = (-4,2,10),
    // which update copies to the sound.
    parent->setPosition({-5, 0, 7});
    parent->updateAbsolutePosition();
    audio.update();
    EXPECT_EQ(first->getSfmlSound()->getPosition(), sf::Vector3f(-4, 2, 10));

    // Unregistering clears the node's interface pointer and removes the parent's whole entry from
    // the map.
    audio.unregisterAudioNodes(root());
    EXPECT_EQ(node->getAudioInterface(), nullptr);
    EXPECT_EQ(audio.getNodeMap().count(parent), 0u);
}

TEST_F(AudioNodes, PhysicsNodeSteersItsSoundsFromTheBody)
{
    CAudioInterface_SFML audio(smgr(), hub.getFileSystem());
    CTestBody* body = addBody(root());
    // The physics node sits under the body, which becomes its key in the node map.
    auto* node = new CAudioNodePhysics(body, smgr());
    node->drop();
    // Entries get ids 1 to 4 in the order they are added, which is why ask(1) is movement and
    // ask(4) is activation.
    node->addSoundData(entry(vostrel::scene::EPST_MOVEMENT, 0.5f, 10, 100));
    node->addSoundData(entry(vostrel::scene::EPST_IMPACT, 1.0f, 10, 20));
    node->addSoundData(entry(vostrel::scene::EPST_OBJECT_RESET, 0.7f, 0, 0));
    node->addSoundData(entry(vostrel::scene::EPST_ACTIVATION, 1.0f, 0, 0));
    audio.registerAudioNodes(root());
    ASSERT_EQ(audio.getNodeMap().count(body), 1u);
    EXPECT_EQ(audio.getNodeMap().at(body).size(), 4u);
    // Sound id 1 is steered by the physics node itself, acting as the data provider.
    EXPECT_EQ(audio.getNodeMap().at(body).at(1).provider.get(),
              static_cast<vostrel::audio::INodeAudioDataProvider*>(node));
    body->setPosition({3, 0, 0});
    body->updateAbsolutePosition();

    struct SOut
    {
        bool play = false;
        vector3df position, velocity;
        float volume = 1.0f, pitch = 1.0f;
    };
    // Play starts from the given flag and volume and pitch from 1, so the test can see which
    // outputs getAudioData leaves untouched.
    auto ask = [&](int id, bool playing = false) {
        SOut out;
        out.play = playing;
        node->getAudioData(body, id, &out.play, &out.position, &out.velocity, &out.volume, &out.pitch);
        return out;
    };
    const struct
    {
        float speed;
        float volume;
    } movement[] = {{10, 0.0f}, {55, 0.25f}, {190, 1.0f}, {5, 0.0f}}; // the limit applies to the product
    for (const auto& row : movement)
    {
        body->velocity = {row.speed, 0, 0};
        const SOut out = ask(1);
        EXPECT_FLOAT_EQ(out.volume, row.volume) << row.speed;
        EXPECT_TRUE(out.play);
        EXPECT_EQ(out.velocity, body->velocity);
        EXPECT_EQ(out.position, vector3df(3, 0, 0));
        EXPECT_EQ(out.pitch, 1.0f);
    }
    // Impact: below or at min silent, above scaled, a playing sound left alone.
    const struct
    {
        float impact;
        bool playing;
        bool play;
        float volume;
    } impacts[] = {{10, false, false, 0.0f},
                   {5, false, false, 0.0f},
                   {15, false, true, 0.5f},
                   {40, false, true, 1.0f},
                   {40, true, true, 1.0f}};
    body->velocity = {7, 0, 0};
    for (const auto& row : impacts)
    {
        body->impact = row.impact;
        const SOut out = ask(2, row.playing);
        EXPECT_EQ(out.play, row.play) << row.impact;
        EXPECT_FLOAT_EQ(out.volume, row.volume) << row.impact;
    }
    // A reset plays its sound once.
    body->reset = true;
    SOut out = ask(3);
    EXPECT_TRUE(out.play);
    EXPECT_FLOAT_EQ(out.volume, 0.7f);
    out = ask(3);
    EXPECT_FALSE(out.play);
    // Other types: the body's place and the presets.
    out = ask(4);
    EXPECT_EQ(out.position, vector3df(3, 0, 0));
    EXPECT_FALSE(out.play);
    EXPECT_EQ(out.volume, 1.0f);
    out = ask(5);
    // Id 5 has no entry, so the output vectors keep their zero defaults.
    EXPECT_EQ(out.position, vector3df(0, 0, 0)); // no sound of that type: nothing asked

    // Unregistering drops the body's entry and clears the node's interface pointer.
    audio.unregisterAudioNodes(root());
    EXPECT_EQ(audio.getNodeMap().count(body), 0u);
    EXPECT_EQ(node->getAudioInterface(), nullptr);
}

TEST_F(AudioNodes, PhysicsLimitsThatMeetAreAStepAndOnContactWaitsForContact)
{
    CTestBody* body = addBody(root());
    auto* node = new CAudioNodePhysics(body, smgr());
    node->drop();
    node->addSoundData(entry(vostrel::scene::EPST_MOVEMENT, 0.8f, 20, 20, true));
    node->addSoundData(entry(vostrel::scene::EPST_IMPACT, 1.0f, 30, 30));
    CAudioInterface_SFML audio(smgr(), hub.getFileSystem());
    // Registers this node alone, without walking the scene, which is enough for getAudioData to
    // answer.
    node->registerWithAudio(&audio);
    const struct
    {
        float value;
        float volume;
    } rows[] = {{19, 0.0f}, {20, 0.0f}, {21, 0.8f}};
    for (const auto& row : rows)
    {
        body->velocity = {row.value, 0, 0};
        body->impact = row.value + 10;
        bool play = false;
        vector3df position, velocity;
        float volume = 1.0f, pitch = 1.0f;
        node->getAudioData(body, 1, &play, &position, &velocity, &volume, &pitch);
        EXPECT_FALSE(std::isnan(volume));
        EXPECT_FLOAT_EQ(volume, row.volume) << row.value;
        // The movement entry is on contact only, so even a loud speed does not play while the body
        // reports no contact.
        EXPECT_FALSE(play); // on contact only, and there is none
        body->contact = true;
        node->getAudioData(body, 1, &play, &position, &velocity, &volume, &pitch);
        EXPECT_TRUE(play);
        body->contact = false;
        // Play and volume are reset so the impact answer does not inherit the movement's values.
        play = false;
        volume = 1.0f;
        node->getAudioData(body, 2, &play, &position, &velocity, &volume, &pitch);
        // Impact is value + 10 against limits of 30 and 30, so 29 and 30 give 0 and 31 gives 1,
        // which is row.volume / 0.8.
        EXPECT_FLOAT_EQ(volume, row.volume / 0.8f) << row.value;
    }
    node->unregisterFromAudio();
}

TEST_F(AudioNodes, PhysicsAttributesOnlyUnderABody)
{
    CTestBody* body = addBody(root());
    auto* node = new CAudioNodePhysics(body, smgr());
    node->drop();
    node->addSoundData(entry(vostrel::scene::EPST_MOVEMENT, 0.5f, 12, 80, true));
    node->addSoundData(entry(vostrel::scene::EPST_IMPACT, 0.9f, 3, 9));
    irr::io::IAttributes* out = attributes();
    node->serializeAttributes(out);
    EXPECT_STREQ(out->getAttributeAsEnumeration("SoundType_0"), "Movement");
    EXPECT_STREQ(out->getAttributeAsEnumeration("SoundType_1"), "Impact");
    EXPECT_STREQ(out->getAttributeAsEnumeration("SoundType_2"), "None");
    // Loop is written as Looped_i, not Loop_i.
    EXPECT_TRUE(out->existsAttribute("Looped_0"));
    EXPECT_FALSE(out->existsAttribute("Loop_0"));
    // Each entry's limits go under keys that fit its type, so a movement entry writes no ImpactMin
    // and an impact entry no VelocityMin.
    EXPECT_FALSE(out->existsAttribute("ImpactMin_0"));
    EXPECT_FALSE(out->existsAttribute("VelocityMin_1"));
    EXPECT_FALSE(out->existsAttribute("Name")); // the engine's own attributes are not written

    auto* copy = new CAudioNodePhysics(body, smgr());
    copy->drop();
    copy->deserializeAttributes(out);
    ASSERT_EQ(copy->getSoundData().size(), 2u);
    EXPECT_EQ(copy->getSoundData()[0]->type, vostrel::scene::EPST_MOVEMENT);
    EXPECT_FLOAT_EQ(copy->getSoundData()[0]->min, 12.0f);
    EXPECT_FLOAT_EQ(copy->getSoundData()[0]->max, 80.0f);
    EXPECT_TRUE(copy->getSoundData()[0]->onContact);
    EXPECT_EQ(copy->getSoundData()[0]->file, Tone);
    EXPECT_FLOAT_EQ(copy->getSoundData()[1]->min, 3.0f);
    EXPECT_FLOAT_EQ(copy->getSoundData()[1]->volume, 0.9f);

    // "None" entries are skipped; missing keys take the reading defaults.
    const char* const literals[] = {"None", "Movement", "Impact", "ObjectReset", "Activation", "Deactivation", nullptr};
    irr::io::IAttributes* in = attributes();
    in->addEnum("SoundType_0", "None", literals);
    in->addEnum("SoundType_1", "Movement", literals);
    in->addEnum("SoundType_2", "None", literals);
    in->addEnum("SoundType_3", "Impact", literals);
    // Entries 0 and 2 are "None" and skipped, and the absent SoundType_4 ends the list, so one
    // movement and one impact entry remain.
    copy->deserializeAttributes(in);
    ASSERT_EQ(copy->getSoundData().size(), 2u);
    for (const auto& read : copy->getSoundData()) // the movement's limits and the impact's
    {
        EXPECT_FLOAT_EQ(read->min, 10.0f) << read->type;
        EXPECT_FLOAT_EQ(read->max, 100.0f) << read->type;
        EXPECT_FLOAT_EQ(read->volume, 1.0f) << read->type;
        EXPECT_FLOAT_EQ(read->attenuation, 0.1f) << read->type;
    }

    // Under a parent that is not a body: nothing written, nothing read, no sounds made.
    irr::scene::ISceneNode* plain = smgr()->addEmptySceneNode();
    auto* stray = new CAudioNodePhysics(plain, smgr());
    stray->drop();
    stray->addSoundData(entry(vostrel::scene::EPST_MOVEMENT, 1, 0, 1));
    irr::io::IAttributes* none = attributes();
    // With a parent that is not a body, serializing writes no attribute at all.
    stray->serializeAttributes(none);
    EXPECT_EQ(none->getAttributeCount(), 0u);
    // Reading is refused as well, so the single entry added above stays in place.
    stray->deserializeAttributes(in);
    EXPECT_EQ(stray->getSoundData().size(), 1u);
    CAudioInterface_SFML audio(smgr(), hub.getFileSystem());
    stray->registerWithAudio(&audio);
    // Registration creates no stored sounds and files nothing in the interface's map.
    EXPECT_EQ(stray->getStoredSoundCount(vostrel::scene::EPST_MOVEMENT), 0u);
    EXPECT_TRUE(audio.getNodeMap().empty());
    stray->unregisterFromAudio();
    out->drop();
    in->drop();
    none->drop();
}

// Registered nodes whose parent subtree is destroyed take their sounds and providers out of the
// interface: the next update and clear touch nothing that is gone (run under ASan).
TEST_F(AudioNodes, DestroyingTheParentSubtreeLeavesNothingBehind)
{
    CAudioInterface_SFML audio(smgr(), hub.getFileSystem());
    // Both the audio node's parent and the body sit under one subtree, so a single remove takes
    // everything.
    irr::scene::ISceneNode* subtree = smgr()->addEmptySceneNode();
    irr::scene::ISceneNode* parent = addEmpty(subtree, {0, 0, 1});
    CAudioNode* node = addAudioNode(parent);
    node->addSound(sound(Tone, 1, true, true));
    CTestBody* body = addBody(subtree);
    auto* physics = new CAudioNodePhysics(body, smgr());
    physics->drop();
    physics->addSoundData(entry(vostrel::scene::EPST_MOVEMENT, 1, 0, 10));
    physics->addSoundData(entry(vostrel::scene::EPST_IMPACT, 1, 0, 10));
    audio.registerAudioNodes(root());
    ASSERT_EQ(audio.getNodeMap().count(parent), 1u);
    ASSERT_EQ(audio.getNodeMap().count(body), 1u);
    audio.update();
    // A non-zero count shows that the update really went through the physics provider before the
    // subtree is destroyed.
    const int queries = body->queries;
    EXPECT_GT(queries, 0);

    subtree->remove(); // parent, body and both audio nodes go
    // Entries left in the map may remain, but each must hold neither a sound nor a provider.
    for (const auto& mapped : audio.getNodeMap())
        for (const auto& id : mapped.second)
        {
            EXPECT_EQ(id.second.sound, nullptr);
            EXPECT_EQ(id.second.provider, nullptr);
        }
    // Update, clear and update again must then reach nothing freed by the removal.
    audio.update();
    audio.clear();
    audio.update();
}

// What is heard: a scene node's looping sound plays, and after its parent moves away from the
// listener (the active camera) the next update makes it quieter.
TEST_F(AudioNodes, NodeSoundIsHeardAndFadesWithDistance)
{
    // Removes the previous recording so the file read at the end holds only this test's sound.
    std::remove(useWaveOutput().c_str());
    {
        CAudioInterface_SFML audio(smgr(), hub.getFileSystem());
        // The camera at the origin looking along +z is the listener, so the parent at z=1 is near
        // and at z=40 far.
        irr::scene::ICameraSceneNode* camera = smgr()->addCameraSceneNode(nullptr, {0, 0, 0}, {0, 0, 1});
        smgr()->setActiveCamera(camera);
        irr::scene::ISceneNode* parent = addEmpty(root(), {0, 0, 1});
        CAudioNode* node = addAudioNode(parent);
        node->addSound(sound(Tone, 1, true, true));
        parent->updateAbsolutePosition();
        audio.registerAudioNodes(root());
        audio.update();
        EXPECT_TRUE(waitForMixed(0.7)) << "the mixer wrote less than 0.7 s near";
        parent->setPosition({0, 0, 40});
        parent->updateAbsolutePosition();
        audio.update();
        EXPECT_TRUE(waitForMixed(0.7)) << "the mixer wrote less than 0.7 s far";
        audio.unregisterAudioNodes(root());
        camera->remove();
        parent->remove();
        audio.clear();
    }
    const SRecording rec = readWav(useWaveOutput());
    ASSERT_TRUE(rec.valid);
    // The two phases are measured from the sound's own start and end in the recording: on a
    // loaded machine the mixer's timeline drifts from the test's sleeps by a good part of a phase.
    const double start = rec.firstLoud(5.0);
    const double end = rec.lastLoud(5.0);
    ASSERT_GE(start, 0.0);
    // The two waits of 0.7 s each should give more than 0.9 s of sound between start and end.
    ASSERT_GT(end, start + 0.9) << "the sound played for less than both phases";
    // The near window starts 0.1 s after the start and the far window ends 0.05 s before the end,
    // which keeps the edges of the sound out of both.
    const double nearLevel = rec.rms(start + 0.1, start + 0.45);
    const double farLevel = rec.rms(end - 0.4, end - 0.05);
    EXPECT_GT(nearLevel, 100.0);
    EXPECT_GT(farLevel, 5.0); // still heard
    // The far level must be below a quarter of the near level.
    EXPECT_LT(farLevel * 4, nearLevel);
}
