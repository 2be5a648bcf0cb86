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
        // The referee confirms a click (travels up).
        class CColumnClicked : public IMessage
        {
        public:
            CColumnClicked(irr::u8 newPlayerId, irr::u8 newColumn);
            // Reads the fields in wire order; a field of the wrong type makes the message invalid.
            explicit CColumnClicked(serializer::IDeSerializer* deserializer);
            ~CColumnClicked() override;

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
