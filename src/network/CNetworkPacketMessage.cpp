/*
 * Builds packet messages from raw bytes or from a vector; each message holds its own copy of the
 * bytes and the peer tag, and clone goes through the vector constructor.
 */
#include "network/CNetworkPacketMessage.h"

namespace vostrel
{
    namespace network
    {
        CNetworkPacketMessage::CNetworkPacketMessage(const irr::u8* bytes, size_t count, irr::u32 newPeerTag)
            : IMessage(MessageId), peerTag(newPeerTag)
        {
            // A null pointer with any count, or a count of 0, leaves the payload empty.
            if (bytes && count > 0)
                data.assign(bytes, bytes + count);
        }

        CNetworkPacketMessage::CNetworkPacketMessage(const std::vector<irr::u8>& bytes, irr::u32 newPeerTag)
            : IMessage(MessageId), data(bytes), peerTag(newPeerTag)
        {}

        CNetworkPacketMessage::~CNetworkPacketMessage() = default;

        messages::IMessage* CNetworkPacketMessage::clone() const { return new CNetworkPacketMessage(data, peerTag); }

        void CNetworkPacketMessage::serialize(serializer::ISerializer* serializer) const {}
    }
}
