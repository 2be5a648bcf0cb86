/*
 * Declares the factory behind the binary form, so code that holds an ISerializerFactory gets
 * CSerializerBin and CDeSerializerBin without naming either class.
 */
#pragma once
#include "serializer/ISerializerFactory.h"

namespace vostrel
{
    namespace serializer
    {
        // Makes binary serialisers and deserialisers.
        class CSerializerFactoryBin : public ISerializerFactory
        {
        public:
            CSerializerFactoryBin();
            ~CSerializerFactoryBin() override;

            ISerializer* createSerializer() override;
            IDeSerializer* createDeSerializer(const irr::u8* data, size_t size) override;
        };
    }
}
