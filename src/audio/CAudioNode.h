#pragma once
#include <memory>
#include <vector>
#include <ISceneNode.h>
#include "audio/SAudioNodeSound.h"
#include "helpers/CHeld.h"

namespace vostrel
{
    namespace audio
    {
        class IAudioInterface;
    }

    namespace scene
    {
        // An invisible scene node carrying a list of sounds. Once registered with the audio
        // interface, its sounds are filed under its parent and follow the parent's place.
        class CAudioNode : public irr::scene::ISceneNode
        {
        public:
            CAudioNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager);
            // Takes the sounds out of the interface (under the parent it registered them with).
            ~CAudioNode() override;

            CAudioNode(const CAudioNode&) = delete;
            CAudioNode& operator=(const CAudioNode&) = delete;

            void render() override {}
            const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override { return box; }
            irr::scene::ESCENE_NODE_TYPE getType() const override;
            irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0,
                                          irr::scene::ISceneManager* newManager = 0) override;
            void serializeAttributes(irr::io::IAttributes* out,
                                     irr::io::SAttributeReadWriteOptions* options = 0) const override;
            void deserializeAttributes(irr::io::IAttributes* in,
                                       irr::io::SAttributeReadWriteOptions* options = 0) override;

            // Creates the 3D sounds through the interface and files them under the parent.
            void registerWithAudio(audio::IAudioInterface* newAudio);
            void unregisterFromAudio();
            void clearSounds();

            // The sound list (owned by the node); appended entries are taken over.
            const std::vector<std::unique_ptr<SAudioNodeSound>>& getSounds() const { return sounds; }
            void addSound(SAudioNodeSound* sound) { sounds.emplace_back(sound); }
            audio::IAudioInterface* getAudioInterface() const { return audio.get(); }

        private:
            std::vector<std::unique_ptr<SAudioNodeSound>> sounds;
            irr::core::aabbox3df box;
            CHeld<audio::IAudioInterface> audio;
            // The node the sounds were filed under. The engine clears a child's parent link
            // before it releases the child, so the destructor cannot ask for the parent.
            irr::scene::ISceneNode* registeredParent = nullptr;
        };
    }
}
