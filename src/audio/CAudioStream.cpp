#include "audio/CAudioStream.h"
#include <IReadFile.h>
#include <limits>

namespace vostrel
{
    namespace audio
    {
        CAudioStream::CAudioStream(irr::io::IReadFile* file) : m_file(file)
        {
            if (m_file != nullptr)
                m_file->grab();
        }

        CAudioStream::~CAudioStream()
        {
            if (m_file != nullptr)
                m_file->drop();
        }

        sf::Int64 CAudioStream::read(void* data, sf::Int64 size)
        {
            if (m_file == nullptr || size < 0)
                return -1;
            if (size == 0)
                return 0;
            const sf::Int64 limit = std::numeric_limits<irr::s32>::max();
            const irr::s32 got = m_file->read(data, static_cast<irr::u32>(size < limit ? size : limit));
            return got < 0 ? -1 : got;
        }

        sf::Int64 CAudioStream::seek(sf::Int64 position)
        {
            if (m_file == nullptr || position < 0 || position > std::numeric_limits<long>::max())
                return -1;
            if (!m_file->seek(static_cast<long>(position), false))
                return -1;
            return m_file->getPos();
        }

        sf::Int64 CAudioStream::tell()
        {
            if (m_file == nullptr)
                return -1;
            return m_file->getPos();
        }

        sf::Int64 CAudioStream::getSize()
        {
            if (m_file == nullptr)
                return -1;
            return m_file->getSize();
        }
    }
}
