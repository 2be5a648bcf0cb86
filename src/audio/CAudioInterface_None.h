/*
 * Supplies an audio interface that keeps no state and plays nothing. Every setter, update,
 * registration and release call returns at once. The four volume getters report 0 whatever was
 * set, and both factory methods return null, so callers must handle a null sound rather than
 * assume that creation worked.
 */
#pragma once
#include "audio/IAudioInterface.h"

namespace vostrel
{
    namespace audio
    {
        // The silent audio interface: every operation does nothing, sounds are never created and
        // the volumes read 0.
        class CAudioInterface_None : public IAudioInterface
        {
        public:
            // Only hands the scene manager to the base class; nothing else is kept.
            explicit CAudioInterface_None(irr::scene::ISceneManager* newSceneManager) : IAudioInterface(newSceneManager)
            {}

            void update() override {}
            void clear() override {}
            void setMasterVolume(irr::f32) override {}
            void setSpatialVolume(irr::f32) override {}
            void setExtraVolume1(irr::f32) override {}
            void setExtraVolume2(irr::f32) override {}
            // Reads 0 even right after setMasterVolume, since the setters store nothing; the same
            // holds for the other three getters.
            irr::f32 getMasterVolume() override { return 0.0f; }
            irr::f32 getSpatialVolume() override { return 0.0f; }
            irr::f32 getExtraVolume1() override { return 0.0f; }
            irr::f32 getExtraVolume2() override { return 0.0f; }
            void setListener(const irr::core::vector3df&, const irr::core::vector3df&, const irr::core::vector3df&,
                             const irr::core::vector3df&) override
            {}
            // Returns null for any id, file name or flags, so a caller that stores or plays the
            // result must check it first.
            ISound2d* createSound2d(irr::s32, const std::string&, irr::f32, irr::f32, bool, bool) override
            {
                return nullptr;
            }
            ISound3d* createSound3d(irr::s32, const std::string&, const irr::core::vector3df&,
                                    const irr::core::vector3df&, irr::f32, irr::f32, bool, bool) override
            {
                return nullptr;
            }
            void assignDataProvider(irr::s32, irr::scene::ISceneNode*, INodeAudioDataProvider*) override {}
            void removeDataProvider(INodeAudioDataProvider*) override {}
            void assignSound(irr::s32, irr::scene::ISceneNode*, ISound3d*) override {}
            void removeNode(irr::scene::ISceneNode*) override {}
            void registerAudioNodes(irr::scene::ISceneNode*) override {}
            void unregisterAudioNodes(irr::scene::ISceneNode*) override {}
            void releaseSound3d(ISound3d*) override {}
            void stopAllSounds3d() override {}
            void destroyAll() override {}
        };
    }
}
