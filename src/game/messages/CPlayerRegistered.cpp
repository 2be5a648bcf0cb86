#include "game/messages/CPlayerRegistered.h"
#include "game/messages/EMessageId.h"
#include "serializer/ISerializer.h"
#include "serializer/IDeSerializer.h"

namespace vostrel
{
    namespace messages
    {
        CPlayerRegistered::CPlayerRegistered(const std::string& newUuid, const std::string& newName,
                                             irr::u8 newPlayerId)
            : IMessage(PlayerRegistered), uuid(newUuid), name(newName), playerId(newPlayerId)
        {}

        CPlayerRegistered::CPlayerRegistered(serializer::IDeSerializer* deserializer) : IMessage(PlayerRegistered)
        {
            if (!deserializer)
            {
                setInvalid();
                return;
            }
            if (!deserializer->nextIs(serializer::EVT_STRING))
            {
                setInvalid();
                return;
            }
            uuid = deserializer->readString();
            if (!deserializer->nextIs(serializer::EVT_STRING))
            {
                setInvalid();
                return;
            }
            name = deserializer->readString();
            if (!deserializer->nextIs(serializer::EVT_U8))
            {
                setInvalid();
                return;
            }
            playerId = deserializer->readU8();
        }

        CPlayerRegistered::~CPlayerRegistered() = default;

        IMessage* CPlayerRegistered::clone() const { return new CPlayerRegistered(uuid, name, playerId); }

        void CPlayerRegistered::serialize(serializer::ISerializer* serializer) const
        {
            if (!serializer)
                return;
            serializer->writeU16(static_cast<irr::u16>(messageId));
            serializer->writeString(uuid);
            serializer->writeString(name);
            serializer->writeU8(playerId);
        }
    }
}
