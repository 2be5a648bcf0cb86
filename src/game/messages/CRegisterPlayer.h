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
        // Asks the referee for a player number (travels down): the input's UUID text and the player's name.
        class CRegisterPlayer : public IMessage
        {
        public:
            CRegisterPlayer(const std::string& newUuid, const std::string& newName);
            // Reads the fields in wire order; a field of the wrong type makes the message invalid.
            explicit CRegisterPlayer(serializer::IDeSerializer* deserializer);
            ~CRegisterPlayer() override;

            IMessage* clone() const override;
            void serialize(serializer::ISerializer* serializer) const override;

            const std::string& getUuid() const { return uuid; }
            // Held to the name limit, whether made here, read from the network or from a replay.
            const std::string& getName() const { return name.utf8(); }

        private:
            std::string uuid;
            CPlayerName name;
        };
    }
}
