#pragma once
#include <irrTypes.h>
#include "messages/IMessage.h"

namespace vostrel
{
    namespace serializer
    {
        class IDeSerializer;
    }

    namespace messages
    {
        // The referee confirms a drop (travels up).
        class CCoinDropped : public IMessage
        {
        public:
            CCoinDropped(irr::s8 newPlayerId, irr::u8 newColumn);
            // Reads the fields in wire order; a field of the wrong type makes the message invalid.
            explicit CCoinDropped(serializer::IDeSerializer* deserializer);
            ~CCoinDropped() override;

            IMessage* clone() const override;
            void serialize(serializer::ISerializer* serializer) const override;

            irr::s8 getPlayerId() const { return playerId; }
            irr::u8 getColumn() const { return column; }

        private:
            irr::s8 playerId = 0;
            irr::u8 column = 0;
        };
    }
}
