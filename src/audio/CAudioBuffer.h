#pragma once
#include <memory>
#include <string>
#include <IReferenceCounted.h>
#include <irrTypes.h>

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
        // The raw bytes of one sound file, read whole through the engine's file system (so also
        // out of mounted archives). Never changes after construction.
        class CAudioBuffer : public irr::IReferenceCounted
        {
        public:
            // Reads the file at once; the file system is used only here. A file that is missing or
            // cannot be opened leaves the buffer without data and with size -1 (logged).
            CAudioBuffer(const std::string& fileName, irr::io::IFileSystem* fileSystem);
            virtual ~CAudioBuffer() = default;

            CAudioBuffer(const CAudioBuffer&) = delete;
            CAudioBuffer& operator=(const CAudioBuffer&) = delete;

            // Null when the file was not read.
            irr::u8* getData() const { return data.get(); }
            // -1 when the file was not read, else the number of bytes held.
            irr::s32 getSize() const { return size; }

        private:
            std::unique_ptr<irr::u8[]> data;
            irr::s32 size = -1;
        };
    }
}
