#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <ISceneNode.h>
#include "audio/INodeAudioDataProvider.h"
#include "helpers/CHeld.h"

namespace irr
{
    namespace io
    {
        class IFileSystem;
    }
}

namespace vostrel
{
    namespace audio
    {
        class IAudioInterface;
        class ISound3d;
    }

    namespace scene
    {
        class IAudioPhysicsBody;

        // The sound types of a physics audio node; the names are the attribute literals.
        enum EPhysicsSoundType
        {
            EPST_NONE = 0,
            EPST_MOVEMENT = 1,
            EPST_IMPACT = 2,
            EPST_OBJECT_RESET = 3,
            EPST_ACTIVATION = 4,
            EPST_DEACTIVATION = 5
        };

        // The scene node's reference count and the provider's are two separate counts on purpose,
        // so the engine's reference-counted base is there twice.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winaccessible-base"
        // An invisible scene node whose sounds are steered by its parent, a physics body (type
        // "body"): movement, impacts and resets start, stop and scale them. It is the data
        // provider of the sounds it files under the parent; the provider count is its own.
        class CAudioNodePhysics : public irr::scene::ISceneNode, public audio::INodeAudioDataProvider
        {
        public:
            struct SAudioDataPhysics
            {
                virtual ~SAudioDataPhysics() = default;
                irr::s32 type = EPST_MOVEMENT;
                std::string file;
                irr::f32 volume = 1.0f;
                irr::f32 attenuation = 0.1f;
                irr::f32 min = 5.0f;
                irr::f32 max = 100.0f;
                bool onContact = false;
                bool playing = false;
                bool looped = false;

                void serialize(irr::io::IAttributes* out, irr::u32 index) const;
                void deserialize(irr::io::IAttributes* in, irr::u32 index, irr::io::IFileSystem* fileSystem);
            };

            CAudioNodePhysics(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager);
            // Takes its sounds and itself as provider out of the interface.
            ~CAudioNodePhysics() override;

            CAudioNodePhysics(const CAudioNodePhysics&) = delete;
            CAudioNodePhysics& operator=(const CAudioNodePhysics&) = delete;

            void render() override;
            const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override { return box; }
            irr::scene::ESCENE_NODE_TYPE getType() const override;
            irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0,
                                          irr::scene::ISceneManager* newManager = 0) override;
            void serializeAttributes(irr::io::IAttributes* out,
                                     irr::io::SAttributeReadWriteOptions* options = 0) const override;
            void deserializeAttributes(irr::io::IAttributes* in,
                                       irr::io::SAttributeReadWriteOptions* options = 0) override;

            void getAudioData(irr::scene::ISceneNode* node, irr::s32 id, bool* play, irr::core::vector3df* position,
                              irr::core::vector3df* velocity, irr::f32* volume, irr::f32* pitch) override;

            void registerWithAudio(audio::IAudioInterface* newAudio);
            void unregisterFromAudio();
            void clearSoundData();

            // The entries (owned by the node); appended entries are taken over.
            const std::vector<std::unique_ptr<SAudioDataPhysics>>& getSoundData() const { return entries; }
            void addSoundData(SAudioDataPhysics* entry) { entries.emplace_back(entry); }
            audio::IAudioInterface* getAudioInterface() const { return audio.get(); }
            // The number of sounds kept of the type.
            size_t getStoredSoundCount(irr::s32 type) const;

            // Both bases count references: these name the scene node's count.
            void grab() const { irr::scene::ISceneNode::grab(); }
            bool drop() const { return irr::scene::ISceneNode::drop(); }

        private:
            bool hasBodyParent() const;
            IAudioPhysicsBody* bodyOf(irr::scene::ISceneNode* node) const;

            std::vector<std::unique_ptr<SAudioDataPhysics>> entries;
            // Per type: the sound (held) and its entry (one of entries).
            std::map<irr::s32, std::vector<std::pair<CHeld<audio::ISound3d>, SAudioDataPhysics*>>> sounds;
            irr::core::aabbox3df box;
            CHeld<audio::IAudioInterface> audio;
            irr::scene::ISceneNode* body = nullptr;
            bool resetPending = false;
            // The node the sounds were filed under (the destructor no longer knows the parent).
            irr::scene::ISceneNode* registeredParent = nullptr;
        };
#pragma GCC diagnostic pop
    }
}
