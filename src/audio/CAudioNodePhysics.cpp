/*
 * Gives a physics body node sounds that follow its motion. A list of entries, each holding a sound
 * type, a file, volume, attenuation, flags and two limits, is read from and written to numbered
 * attributes, but only while the parent is a body node. registerWithAudio then creates one 3D
 * sound per entry at the node's position and files it, with this node as data provider, under the
 * parent. It keeps each sound per type beside its entry, and the audio interface later calls
 * getAudioData per type, which reads the body's physics state to choose play and volume.
 * unregisterFromAudio and the destructor stop the kept sounds and take the parent out of the
 * interface.
 */
#include "audio/CAudioNodePhysics.h"
#include <memory>
#include <utility>
#include <algorithm>
#include <IAttributes.h>
#include <IFileSystem.h>
#include <ISceneManager.h>
#include "audio/IAudioInterface.h"
#include "audio/IAudioPhysicsBody.h"
#include "audio/ISound3d.h"
#include "helpers/PlatformHelpers.h"
#include "scene/sceneNodeTypes.h"
#include "helpers/StringHelpers.h"
#include "helpers/SceneHelpers.h"

namespace vostrel
{
    namespace scene
    {
        namespace
        {
            // The attribute literals of EPhysicsSoundType, null-terminated for the engine's enumerations.
            const char* const SoundTypeNames[] = {"None",       "Movement",     "Impact", "ObjectReset",
                                                  "Activation", "Deactivation", nullptr};

            // Clamps to 0..1, so -0.2 gives 0 and 1.3 gives 1; getAudioData needs this because
            // ramp is not limited.
            irr::f32 limit01(irr::f32 v) { return std::min(1.0f, std::max(0.0f, v)); }

            // Where the value lies between the limits, 0..1; equal (or crossed) limits are a step at min.
            irr::f32 ramp(irr::f32 value, irr::f32 min, irr::f32 max)
            {
                // Equal limits act as a step: with min and max both 10, a value of 12 gives 1 and
                // a value of 10 gives 0.
                if (!(max > min))
                    return value > min ? 1.0f : 0.0f;
                // Unclamped: with min 10 and max 100, a value of 55 gives 0.5, 5 gives about -0.06
                // and 190 gives 2.
                return (value - min) / (max - min);
            }

            // Maps the attribute's literal to its index in SoundTypeNames, which equals the
            // EPhysicsSoundType value because the table lists the literals in enum order 0..5.
            irr::s32 soundTypeOf(irr::io::IAttributes* in, const std::string& name)
            {
                const irr::core::stringc literal = in->getAttributeAsEnumeration(name.c_str());
                for (irr::s32 i = 0; SoundTypeNames[i] != nullptr; ++i)
                    if (literal == SoundTypeNames[i])
                        return i;
                // An unknown literal reads as None.
                return EPST_NONE;
            }
        }

        void CAudioNodePhysics::SAudioDataPhysics::serialize(irr::io::IAttributes* out, irr::u32 index) const
        {
            if (out == nullptr)
                return;
            // A type outside 0..5 has no literal in the table and is written as None, so
            // deserializeAttributes later drops that entry.
            const irr::s32 named = type >= EPST_NONE && type <= EPST_DEACTIVATION ? type : EPST_NONE;
            // Every key is built by numberedKey from a prefix and the entry's index, so the
            // entries of one node don't collide.
            out->addEnum(numberedKey("SoundType_", index).c_str(), SoundTypeNames[named], SoundTypeNames);
            out->addString(numberedKey("SoundFile_", index).c_str(), file.c_str());
            out->addFloat(numberedKey("Volume_", index).c_str(), volume);
            out->addFloat(numberedKey("Attenuation_", index).c_str(), attenuation);
            out->addBool(numberedKey("Playing_", index).c_str(), playing);
            out->addBool(numberedKey("Looped_", index).c_str(), looped);
            // min and max are written only for movement and impact, under per-type key names; the
            // other types keep them in memory only.
            if (type == EPST_MOVEMENT)
            {
                out->addBool(numberedKey("OnContact_", index).c_str(), onContact);
                out->addFloat(numberedKey("VelocityMin_", index).c_str(), min);
                out->addFloat(numberedKey("VelocityMax_", index).c_str(), max);
            }
            else if (type == EPST_IMPACT)
            {
                out->addFloat(numberedKey("ImpactMin_", index).c_str(), min);
                out->addFloat(numberedKey("ImpactMax_", index).c_str(), max);
            }
        }

