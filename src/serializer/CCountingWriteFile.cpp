/*
 * Discards written data and tracks only the position and the furthest position reached, which
 * getSize reports.
 */
#include "serializer/CCountingWriteFile.h"

namespace vostrel
{
    namespace serializer
    {
        CCountingWriteFile::CCountingWriteFile() : position(0), size(0), name("counting") {}

        irr::s32 CCountingWriteFile::write(const void*, irr::u32 sizeToWrite)
        {
            position += static_cast<long>(sizeToWrite);
            // Writing after a backward seek leaves size alone: with size 10, seek(4) and then a
            // 3-byte write give position 7 and size 10.
            if (position > size)
                size = position;
            return static_cast<irr::s32>(sizeToWrite);
        }

        bool CCountingWriteFile::seek(long finalPos, bool relativeMovement)
        {
            const long target = relativeMovement ? position + finalPos : finalPos;
            if (target < 0)
                return false;
            position = target;
            return true;
        }
    }
}
