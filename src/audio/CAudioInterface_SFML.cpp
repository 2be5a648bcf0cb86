/*
 * Plays 2D and 3D sounds for the scene through SFML. Each sound file's bytes are cached as a
 * buffer keyed by file name, and every new sound gets its own read file and stream over those
 * bytes. Sounds and data providers are filed per scene node and per id in the node map. Each
 * update moves the listener to the active camera and feeds every filed sound the position,
 * velocity, volume and pitch from its provider, or from its node when it has none. Each sound
 * creation adds a buffer holder, which clear, releaseSound3d and destroyAll give back.
 */
#include "audio/CAudioInterface_SFML.h"
#include "audio/CAudioBuffer.h"
#include "audio/CAudioNode.h"
#include "audio/CAudioNodePhysics.h"
#include "audio/CAudioStream.h"
#include "audio/CSound2d.h"
#include "audio/CSound3d.h"
#include "audio/INodeAudioDataProvider.h"
#include "helpers/Log.h"
#include "scene/sceneNodeTypes.h"
#include <SFML/Audio/Listener.hpp>
#include <ICameraSceneNode.h>
#include <IFileSystem.h>
#include <IReadFile.h>
#include <ISceneManager.h>
#include <ISceneNode.h>
#include <algorithm>

namespace vostrel
{
    namespace audio
    {
        namespace
        {
            // Clamps to the 0 to 1 range: 1.5 gives 1 and -0.2 gives 0; every volume setter stores
            // the clamped value.
            irr::f32 limitVolume(irr::f32 v) { return std::min(1.0f, std::max(0.0f, v)); }
        }

        CAudioInterface_SFML::CAudioInterface_SFML(irr::scene::ISceneManager* newSceneManager,
                                                   irr::io::IFileSystem* newFileSystem)
            : IAudioInterface(newSceneManager), fileSystem(newFileSystem)
        {
            // SFML's global volume runs from 0 to 100, so the initial master volume of 1 becomes
            // 100.
            sf::Listener::setGlobalVolume(100.0f * masterVolume);
        }

        CAudioInterface_SFML::~CAudioInterface_SFML()
        {
            clear();
            // Every sound creation kept a holder of its file's buffer and clear gives back only
            // one per file; the rest go now.
            buffers.clear();
        }

        void CAudioInterface_SFML::setMasterVolume(irr::f32 volume)
        {
            masterVolume = limitVolume(volume);
            // For example, a volume of 0.25 reaches SFML as 25.
            sf::Listener::setGlobalVolume(100.0f * masterVolume);
        }

        void CAudioInterface_SFML::setSpatialVolume(irr::f32 volume) { spatialVolume = limitVolume(volume); }
        void CAudioInterface_SFML::setExtraVolume1(irr::f32 volume) { extraVolume1 = limitVolume(volume); }
        void CAudioInterface_SFML::setExtraVolume2(irr::f32 volume) { extraVolume2 = limitVolume(volume); }

        void CAudioInterface_SFML::setListener(const irr::core::vector3df& position,
                                               const irr::core::vector3df& direction, const irr::core::vector3df& up,
                                               const irr::core::vector3df& velocity)
        {
            sf::Listener::setPosition(position.X, position.Y, position.Z);
            sf::Listener::setDirection(direction.X, direction.Y, direction.Z);
            sf::Listener::setUpVector(up.X, up.Y, up.Z);
            // Only stored, not passed to SFML; update passes it in again on every frame that has a
            // camera.
            listenerVelocity = velocity;
        }

        // Every call, hit or miss, leaves one more holder in the file's list. For example, two
        // creations of "a.ogg" leave two holders of the same buffer, read once.
        CAudioBuffer* CAudioInterface_SFML::acquireBuffer(const std::string& file)
        {
            auto found = buffers.find(file);
            if (found != buffers.end())
            {
                // On a cache hit the first holder is copied, so all entries in the list refer to
                // the one buffer read on the first call.
                found->second.push_back(found->second.front());
                return found->second.front().get();
            }
            std::vector<CHeld<CAudioBuffer>>& holders = buffers[file];
            holders.push_back(adopt(new CAudioBuffer(file, fileSystem)));
            return holders.front().get();
        }

