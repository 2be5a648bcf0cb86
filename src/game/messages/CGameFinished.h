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
        // The game is over (travels up): 0 draw, 1 or 2 the winning player.
        class CGameFinished : public IMessage
        {
        public:
            explicit CGameFinished(irr::s8 newResult);
            // Reads the fields in wire order; a field of the wrong type makes the message invalid.
            explicit CGameFinished(serializer::IDeSerializer* deserializer);
            ~CGameFinished() override;

            IMessage* clone() const override;
            void serialize(serializer::ISerializer* serializer) const override;

            irr::s8 getResult() const { return result; }

        private:
            irr::s8 result = 0;
        };
    }
}
