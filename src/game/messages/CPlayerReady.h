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
        // That player is ready (travels down).
        class CPlayerReady : public IMessage
        {
        public:
            explicit CPlayerReady(irr::u8 newPlayerId);
            // Reads the fields in wire order; a field of the wrong type makes the message invalid.
            explicit CPlayerReady(serializer::IDeSerializer* deserializer);
            ~CPlayerReady() override;

            IMessage* clone() const override;
            void serialize(serializer::ISerializer* serializer) const override;

            irr::u8 getPlayerId() const { return playerId; }

        private:
            irr::u8 playerId = 0;
        };
    }
}
