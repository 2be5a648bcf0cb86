#pragma once
#include <cstddef>
#include "messages/IMessageFactory.h"
#include "messages/SMessageType.h"

namespace vostrel
{
    namespace messages
    {
        // A message factory built from a table whose row i is the message of id i.
        class CMessageTableFactory : public IMessageFactory
        {
        public:
            // The table is borrowed: it must outlive the factory (a constant array does).
            CMessageTableFactory(const SMessageType* newTypes, std::size_t newCount);

            // Reads the u16 id, then builds the message of that id. Returns null for a null or
            // invalid reader, an unknown id, or a record the reader could not read whole.
            IMessage* createMessage(serializer::IDeSerializer* deserializer) override;
            irr::u32 getMessageCount() const override;
            std::string getMessageName(irr::u32 index) const override;

        private:
            const SMessageType* types;
            std::size_t count;
        };
    }
}
