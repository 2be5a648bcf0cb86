#pragma once
#include <cstddef>
#include <irrTypes.h>

namespace vostrel
{
    namespace serializer
    {
        class ISerializer;
        class IDeSerializer;

        // Makes matching serialiser / deserialiser pairs. Deleted through its pointer.
        class ISerializerFactory
        {
        public:
            virtual ~ISerializerFactory() = default;

            // A new serialiser; the caller deletes it.
            virtual ISerializer* createSerializer() = 0;
            // A new deserialiser over borrowed bytes, which must stay alive and unchanged while
            // it is used; the caller deletes it.
            virtual IDeSerializer* createDeSerializer(const irr::u8* data, size_t size) = 0;
        };
    }
}
