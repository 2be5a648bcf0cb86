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
        // Starts the game (travels down).
        class CStartGame : public IMessage
        {
        public:
            CStartGame();
            // The message has no fields: reads nothing and is always valid.
            explicit CStartGame(serializer::IDeSerializer* deserializer);
            ~CStartGame() override;

            IMessage* clone() const override;
            void serialize(serializer::ISerializer* serializer) const override;
        };
    }
}
