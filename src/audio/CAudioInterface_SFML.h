#pragma once
#include "audio/IAudioInterface.h"
#include <map>
#include <vector>
#include "audio/CAudioBuffer.h"
#include "audio/INodeAudioDataProvider.h"
#include "audio/ISound3d.h"
#include "helpers/CHeld.h"
#include <SFML/Audio/AlResource.hpp>

namespace irr
{
    namespace io
    {
        class IFileSystem;
        class IReadFile;
    }
}

namespace vostrel
{
    namespace audio
    {
        // The audio interface that plays through SFML's audio module. Each sound file is read
        // once into a cached buffer; every sound decodes its own samples from that memory.
        class CAudioInterface_SFML : public IAudioInterface
        {
        public:
            // What the interface keeps for one id of a scene node: one reference each (null when
            // there is none). The sound goes before the provider.
            struct SNodeEntry
            {
                CHeld<INodeAudioDataProvider> provider;
                CHeld<ISound3d> sound;
            };
            using IdMap = std::map<irr::s32, SNodeEntry>;
            using NodeMap = std::map<irr::scene::ISceneNode*, IdMap>;

            // Neither pointer is grabbed. Opens the audio device (it stays open as long as the
            // interface), sets the four volumes to 1 and the listener's global volume to 100.
            CAudioInterface_SFML(irr::scene::ISceneManager* newSceneManager, irr::io::IFileSystem* newFileSystem);
            ~CAudioInterface_SFML() override;

            CAudioInterface_SFML(const CAudioInterface_SFML&) = delete;
            CAudioInterface_SFML& operator=(const CAudioInterface_SFML&) = delete;

            void update() override;
            void clear() override;
            void setMasterVolume(irr::f32 volume) override;
            void setSpatialVolume(irr::f32 volume) override;
            void setExtraVolume1(irr::f32 volume) override;
            void setExtraVolume2(irr::f32 volume) override;
            irr::f32 getMasterVolume() override { return masterVolume; }
            irr::f32 getSpatialVolume() override { return spatialVolume; }
            irr::f32 getExtraVolume1() override { return extraVolume1; }
            irr::f32 getExtraVolume2() override { return extraVolume2; }
            void setListener(const irr::core::vector3df& position, const irr::core::vector3df& direction,
                             const irr::core::vector3df& up, const irr::core::vector3df& velocity) override;
            ISound2d* createSound2d(irr::s32 id, const std::string& file, irr::f32 volume, irr::f32 auxValue,
                                    bool playNow, bool loop) override;
            ISound3d* createSound3d(irr::s32 id, const std::string& file, const irr::core::vector3df& position,
                                    const irr::core::vector3df& velocity, irr::f32 volume, irr::f32 attenuation,
                                    bool playNow, bool loop) override;
            void assignDataProvider(irr::s32 id, irr::scene::ISceneNode* node,
                                    INodeAudioDataProvider* provider) override;
            void removeDataProvider(INodeAudioDataProvider* provider) override;
            void assignSound(irr::s32 id, irr::scene::ISceneNode* node, ISound3d* sound) override;
            void removeNode(irr::scene::ISceneNode* node) override;
            void registerAudioNodes(irr::scene::ISceneNode* node) override;
            void unregisterAudioNodes(irr::scene::ISceneNode* node) override;
            void releaseSound3d(ISound3d* sound) override;
            void stopAllSounds3d() override;
            void destroyAll() override;

            // Inspection: the cached buffer of a file name (null when not cached), the node map,
            // and the listener velocity last set (SFML 2.5's listener has none; kept only).
            const CAudioBuffer* getCachedBuffer(const std::string& file) const;
            const NodeMap& getNodeMap() const { return nodes; }
            const irr::core::vector3df& getListenerVelocity() const { return listenerVelocity; }

        private:
            // A use of the audio library's device. SFML 2.5 opens its device with the first of
            // its audio objects and closes it with the last; after the close its listener still
            // calls OpenAL with the closed device's context (each call an error line
            // "AL_INVALID_OPERATION"). The interface holds one use from its construction to its
            // destruction, so the device is open for every listener call it makes, between
            // games too, and the next game's sounds play on the same device.
            struct SDeviceUse : private sf::AlResource
            {};

            // The cached buffer of the file, read on first use; the cache keeps one more holder of it.
            CAudioBuffer* acquireBuffer(const std::string& file);
            // An engine read file over the buffer's bytes; null when the buffer has no data.
            irr::io::IReadFile* openBuffer(CAudioBuffer* buffer, const std::string& file);
            // Lets one holder of the file's buffer go; the cache forgets the file with the last.
            void releaseBuffer(const std::string& file);
            SNodeEntry& ensureNodeEntry(irr::scene::ISceneNode* node, irr::s32 id);
            // Lets the sound go first, then the provider; the entry stays, empty.
            static void releaseEntry(SNodeEntry& entry);

            // First: the device opens before anything else of the interface and closes after it.
            SDeviceUse deviceUse;
            irr::io::IFileSystem* fileSystem;
            irr::f32 masterVolume = 1.0f;
            irr::f32 spatialVolume = 1.0f;
            irr::f32 extraVolume1 = 1.0f;
            irr::f32 extraVolume2 = 1.0f;
            std::vector<CHeld<ISound3d>> sounds3d;
            NodeMap nodes;
            // One holder for every sound creation that read the file and has not been given back
            // by clear or releaseSound3d; the first one is the reference of the read.
            std::map<std::string, std::vector<CHeld<CAudioBuffer>>> buffers;
            irr::core::vector3df listenerVelocity;
        };
    }
}
