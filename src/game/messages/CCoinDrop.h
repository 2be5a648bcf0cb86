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
        // A player asks to drop a coin into a column (travels down).
        class CCoinDrop : public IMessage
        {
        public:
            CCoinDrop(irr::u8 newPlayerId, irr::s8 newColumn);
            // Reads the fields in wire order; a field of the wrong type makes the message invalid.
            explicit CCoinDrop(serializer::IDeSerializer* deserializer);
            ~CCoinDrop() override;

            IMessage* clone() const override;
            void serialize(serializer::ISerializer* serializer) const override;

            irr::u8 getPlayerId() const { return playerId; }
            irr::s8 getColumn() const { return column; }

        private:
            irr::u8 playerId = 0;
            irr::s8 column = 0;
        };
    }
}