        irr::io::IReadFile* CAudioInterface_SFML::openBuffer(CAudioBuffer* buffer, const std::string& file)
        {
            // A buffer without data, or with a negative size, gives no read file; the create
            // methods then return null, but the holder taken by acquireBuffer stays in the cache.
            if (fileSystem == nullptr || buffer->getData() == nullptr || buffer->getSize() < 0)
                return nullptr;
            // The last argument tells the engine not to free the memory when the read file is
            // dropped; the bytes stay owned by the cached buffer.
            return fileSystem->createMemoryReadFile(buffer->getData(), buffer->getSize(), file.c_str(), false);
        }

        const CAudioBuffer* CAudioInterface_SFML::getCachedBuffer(const std::string& file) const
        {
            auto found = buffers.find(file);
            // Looks up without adding a holder, unlike acquireBuffer.
            return found != buffers.end() ? found->second.front().get() : nullptr;
        }

        ISound2d* CAudioInterface_SFML::createSound2d(irr::s32 id, const std::string& file, irr::f32 volume,
                                                      irr::f32 auxValue, bool playNow, bool loop)
        {
            CAudioBuffer* buffer = acquireBuffer(file);
            // The read file and stream are held only locally; the creation reference of the sound
            // is what the caller receives.
            const CHeld<irr::io::IReadFile> readFile = adopt(openBuffer(buffer, file));
            if (readFile == nullptr)
                return nullptr;
            const CHeld<CAudioStream> stream = adopt(new CAudioStream(readFile.get()));
            CHeld<CSound2d> sound = adopt(new CSound2d(id, stream.get(), file));
            sound->setLoop(loop);
            sound->setVolume(volume);
            sound->setAuxValue(auxValue);
            if (playNow)
                sound->play();
            // The caller takes over the creation reference; the interface keeps no holder of a 2D
            // sound.
            return sound.release();
        }

        ISound3d* CAudioInterface_SFML::createSound3d(irr::s32 id, const std::string& file,
                                                      const irr::core::vector3df& position,
                                                      const irr::core::vector3df& velocity, irr::f32 volume,
                                                      irr::f32 attenuation, bool playNow, bool loop)
        {
            CAudioBuffer* buffer = acquireBuffer(file);
            const CHeld<irr::io::IReadFile> readFile = adopt(openBuffer(buffer, file));
            if (readFile == nullptr)
                return nullptr;
            const CHeld<CAudioStream> stream = adopt(new CAudioStream(readFile.get()));
            CHeld<CSound3d> sound = adopt(new CSound3d(id, stream.get(), file));
            sound->setPosition(position);
            sound->setVelocity(velocity);
            sound->setLoop(loop);
            // The unscaled volume is stored, while the playing volume is scaled by the spatial
            // volume: a spatial volume of 0.5 and a volume of 0.8 play at 0.4.
            sound->setStoredVolume(volume);
            sound->setAttenuation(attenuation);
            sound->setVolume(spatialVolume * volume);
            if (playNow)
                sound->play();
            return sound.release();
        }

        CAudioInterface_SFML::SNodeEntry& CAudioInterface_SFML::ensureNodeEntry(irr::scene::ISceneNode* node,
                                                                                irr::s32 id)
        {
            // Map indexing creates the node's id map and an empty entry when either is missing, so
            // both assign methods file new nodes as needed.
            return nodes[node][id];
        }

        void CAudioInterface_SFML::assignDataProvider(irr::s32 id, irr::scene::ISceneNode* node,
                                                      INodeAudioDataProvider* provider)
        {
            if (provider == nullptr)
            {
                logMessage(L"CAudioInterface_SFML: Audio data provider is nullptr!", irr::ELL_ERROR);
                return;
            }
            SNodeEntry& entry = ensureNodeEntry(node, id);
            // An existing provider is kept; the second one is refused with a warning rather than
            // replaced.
            if (entry.provider != nullptr)
            {
                logMessage(L"CAudioInterface_SFML: Cannot assign more than one audio data providers for a 3d sound.",
                           irr::ELL_WARNING);
                return;
            }
            // The entry takes its own reference, and the caller keeps theirs.
            entry.provider = share(provider);
        }

