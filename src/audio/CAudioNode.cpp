/*
 * An invisible scene node that carries a list of 3D sound descriptions and saves and loads them as
 * numbered attributes. When registered with an audio interface, it creates a sound for each
 * description and files it under its parent node, remembering that parent. Unregistering or
 * destroying the node removes every entry filed under that parent from the interface, not only
 * this node's sounds.
 */
#include "audio/CAudioNode.h"
#include <memory>
#include <utility>
#include <IAttributes.h>
#include <IFileSystem.h>
#include <ISceneManager.h>
#include "audio/IAudioInterface.h"
#include "audio/ISound3d.h"
#include "helpers/PlatformHelpers.h"
#include "scene/sceneNodeTypes.h"
#include "helpers/StringHelpers.h"
#include "helpers/SceneHelpers.h"

namespace vostrel
{
    namespace scene
    {
        CAudioNode::CAudioNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager)
            : irr::scene::ISceneNode(parent, manager, -1), box(-1, -1, -1, 1, 1, 1)
        {
#ifdef _DEBUG
            setDebugName("CAudioNode");
#endif
        }

        CAudioNode::~CAudioNode()
        {
            if (audio != nullptr)
            {
                // Uses the remembered parent, since Parent may already be cleared here. If never
                // registered, nothing is removed.
                audio->removeNode(registeredParent);
                audio.reset();
            }
            clearSounds();
        }

        irr::scene::ESCENE_NODE_TYPE CAudioNode::getType() const { return AUDI; }

        void CAudioNode::clearSounds() { sounds.clear(); }

        void CAudioNode::registerWithAudio(audio::IAudioInterface* newAudio)
        {
            // The holder is replaced before the null check, so passing null also drops any
            // interface held before.
            audio.hold(newAudio);
            if (audio == nullptr)
                return;
            registeredParent = Parent;
            // The absolute position as last computed by the engine. Later moves reach the sounds
            // through update, which follows the parent.
            const irr::core::vector3df position = getAbsolutePosition();
            for (const std::unique_ptr<SAudioNodeSound>& entry : sounds)
            {
                CHeld<audio::ISound3d> sound =
                    adopt(audio->createSound3d(entry->id, entry->file, position, irr::core::vector3df(0.0f, 0.0f, 0.0f),
                                               entry->volume, entry->attenuation, entry->playing, entry->loop));
                // A sound whose file gives no data is skipped, and the rest are still created.
                if (sound == nullptr)
                    continue;
                // The interface takes its own reference; the local one ends with the loop pass, so
                // the interface entry alone keeps the sound.
                audio->assignSound(entry->id, Parent, sound.get());
            }
        }

        void CAudioNode::unregisterFromAudio()
        {
            if (audio == nullptr)
                return;
            audio->removeNode(registeredParent);
            audio.reset();
            registeredParent = nullptr;
        }

        void CAudioNode::serializeAttributes(irr::io::IAttributes* out,
                                             irr::io::SAttributeReadWriteOptions* options) const
        {
            ISceneNode::serializeAttributes(out, options);
            if (out == nullptr)
                return;
            size_t i = 0;
            for (; i < sounds.size(); ++i)
            {
                const SAudioNodeSound* sound = sounds[i].get();
                out->addString(numberedKey("SoundFile_", i).c_str(), sound->file.c_str());
                out->addInt(numberedKey("Id_", i).c_str(), sound->id);
                out->addBool(numberedKey("Playing_", i).c_str(), sound->playing);
                out->addBool(numberedKey("Loop_", i).c_str(), sound->loop);
                out->addFloat(numberedKey("Volume_", i).c_str(), sound->volume);
                out->addFloat(numberedKey("MinDistance_", i).c_str(), sound->minDistance);
                out->addFloat(numberedKey("Attenuation_", i).c_str(), sound->attenuation);
            }
            // An empty file name one index past the last sound ends the list. Two sounds write
            // indexes 0 and 1 and an empty name at 2.
            out->addString(numberedKey("SoundFile_", i).c_str(), "");
        }

        void CAudioNode::deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options)
        {
            ISceneNode::deserializeAttributes(in, options);
            // Cleared first, so loading replaces the list rather than appending to it.
            clearSounds();
            if (in == nullptr)
                return;
            irr::io::IFileSystem* fileSystem = SceneManager != nullptr ? SceneManager->getFileSystem() : nullptr;
            const std::string workingDirectory =
                fileSystem != nullptr ? std::string(fileSystem->getWorkingDirectory().c_str()) : std::string();
            // Stops at the first missing file key. The empty terminator is skipped by the check
            // below, as is any empty entry between sounds.
            for (size_t i = 0; in->existsAttribute(numberedKey("SoundFile_", i).c_str()); ++i)
            {
                const std::string file = in->getAttributeAsString(numberedKey("SoundFile_", i).c_str()).c_str();
                if (file.empty())
                    continue;
                // The file name goes through makeRelativeFilename with the working directory,
                // which is empty when there is no file system.
                auto sound = std::make_unique<SAudioNodeSound>(makeRelativeFilename(file, workingDirectory));
                auto readInt = [&](const char* prefix, irr::s32 fallback) {
                    const std::string k = numberedKey(prefix, i);
                    // Each missing attribute takes a default: an id of 0, false for both flags,
                    // and 0 for each float.
                    return in->existsAttribute(k.c_str()) ? in->getAttributeAsInt(k.c_str()) : fallback;
                };
                auto readBool = [&](const char* prefix) {
                    const std::string k = numberedKey(prefix, i);
                    return in->existsAttribute(k.c_str()) && in->getAttributeAsBool(k.c_str());
                };
                auto readFloat = [&](const char* prefix) {
                    const std::string k = numberedKey(prefix, i);
                    return in->existsAttribute(k.c_str()) ? in->getAttributeAsFloat(k.c_str()) : 0.0f;
                };
                sound->id = readInt("Id_", 0);
                sound->playing = readBool("Playing_");
                sound->loop = readBool("Loop_");
                sound->volume = readFloat("Volume_");
                sound->minDistance = readFloat("MinDistance_");
                sound->attenuation = readFloat("Attenuation_");
                sounds.push_back(std::move(sound));
            }
        }

        irr::scene::ISceneNode* CAudioNode::clone(irr::scene::ISceneNode* newParent,
                                                  irr::scene::ISceneManager* newManager)
        {
            // A null parent or manager falls back to this node's own.
            if (newParent == nullptr)
                newParent = Parent;
            if (newManager == nullptr)
                newManager = SceneManager;
            CHeld<CAudioNode> node = adopt(new CAudioNode(newParent, newManager));
            copyNodeAttributes(this, node.get());
            for (irr::scene::ISceneNode* child : Children)
                child->clone(node.get(), newManager);
            // As the engine's own clones: a clone with a parent belongs to the parent alone,
            // one without comes with the creator's reference for the caller.
            if (newParent != nullptr)
                return node.get();
            return node.release();
        }
    }
}