        void CAudioNodePhysics::SAudioDataPhysics::deserialize(irr::io::IAttributes* in, irr::u32 index,
                                                               irr::io::IFileSystem* fileSystem)
        {
            if (in == nullptr)
                return;
            // A missing float key yields the given fallback instead of the attribute's own
            // default.
            auto readFloat = [&](const char* prefix, irr::f32 fallback) {
                const std::string k = numberedKey(prefix, index);
                return in->existsAttribute(k.c_str()) ? in->getAttributeAsFloat(k.c_str()) : fallback;
            };
            // A missing bool key reads as false.
            auto readBool = [&](const char* prefix) {
                const std::string k = numberedKey(prefix, index);
                return in->existsAttribute(k.c_str()) && in->getAttributeAsBool(k.c_str());
            };
            const std::string typeKey = numberedKey("SoundType_", index);
            // A missing type key gives None.
            type = in->existsAttribute(typeKey.c_str()) ? soundTypeOf(in, typeKey) : EPST_NONE;
            const std::string fileKey = numberedKey("SoundFile_", index);
            const std::string name =
                in->existsAttribute(fileKey.c_str()) ? in->getAttributeAsString(fileKey.c_str()).c_str() : "";
            const std::string workingDirectory =
                fileSystem != nullptr ? std::string(fileSystem->getWorkingDirectory().c_str()) : std::string();
            // The file is stored relative to the file system's working directory; with no file
            // system that directory is empty.
            file = makeRelativeFilename(name, workingDirectory);
            volume = readFloat("Volume_", 1.0f);
            attenuation = readFloat("Attenuation_", 0.1f);
            playing = readBool("Playing_");
            looped = readBool("Looped_");
            // The fallbacks 10 and 100 apply to movement and impact only; other types keep the
            // min, max and onContact the entry already had.
            if (type == EPST_MOVEMENT)
            {
                onContact = readBool("OnContact_");
                min = readFloat("VelocityMin_", 10.0f);
                max = readFloat("VelocityMax_", 100.0f);
            }
            else if (type == EPST_IMPACT)
            {
                min = readFloat("ImpactMin_", 10.0f);
                max = readFloat("ImpactMax_", 100.0f);
            }
        }

        CAudioNodePhysics::CAudioNodePhysics(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager)
            : irr::scene::ISceneNode(parent, manager, -1), box(-1, -1, -1, 1, 1, 1)
        {
#ifdef _DEBUG
            irr::scene::ISceneNode::setDebugName("CAudioNodePhysics");
#endif
            // Only a parent that is already of type BODY at construction becomes the body;
            // registerWithAudio checks again.
            body = hasBodyParent() ? Parent : nullptr;
        }

        CAudioNodePhysics::~CAudioNodePhysics()
        {
            // Sounds are stopped before the map drops them, and the entries are cleared only
            // afterwards, since the map points into them.
            for (auto& type : sounds)
                for (auto& stored : type.second)
                    stored.first->stop();
            sounds.clear();
            clearSoundData();
            if (audio != nullptr)
            {
                // The interface must not call a provider that is gone.
                audio->removeDataProvider(this);
                if (registeredParent != nullptr)
                    audio->removeNode(registeredParent);
                audio.reset();
            }
        }

        irr::scene::ESCENE_NODE_TYPE CAudioNodePhysics::getType() const { return PHAU; }

