#pragma once
#include <SFML/System/InputStream.hpp>
#include <IReferenceCounted.h>
#include "helpers/CHeld.h"

namespace irr
{
    namespace io
    {
        class IReadFile;
    }
}

namespace vostrel
{
    namespace audio
    {
        // Presents an engine read file to SFML as an input stream, so SFML decodes sounds from
        // memory or from archive entries. Every operation answers -1 when there is no read file.
        class CAudioStream : public sf::InputStream, public irr::IReferenceCounted
        {
        public:
            // Grabs the file when it is not null.
            explicit CAudioStream(irr::io::IReadFile* newFile);
            ~CAudioStream() override;

            CAudioStream(const CAudioStream&) = delete;
            CAudioStream& operator=(const CAudioStream&) = delete;

            sf::Int64 read(void* data, sf::Int64 size) override;
            // Absolute; a negative position or a failed seek gives -1.
            sf::Int64 seek(sf::Int64 position) override;
            sf::Int64 tell() override;
            sf::Int64 getSize() override;

            irr::io::IReadFile* getFile() const { return file.get(); }

        private:
            CHeld<irr::io::IReadFile> file;
        };
    }
}
