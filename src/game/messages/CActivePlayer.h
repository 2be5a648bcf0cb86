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
        // The player whose turn it is, 1 or 2 (travels up).
        class CActivePlayer : public IMessage
        {
        public:
            explicit CActivePlayer(irr::s8 newPlayerId);
            // Reads the fields in wire order; a field of the wrong type makes the message invalid.
            explicit CActivePlayer(serializer::IDeSerializer* deserializer);
            ~CActivePlayer() override;

            IMessage* clone() const override;
            void serialize(serializer::ISerializer* serializer) const override;

            irr::s8 getPlayerId() const { return playerId; }

        private:
            irr::s8 playerId = 0;
        };
    }
}
