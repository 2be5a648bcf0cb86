#pragma once
#include <string>
#include <vector>
#include "messages/IMessageFactory.h"

namespace vostrel
{
    namespace messages
    {
        // The factory of the fourteen game messages (ids 0 to 13).
        class CMsgFactory : public IMessageFactory
        {
        public:
            CMsgFactory();
            ~CMsgFactory() override;

            // Reads the u16 id, then builds the message of that id. Returns null for a null or
            // invalid reader, an unknown id, or a record the reader could not read whole.
            IMessage* createMessage(serializer::IDeSerializer* deserializer) override;
            irr::u32 getMessageCount() const override;
            std::string getMessageName(irr::u32 index) const override;

        private:
            std::vector<std::string> names;
        };
    }
}