        bool CAudioNodePhysics::hasBodyParent() const { return Parent != nullptr && Parent->getType() == BODY; }

        IAudioPhysicsBody* CAudioNodePhysics::bodyOf(irr::scene::ISceneNode* node) const
        {
            // Null when the node does not implement IAudioPhysicsBody; getAudioData then works
            // with zero motion.
            return node != nullptr ? dynamic_cast<IAudioPhysicsBody*>(node) : nullptr;
        }

        size_t CAudioNodePhysics::getStoredSoundCount(irr::s32 type) const
        {
            auto found = sounds.find(type);
            // A type that was never stored gives 0.
            return found != sounds.end() ? found->second.size() : 0;
        }

        void CAudioNodePhysics::clearSoundData() { entries.clear(); }

        void CAudioNodePhysics::render()
        {
            // The node draws nothing itself, and hiding it also hides its children.
            if (!IsVisible)
                return;
            for (irr::scene::ISceneNode* child : Children)
                child->render();
        }

        void CAudioNodePhysics::registerWithAudio(audio::IAudioInterface* newAudio)
        {
            // The interface is held even when the parent is no body, but then nothing is created
            // or filed.
            audio.hold(newAudio);
            if (!hasBodyParent())
            {
                body = nullptr;
                return;
            }
            body = Parent;
            // With a body parent but no interface, only body is updated.
            if (audio == nullptr)
                return;
            registeredParent = Parent;
            const irr::core::vector3df position = getAbsolutePosition();
            // One sound per entry, placed at the node's absolute position with zero velocity and
            // the entry's volume, attenuation, playing and looped flags.
            for (const std::unique_ptr<SAudioDataPhysics>& entry : entries)
            {
                CHeld<audio::ISound3d> sound = adopt(
                    audio->createSound3d(entry->type, entry->file, position, irr::core::vector3df(0.0f, 0.0f, 0.0f),
                                         entry->volume, entry->attenuation, entry->playing, entry->looped));
                // The sound and the provider are filed under the parent even when creation
                // returned null, but only non-null sounds are kept here, so getAudioData finds
                // nothing for a type whose sounds all failed.
                audio->assignSound(entry->type, Parent, sound.get());
                audio->assignDataProvider(entry->type, Parent, this);
                if (sound != nullptr)
                    sounds[entry->type].emplace_back(std::move(sound), entry.get());
            }
        }

        void CAudioNodePhysics::unregisterFromAudio()
        {
            // The sounds are stopped but stay in the map together with their entries.
            for (auto& type : sounds)
                for (auto& stored : type.second)
                    stored.first->stop();
            if (audio == nullptr)
                return;
            if (registeredParent != nullptr)
                audio->removeNode(registeredParent);
            // After this reset, the destructor no longer removes anything from the interface.
            audio.reset();
            registeredParent = nullptr;
        }

