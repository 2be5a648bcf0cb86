/*
 * Builds, reads, copies and writes the reply to a registration. On the wire it is the u16 message
 * id, then the UUID text, the name text and the u8 player number. The reading constructor hands
 * those same three fields to readFields in that same order.
 */
#include "game/messages/CPlayerRegistered.h"
#include "game/messages/EMessageId.h"
#include "serializer/ISerializer.h"
#include "messages/readFields.h"

namespace vostrel
{
    namespace messages
    {
        CPlayerRegistered::CPlayerRegistered(const std::string& newUuid, const std::string& newName,
                                             irr::u8 newPlayerId)
            : IMessage(PlayerRegistered), uuid(newUuid), name(CPlayerName(newName)), playerId(newPlayerId)
        {}

        CPlayerRegistered::CPlayerRegistered(serializer::IDeSerializer* deserializer) : IMessage(PlayerRegistered)
        {
            readFields(deserializer, *this, uuid, name, playerId);
        }

        CPlayerRegistered::~CPlayerRegistered() = default;

        // The copy is rebuilt from the plain fields, so its name passes through CPlayerName again,
        // just as a newly made reply's does.
        IMessage* CPlayerRegistered::clone() const { return new CPlayerRegistered(uuid, name.utf8(), playerId); }

        void CPlayerRegistered::serialize(serializer::ISerializer* serializer) const
        {
            if (!serializer)
                return;
            // The field order below must match the readFields list in the reading constructor, or
            // a reply read back finds a field of the wrong type.
            serializer->writeU16(static_cast<irr::u16>(messageId));
            serializer->writeString(uuid);
            serializer->writeString(name.utf8());
            serializer->writeU8(playerId);
        }
    }
}
