/*
 * Builds the binary serialiser and deserialiser on the heap and returns them as their interfaces;
 * the caller deletes each one, and the deserialiser borrows the given bytes, so they must outlive
 * it.
 */
#include "serializer/CSerializerFactoryBin.h"
#include "serializer/CSerializerBin.h"
#include "serializer/CDeSerializerBin.h"

namespace vostrel
{
    namespace serializer
    {
        CSerializerFactoryBin::CSerializerFactoryBin() = default;
        CSerializerFactoryBin::~CSerializerFactoryBin() = default;

        ISerializer* CSerializerFactoryBin::createSerializer() { return new CSerializerBin(); }

        IDeSerializer* CSerializerFactoryBin::createDeSerializer(const irr::u8* data, size_t size)
        {
            return new CDeSerializerBin(data, size);
        }
    }
}