        void CAudioNodePhysics::getAudioData(irr::scene::ISceneNode* node, irr::s32 id, bool* play,
                                             irr::core::vector3df* position, irr::core::vector3df* velocity,
                                             irr::f32* volume, irr::f32* pitch)
        {
            // All outputs stay untouched when there is no body or no sound is kept for type id.
            if (body == nullptr)
                return;
            auto found = sounds.find(id);
            if (found == sounds.end())
                return;
            IAudioPhysicsBody* physicsBody = bodyOf(body);
            irr::core::vector3df v(0.0f, 0.0f, 0.0f);
            irr::f32 impact = 0.0f;
            bool contact = false;
            bool reset = false;
            // Without the body interface, motion, impact, contact and reset stay zero or false,
            // and position is not written.
            if (physicsBody != nullptr)
                physicsBody->getAudioPhysicsState(position, &v, &impact, &contact, &reset);
            // A reset seen during a query of any type is latched until an object-reset query
            // consumes it.
            if (reset)
                resetPending = true;
            // Each kept sound of the type is visited in order and writes the same outputs, so
            // later entries overwrite earlier ones or defer to them as below.
            for (auto& stored : found->second)
            {
                const SAudioDataPhysics* entry = stored.second;
                switch (id)
                {
                // Volume follows speed: an entry volume of 0.8 at speed 55 with limits 10 and 100
                // gives 0.8 × 0.5 = 0.4. An onContact entry plays only during contact, and the
                // last movement entry's values win.
                case EPST_MOVEMENT:
                    *velocity = v;
                    *volume =
                        limit01(entry->volume * ramp(static_cast<irr::f32>(v.getLength()), entry->min, entry->max));
                    *play = contact || !entry->onContact;
                    break;
                case EPST_IMPACT:
                    // Acts only while nothing has decided to play yet, including the caller's
                    // incoming *play. An impact of 30 with limits 10 and 100 and volume 1 gives
                    // about 0.22 and plays; an impact below 10 gives 0 and stays silent.
                    if (!*play)
                    {
                        *velocity = irr::core::vector3df(0.0f, 0.0f, 0.0f);
                        *volume = limit01(entry->volume * ramp(impact, entry->min, entry->max));
                        *play = *volume > 0.0f;
                    }
                    break;
                case EPST_OBJECT_RESET:
                    // Plays at the entry's full volume, once per latched reset.
                    if (!*play && resetPending)
                    {
                        *velocity = irr::core::vector3df(0.0f, 0.0f, 0.0f);
                        *volume = entry->volume;
                        *play = true;
                    }
                    // Cleared after the first entry, so of several reset entries only the first
                    // can start.
                    resetPending = false;
                    break;
                default: break;
                }
            }
        }

        void CAudioNodePhysics::serializeAttributes(irr::io::IAttributes* out,
                                                    irr::io::SAttributeReadWriteOptions* options) const
        {
            // Without a body parent nothing is written.
            if (out == nullptr || !hasBodyParent())
                return;
            irr::u32 i = 0;
            for (; i < entries.size(); ++i)
                entries[i]->serialize(out, i);
            // A None entry after the last index marks the end; two entries, for example, write
            // indices 0 and 1 and then None at 2.
            out->addEnum(numberedKey("SoundType_", i).c_str(), SoundTypeNames[EPST_NONE], SoundTypeNames);
        }

        void CAudioNodePhysics::deserializeAttributes(irr::io::IAttributes* in,
                                                      irr::io::SAttributeReadWriteOptions* options)
        {
            if (in == nullptr || !hasBodyParent())
                return;
            // Old entries are dropped before reading.
            clearSoundData();
            irr::io::IFileSystem* fileSystem = SceneManager != nullptr ? SceneManager->getFileSystem() : nullptr;
            // Reading runs until the first index with no type key, and None entries such as the
            // trailing marker are skipped, so two entries read 0 and 1, skip 2 and stop at 3.
            for (irr::u32 i = 0; in->existsAttribute(numberedKey("SoundType_", i).c_str()); ++i)
            {
                if (soundTypeOf(in, numberedKey("SoundType_", i)) == EPST_NONE)
                    continue;
                auto entry = std::make_unique<SAudioDataPhysics>();
                entry->deserialize(in, i, fileSystem);
                entries.push_back(std::move(entry));
            }
        }

        irr::scene::ISceneNode* CAudioNodePhysics::clone(irr::scene::ISceneNode* newParent,
                                                         irr::scene::ISceneManager* newManager)
        {
            // Null arguments fall back to this node's parent and scene manager.
            if (newParent == nullptr)
                newParent = Parent;
            if (newManager == nullptr)
                newManager = SceneManager;
            CHeld<CAudioNodePhysics> node = adopt(new CAudioNodePhysics(newParent, newManager));
            copyNodeAttributes(this, node.get());
            // As the engine's own clones: a clone with a parent belongs to the parent alone,
            // one without comes with the creator's reference for the caller.
            if (newParent != nullptr)
                return node.get();
            return node.release();
        }
    }
}
