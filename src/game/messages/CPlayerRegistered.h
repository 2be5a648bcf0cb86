#pragma once
#include <string>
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
        // The referee's answer to a registration (travels up), with the player number it gave.
        class CPlayerRegistered : public IMessage
        {
        public:
            CPlayerRegistered(const std::string& newUuid, const std::string& newName, irr::u8 newPlayerId);
            // Reads the fields in wire order; a field of the wrong type makes the message invalid.
            explicit CPlayerRegistered(serializer::IDeSerializer* deserializer);
            ~CPlayerRegistered() override;

            IMessage* clone() const override;
            void serialize(serializer::ISerializer* serializer) const override;

            const std::string& getUuid() const { return uuid; }
            const std::string& getName() const { return name; }
            irr::u8 getPlayerId() const { return playerId; }

        private:
            std::string uuid;
            std::string name;
            irr::u8 playerId = 0;
        };
    }
}
