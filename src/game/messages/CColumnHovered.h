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
        // The referee confirms the hovered column, 255 = none (travels up).
        class CColumnHovered : public IMessage
        {
        public:
            CColumnHovered(irr::u8 newPlayerId, irr::u8 newColumn);
            // Reads the fields in wire order; a field of the wrong type makes the message invalid.
            explicit CColumnHovered(serializer::IDeSerializer* deserializer);
            ~CColumnHovered() override;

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
