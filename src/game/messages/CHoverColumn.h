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
        // A player points at a column, 255 = none (travels down).
        class CHoverColumn : public IMessage
        {
        public:
            CHoverColumn(irr::u8 newPlayerId, irr::u8 newColumn);
            // Reads the fields in wire order; a field of the wrong type makes the message invalid.
            explicit CHoverColumn(serializer::IDeSerializer* deserializer);
            ~CHoverColumn() override;

            IMessage* clone() const override;
            void serialize(serializer::ISerializer* serializer) const override;

            irr::u8 getPlayerId() const { return playerId; }
            irr::u8 getColumn() const { return column; }

        private:
            irr::u8 playerId = 0;
            irr::u8 column = 0;
        };
    }
}