        void CAudioInterface_SFML::removeDataProvider(INodeAudioDataProvider* provider)
        {
            if (provider == nullptr)
                return;
            // Clears the provider from every entry of every node that uses it. The entries stay,
            // so a sound in them falls back to following its node in update.
            for (auto& node : nodes)
                for (auto& id : node.second)
                    if (id.second.provider.get() == provider)
                        id.second.provider.reset();
        }

        void CAudioInterface_SFML::assignSound(irr::s32 id, irr::scene::ISceneNode* node, ISound3d* sound)
        {
            if (sound == nullptr)
            {
                logMessage(L"CAudioInterface_SFML: Sound file is nullptr!", irr::ELL_ERROR);
                return;
            }
            SNodeEntry& entry = ensureNodeEntry(node, id);
            if (entry.sound != nullptr)
            {
                logMessage(L"CAudioInterface_SFML: Cannot assign more than one sound with a single ID to a scene node.",
                           irr::ELL_WARNING);
                return;
            }
            // Refused duplicates leave the first sound filed; the caller still holds the refused
            // one.
            entry.sound = share(sound);
        }

        void CAudioInterface_SFML::removeNode(irr::scene::ISceneNode* node)
        {
            auto found = nodes.find(node);
            if (found == nodes.end())
            {
                logMessage(L"CAudioInterface_SFML: Node to remove from sound interface node found.", irr::ELL_WARNING);
                return;
            }
            // The node's key and its now-empty entries stay in the map. Only unregisterAudioNodes
            // erases the key.
            for (auto& id : found->second)
                releaseEntry(id.second);
        }

        // The sound is released before the provider, the order the entry's declaration asks for.
        void CAudioInterface_SFML::releaseEntry(SNodeEntry& entry)
        {
            entry.sound.reset();
            entry.provider.reset();
        }

        void CAudioInterface_SFML::registerAudioNodes(irr::scene::ISceneNode* node)
        {
            if (node == nullptr)
                return;
            // The audio nodes create their sounds themselves and file them under their parents.
            if (node->getType() == scene::AUDI)
                static_cast<scene::CAudioNode*>(node)->registerWithAudio(this);
            else if (node->getType() == scene::PHAU)
                static_cast<scene::CAudioNodePhysics*>(node)->registerWithAudio(this);
            // Depth first, each node before its children, so a whole subtree registers from one
            // call on its root.
            for (irr::scene::ISceneNode* child : node->getChildren())
                registerAudioNodes(child);
        }

        void CAudioInterface_SFML::unregisterAudioNodes(irr::scene::ISceneNode* node)
        {
            if (node == nullptr)
                return;
            // An audio node's own unregister removes the entries filed under its parent. The lines
            // below then erase those filed under this node itself.
            if (node->getType() == scene::AUDI)
                static_cast<scene::CAudioNode*>(node)->unregisterFromAudio();
            else if (node->getType() == scene::PHAU)
                static_cast<scene::CAudioNodePhysics*>(node)->unregisterFromAudio();
            auto found = nodes.find(node);
            if (found != nodes.end())
            {
                for (auto& id : found->second)
                    releaseEntry(id.second);
                nodes.erase(found);
            }
            for (irr::scene::ISceneNode* child : node->getChildren())
                unregisterAudioNodes(child);
        }

