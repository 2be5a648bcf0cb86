/*
 * Builds, reads, copies and writes a registration request. On the wire it is the u16 message id,
 * the UUID text and the name text. readFields takes the same two fields in the same order. clone
 * rebuilds the message from the stored UUID and the name's text.
 */
#include "game/messages/CRegisterPlayer.h"
#include "game/messages/EMessageId.h"
#include "serializer/ISerializer.h"
#include "messages/readFields.h"

namespace vostrel
{
    namespace messages
    {
        CRegisterPlayer::CRegisterPlayer(const std::string& newUuid, const std::string& newName)
            : IMessage(RegisterPlayer), uuid(newUuid), name(CPlayerName(newName))
        {}

        CRegisterPlayer::CRegisterPlayer(serializer::IDeSerializer* deserializer) : IMessage(RegisterPlayer)
        {
            readFields(deserializer, *this, uuid, name);
        }

        CRegisterPlayer::~CRegisterPlayer() = default;

        IMessage* CRegisterPlayer::clone() const { return new CRegisterPlayer(uuid, name.utf8()); }

        void CRegisterPlayer::serialize(serializer::ISerializer* serializer) const
        {
            // A null serializer writes nothing and gives no error.
            if (!serializer)
                return;
            serializer->writeU16(static_cast<irr::u16>(messageId));
            serializer->writeString(uuid);
            serializer->writeString(name.utf8());
        }
    }
}
