#pragma once
#include <string>
#include <IReferenceCounted.h>
#include <irrTypes.h>
#include <vector3d.h>

namespace irr
{
    namespace scene
    {
        class ISceneManager;
        class ISceneNode;
    }
}

namespace vostrel
{
    namespace audio
    {
        class ISound2d;
        class ISound3d;
        class INodeAudioDataProvider;

        // The audio service: creates sounds from files of the engine's file system, sets the
        // listener and keeps positional sounds attached to scene nodes. A created sound comes
        // with one reference that belongs to the caller; null means "no sound".
        //
        // Usage: a sound for a button and a positional sound that follows a scene node.
        //
        //     audio::IAudioInterface* audio = hub->getAudioInterface();    // borrowed
        //     // The created sounds are the caller's: the holders take them over.
        //     CHeld<audio::ISound2d> press =
        //         adopt(audio->createSound2d(1, "data/sounds/press.ogg", 1.0f, 0.0f, false, false));
        //     if (press != nullptr)
        //         press->play();
        //     {
        //         const CHeld<audio::ISound3d> hum = adopt(audio->createSound3d(
        //             2, "data/sounds/hum.ogg", node->getAbsolutePosition(), irr::core::vector3df(), 1.0f, 1.0f, true, true));
        //         if (hum != nullptr)
        //             audio->assignSound(2, node, hum.get());   // the interface grabs its own reference
        //     }                                                 // and the caller's goes here
        //     audio->update();                                  // once per frame
        //     ...
        //     press.reset();
        //     audio->removeNode(node);                          // before the node is deleted
        class IAudioInterface : public irr::IReferenceCounted
        {
        public:
            // The scene manager is kept, not grabbed.
            explicit IAudioInterface(irr::scene::ISceneManager* newSceneManager) : sceneManager(newSceneManager) {}
            virtual ~IAudioInterface() = default;

            // Places the listener at the active camera and updates the attached 3D sounds.
            virtual void update() = 0;
            // Stops and releases every attached sound and the cached buffers; stays usable.
            virtual void clear() = 0;
            // Volumes are limited to 0..1.
            virtual void setMasterVolume(irr::f32 volume) = 0;
            virtual void setSpatialVolume(irr::f32 volume) = 0;
            virtual void setExtraVolume1(irr::f32 volume) = 0;
            virtual void setExtraVolume2(irr::f32 volume) = 0;
            virtual irr::f32 getMasterVolume() = 0;
            virtual irr::f32 getSpatialVolume() = 0;
            virtual irr::f32 getExtraVolume1() = 0;
            virtual irr::f32 getExtraVolume2() = 0;
            virtual void setListener(const irr::core::vector3df& position, const irr::core::vector3df& direction,
                                     const irr::core::vector3df& up, const irr::core::vector3df& velocity) = 0;
            virtual ISound2d* createSound2d(irr::s32 id, const std::string& file, irr::f32 volume, irr::f32 auxValue,
                                            bool playNow, bool loop) = 0;
            virtual ISound3d* createSound3d(irr::s32 id, const std::string& file, const irr::core::vector3df& position,
                                            const irr::core::vector3df& velocity, irr::f32 volume, irr::f32 attenuation,
                                            bool playNow, bool loop) = 0;
            // The provider is grabbed; the node is borrowed (call removeNode before deleting it).
            virtual void assignDataProvider(irr::s32 id, irr::scene::ISceneNode* node,
                                            INodeAudioDataProvider* provider) = 0;
            // Drops the interface's references of the provider.
            virtual void removeDataProvider(INodeAudioDataProvider* provider) = 0;
            // The sound is grabbed; the node is borrowed (call removeNode before deleting it).
            virtual void assignSound(irr::s32 id, irr::scene::ISceneNode* node, ISound3d* sound) = 0;
            // Drops what was assigned to the node.
            virtual void removeNode(irr::scene::ISceneNode* node) = 0;
            virtual void registerAudioNodes(irr::scene::ISceneNode* node) = 0;
            virtual void unregisterAudioNodes(irr::scene::ISceneNode* node) = 0;
            // Drops one reference of a 3D sound the interface keeps itself; any other sound is left alone.
            virtual void releaseSound3d(ISound3d* sound) = 0;
            virtual void stopAllSounds3d() = 0;
            virtual void destroyAll() = 0;

            irr::scene::ISceneManager* getSceneManager() const { return sceneManager; }

        protected:
            irr::scene::ISceneManager* sceneManager;
        };
    }
}
