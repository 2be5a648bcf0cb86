#pragma once
#include <string>
#include <irrTypes.h>
#include "game/messages/CPlayerName.h"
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
            // Held to the name limit, whether made here, read from the network or from a replay.
            const std::string& getName() const { return name.utf8(); }
            irr::u8 getPlayerId() const { return playerId; }

        private:
            std::string uuid;
            CPlayerName name;
            irr::u8 playerId = 0;
        };
    }
}
