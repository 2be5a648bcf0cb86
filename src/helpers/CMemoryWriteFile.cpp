/*
 * Collects written bytes in a vector with a cursor: write copies at the cursor and advances it,
 * and seek moves the cursor only within what is already written.
 */
#include "helpers/CMemoryWriteFile.h"
#include <cstring>

namespace vostrel
{
    CMemoryWriteFile::CMemoryWriteFile(const irr::io::path& name) : fileName(name), position(0) {}

    irr::s32 CMemoryWriteFile::write(const void* buffer, irr::u32 sizeToWrite)
    {
        if (buffer == nullptr || sizeToWrite == 0)
            return 0;
        // Writing past the end grows the vector: 4 bytes at position 10 of 12 make it 14 long,
        // overwriting bytes 10 and 11.
        if (position + sizeToWrite > bytes.size())
            bytes.resize(position + sizeToWrite);
        std::memcpy(bytes.data() + position, buffer, sizeToWrite);
        position += sizeToWrite;
        return static_cast<irr::s32>(sizeToWrite);
    }

    bool CMemoryWriteFile::seek(long finalPos, bool relativeMovement)
    {
        const long target = relativeMovement ? static_cast<long>(position) + finalPos : finalPos;
        if (target < 0 || static_cast<size_t>(target) > bytes.size())
            return false;
        position = static_cast<size_t>(target);
        return true;
    }

    long CMemoryWriteFile::getPos() const { return static_cast<long>(position); }

    const irr::io::path& CMemoryWriteFile::getFileName() const { return fileName; }
}
