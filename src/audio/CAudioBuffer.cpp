/*
 * Loads a whole sound file into memory through the engine's file system, all inside the
 * CAudioBuffer constructor. Each failing step logs an error and leaves data null and size at its
 * initial -1: no file system, a missing file, a file that cannot be opened, or a size outside 0 to
 * the s32 maximum.
 */
#include "audio/CAudioBuffer.h"
#include "audio/audioText.h"
#include "helpers/CHeld.h"
#include "helpers/Log.h"
#include <IFileSystem.h>
#include <IReadFile.h>
#include <limits>

namespace vostrel
{
    namespace audio
    {
        CAudioBuffer::CAudioBuffer(const std::string& fileName, irr::io::IFileSystem* fileSystem)
        {
            if (fileSystem != nullptr && fileSystem->existFile(fileName.c_str()))
            {
                const CHeld<irr::io::IReadFile> file = adopt(fileSystem->createAndOpenFile(fileName.c_str()));
                if (file != nullptr)
                {
                    const long fileSize = file->getSize();
                    // The size must fit the s32 size field and read's u32 count, so a negative or
                    // larger size goes to the error branch.
                    if (fileSize >= 0 && fileSize <= std::numeric_limits<irr::s32>::max())
                    {
                        size = static_cast<irr::s32>(fileSize);
                        // An empty file still gets a one-byte block, so getData is non-null while
                        // getSize reads 0. For example, a 0-byte file skips the read and ends with
                        // size 0.
                        data = std::make_unique<irr::u8[]>(size > 0 ? size : 1);
                        const irr::s32 got = size > 0 ? file->read(data.get(), static_cast<irr::u32>(size)) : 0;
                        // A short read keeps only the bytes that really arrived.
                        if (got < size)
                            size = got < 0 ? 0 : got;
                    }
                    else
                    {
                        logMessage(audioText(L"CAudioBuffer: Error opening file \"", fileName, L"\".").c_str(),
                                   irr::ELL_ERROR);
                    }
                }
                else
                {
                    logMessage(audioText(L"CAudioBuffer: Error opening file \"", fileName, L"\".").c_str(),
                               irr::ELL_ERROR);
                }
            }
            else
            {
                logMessage(audioText(L"CAudioBuffer: File \"", fileName, L"\" not found.").c_str(), irr::ELL_ERROR);
            }
        }
    }
}
