#pragma once
#include <string>
#include <IReferenceCounted.h>
#include <irrTypes.h>
#include <vector3d.h>

namespace vostrel
{
    namespace audio
    {
        // A positioned sound: position and distance attenuation take effect.
        class ISound3d : public irr::IReferenceCounted
        {
        public:
            explicit ISound3d(irr::s32 newId) : id(newId) {}
            virtual ~ISound3d() = default;

            virtual void play() = 0;
            virtual void stop() = 0;
            virtual void setLoop(bool loop) = 0;
            virtual bool isLooping() = 0;
            virtual void setPosition(const irr::core::vector3df& position) = 0;
            virtual void setVelocity(const irr::core::vector3df& velocity) = 0;
            // Playback volume 0..1; the stored volume is not changed.
            virtual void setVolume(irr::f32 volume) = 0;
            virtual void setPitch(irr::f32 pitch) = 0;
            virtual bool isPlaying() = 0;
            virtual void setAttenuation(irr::f32 attenuation) = 0;
            virtual irr::f32 getAttenuation() = 0;
            virtual const std::string& getName() = 0;

            irr::s32 getId() const { return id; }
            // The sound's own volume, which the audio interface scales by the spatial volume.
            void setStoredVolume(irr::f32 newVolume) { volume = newVolume; }
            irr::f32 getStoredVolume() const { return volume; }

        protected:
            irr::s32 id;
            irr::f32 volume = 1.0f;
        };
    }
}
