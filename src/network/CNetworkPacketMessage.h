#pragma once
#include <cstddef>
#include <vector>
#include <irrTypes.h>
#include "messages/IMessage.h"

namespace vostrel
{
    namespace network
    {
        // Carries one serialised message (the bytes of one record) between a network thread
        // and its command. Its id is -1; it serialises to nothing.
        class CNetworkPacketMessage : public messages::IMessage
        {
        public:
            static const irr::s16 MessageId = -1;

            // Copies the bytes; stays empty for a null pointer or a count of 0. The peer tag is
            // for in-process use only (which connection a received packet came from); it is
            // never serialised and is copied by clone.
            CNetworkPacketMessage(const irr::u8* bytes, size_t count, irr::u32 newPeerTag = 0);
            explicit CNetworkPacketMessage(const std::vector<irr::u8>& bytes, irr::u32 newPeerTag = 0);
            ~CNetworkPacketMessage() override;

            messages::IMessage* clone() const override;
            // Writes nothing: the bytes are already a serialised record.
            void serialize(serializer::ISerializer* serializer) const override;

            // Address of the first byte (null when empty) and the number of bytes.
            const irr::u8* getData() const { return data.data(); }
            size_t getSize() const { return data.size(); }
            irr::u32 getPeerTag() const { return peerTag; }

        private:
            std::vector<irr::u8> data;
            irr::u32 peerTag;
        };
    }
}
