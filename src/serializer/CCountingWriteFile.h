#pragma once
#include <IWriteFile.h>

namespace vostrel
{
    namespace serializer
    {
        // A write file that keeps nothing and counts the bytes written: put under the engine's
        // XML writer, it tells how large a file that writer makes would be.
        class CCountingWriteFile : public irr::io::IWriteFile
        {
        public:
            CCountingWriteFile();

            irr::s32 write(const void* buffer, irr::u32 sizeToWrite) override;
            bool seek(long finalPos, bool relativeMovement = false) override;
            long getPos() const override { return position; }
            const irr::io::path& getFileName() const override { return name; }

            // The bytes written so far (the end of the file).
            long getSize() const { return size; }

        private:
            long position;
            long size;
            irr::io::path name;
        };
    }
}
