/*
 * Lets SFML read an engine read file through the sf::InputStream calls. The engine file keeps the
 * position, so tell reports it and seek moves it to an absolute offset.
 */
#include "audio/CAudioStream.h"
#include <IReadFile.h>
#include <limits>

namespace vostrel
{
    namespace audio
    {
        CAudioStream::CAudioStream(irr::io::IReadFile* newFile) : file(share(newFile)) {}

        CAudioStream::~CAudioStream() = default;

        sf::Int64 CAudioStream::read(void* data, sf::Int64 size)
        {
            if (file == nullptr || size < 0)
                return -1;
            if (size == 0)
                return 0;
            // IReadFile::read takes a u32 and returns an s32, so a request is capped at the s32
            // maximum: asking for 3e9 bytes reads at most 2147483647.
            const sf::Int64 limit = std::numeric_limits<irr::s32>::max();
            const irr::s32 got = file->read(data, static_cast<irr::u32>(size < limit ? size : limit));
            return got < 0 ? -1 : got;
        }

        sf::Int64 CAudioStream::seek(sf::Int64 position)
        {
            // The file seeks with a long, so positions beyond its range give -1.
            if (file == nullptr || position < 0 || position > std::numeric_limits<long>::max())
                return -1;
            // Passing false makes the seek absolute rather than relative.
            if (!file->seek(static_cast<long>(position), false))
                return -1;
            return file->getPos();
        }

        sf::Int64 CAudioStream::tell()
        {
            if (file == nullptr)
                return -1;
            return file->getPos();
        }

        sf::Int64 CAudioStream::getSize()
        {
            if (file == nullptr)
                return -1;
            return file->getSize();
        }
    }
}