        void CAudioInterface_SFML::update()
        {
            // With no scene manager or no active camera, the listener is left where it was and
            // only the sounds are updated.
            irr::scene::ICameraSceneNode* camera = sceneManager != nullptr ? sceneManager->getActiveCamera() : nullptr;
            if (camera != nullptr)
            {
                irr::core::vector3df position = camera->getAbsolutePosition();
                // Zero unless a provider filed under the camera writes a velocity.
                irr::core::vector3df velocity(0.0f, 0.0f, 0.0f);
                const irr::core::vector3df up = camera->getUpVector();
                // A unit vector along the line between the camera's position and its target,
                // passed to SFML as the listener direction.
                const irr::core::vector3df direction = (position - camera->getTarget()).normalize();
                auto found = nodes.find(camera);
                if (found != nodes.end())
                {
                    // Providers filed under the camera may overwrite the listener's position and
                    // velocity. They are asked with id 0 whatever their key, and with several, the
                    // last in id order wins.
                    for (auto& id : found->second)
                    {
                        if (id.second.provider == nullptr)
                            continue;
                        bool play = false;
                        irr::f32 volume = 1.0f;
                        irr::f32 pitch = 1.0f;
                        id.second.provider->getAudioData(camera, 0, &play, &position, &velocity, &volume, &pitch);
                    }
                }
                setListener(position, direction, up, velocity);
            }

            // Every filed sound is refreshed each call, whether it is playing or not.
            for (auto& node : nodes)
            {
                for (auto& id : node.second)
                {
                    ISound3d* sound = id.second.sound.get();
                    if (sound == nullptr)
                        continue;
                    INodeAudioDataProvider* provider = id.second.provider.get();
                    if (provider == nullptr)
                    {
                        // Without a provider, the sound simply follows the absolute position of
                        // the node it is filed under.
                        sound->setPosition(node.first->getAbsolutePosition());
                        continue;
                    }
                    // Seeding with the current state lets a provider that leaves the flag alone
                    // keep a playing sound playing.
                    bool play = sound->isPlaying();
                    irr::core::vector3df position(0.0f, 0.0f, 0.0f);
                    irr::core::vector3df velocity(0.0f, 0.0f, 0.0f);
                    irr::f32 volume = 1.0f;
                    irr::f32 pitch = 1.0f;
                    provider->getAudioData(node.first, id.first, &play, &position, &velocity, &volume, &pitch);
                    sound->setPosition(position);
                    sound->setVelocity(velocity);
                    // The provider's volume is scaled by the spatial volume, as on creation: 0.5
                    // times 0.8 gives 0.4.
                    sound->setVolume(spatialVolume * volume);
                    sound->setPitch(pitch);
                    if (play)
                        sound->play();
                    else if (sound->isLooping())
                        sound->stop();
                }
            }
        }

        void CAudioInterface_SFML::stopAllSounds3d()
        {
            for (const CHeld<ISound3d>& sound : sounds3d)
                sound->stop();
        }

        void CAudioInterface_SFML::clear()
        {
            stopAllSounds3d();
            // Empties every entry before the maps themselves are cleared, so sounds are released
            // before their providers.
            for (auto& node : nodes)
            {
                for (auto& id : node.second)
                    releaseEntry(id.second);
                node.second.clear();
            }
            nodes.clear();
            // Each out of the list before it goes, oldest first.
            while (!sounds3d.empty())
            {
                const CHeld<ISound3d> sound = std::move(sounds3d.front());
                sounds3d.erase(sounds3d.begin());
            }
            // The names are copied first because releaseBuffer erases map entries, which would
            // break iterating over the map. Each clear gives back only one holder per file.
            std::vector<std::string> names;
            for (const auto& cached : buffers)
                names.push_back(cached.first);
            for (const std::string& name : names)
                if (buffers.count(name) != 0)
                    releaseBuffer(name);
        }

        void CAudioInterface_SFML::releaseBuffer(const std::string& file)
        {
            auto found = buffers.find(file);
            if (found == buffers.end())
                return;
            // Out of the list before it goes.
            const CHeld<CAudioBuffer> released = std::move(found->second.back());
            found->second.pop_back();
            if (found->second.empty())
                buffers.erase(found);
        }

        void CAudioInterface_SFML::releaseSound3d(ISound3d* sound)
        {
            auto found = std::find_if(sounds3d.begin(), sounds3d.end(),
                                      [sound](const CHeld<ISound3d>& kept) { return kept.get() == sound; });
            if (found == sounds3d.end())
                return;
            // The name is read before the sound's holder is released, because that holder may be
            // its last reference.
            const std::string name = sound->getName();
            {
                const CHeld<ISound3d> released = std::move(*found);
                sounds3d.erase(found);
            }
            // Gives back one holder of the buffer for the sound's file.
            releaseBuffer(name);
        }

        void CAudioInterface_SFML::destroyAll()
        {
            // First gives back one buffer holder per kept sound, by its file name.
            for (const CHeld<ISound3d>& sound : sounds3d)
                releaseBuffer(sound->getName());
            std::vector<CHeld<ISound3d>> released;
            // Swapping empties the member containers before their contents are released. Anything
            // reached during that release sees empty containers, and the closing clear finds
            // nothing left to release.
            released.swap(sounds3d);
            released.clear();
            std::map<std::string, std::vector<CHeld<CAudioBuffer>>> cached;
            cached.swap(buffers);
            cached.clear();
            clear();
        }
    }
}
