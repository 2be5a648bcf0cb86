/*
 * The start signal carries only its message id. serialize writes the u16 id alone, and the reading
 * constructor takes nothing from the deserializer.
 */
#include "game/messages/CStartGame.h"
#include "game/messages/EMessageId.h"
#include "serializer/ISerializer.h"
#include "serializer/IDeSerializer.h"

namespace vostrel
{
    namespace messages
    {
        CStartGame::CStartGame() : IMessage(StartGame) {}

        CStartGame::CStartGame(serializer::IDeSerializer* deserializer) : IMessage(StartGame)
        {
            // No fields: always valid.
        }

        CStartGame::~CStartGame() = default;

        IMessage* CStartGame::clone() const { return new CStartGame(); }

        void CStartGame::serialize(serializer::ISerializer* serializer) const
        {
            // A null serializer writes nothing; a message with no fields has nothing else to
            // guard.
            if (!serializer)
                return;
            serializer->writeU16(static_cast<irr::u16>(messageId));
        }
    }
}
