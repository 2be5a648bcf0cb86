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
        // A player presses on a column (travels down).
        class CClickColumn : public IMessage
        {
        public:
            CClickColumn(irr::u8 newPlayerId, irr::u8 newColumn);
            // Reads the fields in wire order; a field of the wrong type makes the message invalid.
            explicit CClickColumn(serializer::IDeSerializer* deserializer);
            ~CClickColumn() override;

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
