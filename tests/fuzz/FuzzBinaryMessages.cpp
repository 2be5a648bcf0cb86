// Arbitrary bytes as a network packet: the binary reader and the message factory, then the
// reader's operations in an order taken from the input, and the UTF-8 decoder.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include "FuzzSupport.h"
#include "game/messages/CMsgFactory.h"
#include "game/messages/CPlayerRegistered.h"
#include "game/messages/CRegisterPlayer.h"
#include "serializer/CDeSerializerBin.h"
#include "serializer/decodeUtf8.h"
#include "serializer/encodeUtf8.h"

using namespace vostrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy: any read past the record is a heap overflow that ASan reports.
    std::unique_ptr<irr::u8[]> bytes(new irr::u8[size ? size : 1]);
    if (size)
        std::memcpy(bytes.get(), data, size);

    serializer::CDeSerializerBin reader(bytes.get(), size);
    messages::CMsgFactory factory;
    std::unique_ptr<messages::IMessage> message(factory.createMessage(&reader));
    if (message)
    {
        fuzzsupport::check(message->isValid(), "factory returned an invalid message");
        fuzzsupport::check(message->getMessageId() >= 0 && message->getMessageId() < 14, "message id out of range");
        // What the factory accepts, written again, reads back as the same message.
        const std::vector<irr::u8> again = fuzzsupport::binaryRecord(*message);
        // A player's name is cut to its limit and made well-formed UTF-8 as it is read (a stray
        // byte becomes U+FFFD): such a record is written as the cleaned one, at most the bytes of
        // one limited name longer. Every other record is written as it was read.
        const bool holdsAName = dynamic_cast<messages::CRegisterPlayer*>(message.get()) != nullptr ||
                                dynamic_cast<messages::CPlayerRegistered*>(message.get()) != nullptr;
        if (holdsAName)
            fuzzsupport::check(again.size() <= size + 4 * messages::MaxPlayerNameLength,
                               "a name grew beyond its limit when written again");
        else
        {
            fuzzsupport::check(again.size() <= size, "a message grew when written again");
            fuzzsupport::check(std::memcmp(again.data(), bytes.get(), again.size()) == 0,
                               "written record differs from the read one");
        }
        serializer::CDeSerializerBin second(again.data(), again.size());
        std::unique_ptr<messages::IMessage> copy(factory.createMessage(&second));
        fuzzsupport::check(copy != nullptr, "a written message does not read back");
        fuzzsupport::check(fuzzsupport::binaryRecord(*copy) == again, "message changed in a round trip");
        std::unique_ptr<messages::IMessage> clone(message->clone());
        fuzzsupport::check(fuzzsupport::binaryRecord(*clone) == again, "clone differs");
    }

    // Every read operation, chosen by the input's own bytes, over the same record.
    reader.reset();
    for (size_t i = 0; i < size && i < 256; ++i)
    {
        const bool before = reader.isValid();
        reader.hasMoreData();
        reader.nextIs(static_cast<serializer::EValueType>(data[i] % 19));
        switch (data[i] % 18)
        {
        case 0: reader.readString(); break;
        case 1: reader.readWString(); break;
        case 2: reader.readU8(); break;
        case 3: reader.readU16(); break;
        case 4: reader.readU32(); break;
        case 5: reader.readU64(); break;
        case 6: reader.readS8(); break;
        case 7: reader.readS16(); break;
        case 8: reader.readS32(); break;
        case 9: reader.readS64(); break;
        case 10: reader.readF32(); break;
        case 11: reader.readF64(); break;
        case 12: reader.readBool(); break;
        case 13: reader.readVector3df(); break;
        case 14: reader.readVector2df(); break;
        case 15: reader.readVector2di(); break;
        case 16: reader.readQuaternion(); break;
        default: reader.reset(); continue;
        }
        fuzzsupport::check(before || !reader.isValid(), "a read made the reader valid again");
    }

    // UTF-8: the decoder never reads past the end, and what it makes is whole code points that
    // encode and decode to themselves.
    const std::wstring text = serializer::decodeUtf8(bytes.get(), size);
    fuzzsupport::check(text.size() <= size, "more characters than bytes");
    for (wchar_t c : text)
        fuzzsupport::check(c >= 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF), "decoded a non-character value");
    const std::string utf8 = serializer::encodeUtf8(text);
    fuzzsupport::check(serializer::decodeUtf8(reinterpret_cast<const irr::u8*>(utf8.data()), utf8.size()) == text,
                       "UTF-8 round trip changed the text");
    return 0;
}
