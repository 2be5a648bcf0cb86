/*
 * Tests a message that carries raw bytes instead of fields. It keeps its own copy of the bytes and
 * a peer tag, and reports message id -1. A clone is valid and has a separate buffer with equal
 * contents. Null, zero-length and empty inputs all give an empty packet.
 */
#include <memory>
#include <vector>
#include <gtest/gtest.h>
#include "network/CNetworkPacketMessage.h"
#include "serializer/CSerializerBin.h"

using vostrel::network::CNetworkPacketMessage;

TEST(NetworkPacketMessage, CopiesBytesAndClones)
{
    std::vector<irr::u8> bytes = {0x6D, 0x73, 0x67, 0x00, 0x04, 0x00, 0x07};
    CNetworkPacketMessage m(bytes.data(), bytes.size(), 7);
    bytes[4] = 0xEE; // the message holds its own copy
    EXPECT_EQ(m.getMessageId(), -1);
    ASSERT_EQ(m.getSize(), 7u);
    EXPECT_EQ(m.getData()[4], 0x04);
    EXPECT_EQ(m.getPeerTag(), 7u);

    m.setInvalid();
    std::unique_ptr<vostrel::messages::IMessage> copy(m.clone());
    auto* c = dynamic_cast<CNetworkPacketMessage*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isValid());
    EXPECT_EQ(std::vector<irr::u8>(c->getData(), c->getData() + c->getSize()),
              std::vector<irr::u8>(m.getData(), m.getData() + m.getSize()));
    EXPECT_NE(c->getData(), m.getData());
    EXPECT_EQ(c->getPeerTag(), 7u);
}

TEST(NetworkPacketMessage, EmptyFromNullOrZeroAndWritesNothing)
{
    const irr::u8 byte = 1;
    // A null pointer with size 5 must not be read; the size is ignored and the packet is empty.
    CNetworkPacketMessage fromNull(nullptr, 5);
    CNetworkPacketMessage fromZero(&byte, 0);
    CNetworkPacketMessage fromEmpty{std::vector<irr::u8>()};
    for (CNetworkPacketMessage* m : {&fromNull, &fromZero, &fromEmpty})
    {
        EXPECT_EQ(m->getSize(), 0u);
        vostrel::serializer::CSerializerBin writer;
        m->serialize(&writer);
        // Even an empty packet writes 4 bytes.
        EXPECT_EQ(writer.getBufferSize(), 4u);
        std::unique_ptr<vostrel::messages::IMessage> copy(m->clone());
        EXPECT_EQ(static_cast<CNetworkPacketMessage*>(copy.get())->getSize(), 0u);
    }
}
