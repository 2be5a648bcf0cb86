/*
 * Declares the reference-counted interface of a sound without position. Playback control is left
 * to subclasses, while the id, volume and aux value are stored here, with setters that subclasses
 * may override and getters that are not virtual.
 */
#pragma once
#include <string>
#include <IReferenceCounted.h>
#include <irrTypes.h>

namespace vostrel
{
    namespace audio
    {
        // A sound without position: it plays at the listener, without panning or attenuation.
        class ISound2d : public irr::IReferenceCounted
        {
        public:
            // The id is fixed for the sound's whole life, since no setter exists.
            explicit ISound2d(irr::s32 newId) : id(newId) {}
            virtual ~ISound2d() = default;

            // Starts from the beginning unless already playing.
            virtual void play() = 0;
            virtual void stop() = 0;
            virtual void setLoop(bool loop) = 0;
            virtual bool isLooping() = 0;
            virtual void setPitch(irr::f32 pitch) = 0;
            virtual bool isPlaying() = 0;
            virtual const std::string& getName() = 0;
            // Volume 0..1.
            virtual void setVolume(irr::f32 newVolume) { volume = newVolume; }
            // Stored as given, with no range check, and read back only through getAuxValue.
            virtual void setAuxValue(irr::f32 value) { auxValue = value; }

            irr::s32 getId() const { return id; }
            irr::f32 getVolume() const { return volume; }
            irr::f32 getAuxValue() const { return auxValue; }

        protected:
            irr::s32 id;
            irr::f32 volume = 1.0f;
            irr::f32 auxValue = 0.0f;
        };
    }
}
