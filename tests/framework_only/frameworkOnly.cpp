// A program on the framework alone: it is built from this file and the vostrel library, without
// any source of src/game or src/main. It defines a message of its own, reads it back through a
// table message factory, and checks a few helpers; exit status 0 when every check holds.
#include <cstdio>
#include <memory>
#include <string>
#include "helpers/StringHelpers.h"
#include "helpers/getApplicationInfo.h"
#include "messages/CMessageTableFactory.h"
#include "messages/readFields.h"
#include "serializer/CDeSerializerBin.h"
#include "serializer/CSerializerBin.h"
#include "serializer/ISerializer.h"

namespace
{
    int failures = 0;

    void check(bool condition, const char* what)
    {
        if (!condition)
        {
            std::fprintf(stderr, "FAILED: %s\n", what);
            ++failures;
        }
    }

    // The one message of this program: a greeting with a count.
    class CGreeting : public vostrel::messages::IMessage
    {
    public:
        CGreeting(const std::string& newText, irr::u8 newCount) : IMessage(0), text(newText), count(newCount) {}
        explicit CGreeting(vostrel::serializer::IDeSerializer* deserializer) : IMessage(0)
        {
            vostrel::messages::readFields(deserializer, *this, text, count);
        }

        IMessage* clone() const override { return new CGreeting(text, count); }
        void serialize(vostrel::serializer::ISerializer* serializer) const override
        {
            serializer->writeU16(static_cast<irr::u16>(messageId));
            serializer->writeString(text);
            serializer->writeU8(count);
        }

        std::string text;
        irr::u8 count = 0;
    };

    const vostrel::messages::SMessageType OwnMessages[] = {
        {0, "Greeting", &vostrel::messages::makeMessage<CGreeting>},
    };

    std::unique_ptr<vostrel::messages::IMessage> readBack(const vostrel::serializer::CSerializerBin& written)
    {
        vostrel::messages::CMessageTableFactory factory(OwnMessages, 1);
        vostrel::serializer::CDeSerializerBin reader(written.getBuffer(), written.getBufferSize());
        return std::unique_ptr<vostrel::messages::IMessage>(factory.createMessage(&reader));
    }
}

int main()
{
    vostrel::messages::CMessageTableFactory factory(OwnMessages, 1);
    check(factory.getMessageCount() == 1 && factory.getMessageName(0) == "Greeting", "the table's name");
    check(factory.getMessageName(1).empty(), "no name past the table");

    vostrel::serializer::CSerializerBin written;
    CGreeting("hello", 3).serialize(&written);
    std::unique_ptr<vostrel::messages::IMessage> read = readBack(written);
    const CGreeting* greeting = dynamic_cast<const CGreeting*>(read.get());
    check(greeting != nullptr && greeting->text == "hello" && greeting->count == 3, "a message read back");

    // The count written as a string: the field reader rejects the record.
    vostrel::serializer::CSerializerBin wrong;
    wrong.writeU16(0);
    wrong.writeString("hello");
    wrong.writeString("3");
    check(readBack(wrong) == nullptr, "a field of another type");

    vostrel::SApplicationInfo info;
    info.name = "FrameworkOnly";
    vostrel::setApplicationInfo(info);
    check(vostrel::getApplicationInfo().name == "FrameworkOnly", "the application information");
    check(vostrel::toNarrowString(vostrel::toWideString("abc")) == "abc", "a string round trip");

    if (failures == 0)
        std::printf("the framework alone: every check holds\n");
    return failures == 0 ? 0 : 1;
}
