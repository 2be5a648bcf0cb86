// Arbitrary bytes as a replay file: the engine's XML reader (made as the replay makes it), the XML deserialiser and the
// message factory, record after record; every message found is written to XML again and must
// read back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>
#include <irrlicht.h>
#include "FuzzSupport.h"
#include "game/messages/CMsgFactory.h"
#include "game/messages/CPlayerRegistered.h"
#include "game/messages/CRegisterPlayer.h"
#include "serializer/CDeSerializerXML.h"
#include "serializer/CSerializerXML.h"
#include "serializer/createSafeXMLReader.h"

using namespace vostrel;

namespace
{
    irr::io::IFileSystem* fileSystem()
    {
        static irr::IrrlichtDevice* device = [] {
            irr::SIrrlichtCreationParameters p;
            p.DriverType = irr::video::EDT_NULL;
            p.LoggingLevel = irr::ELL_NONE;
            return irr::createDeviceEx(p);
        }();
        return device ? device->getFileSystem() : nullptr;
    }

    // XML text of one message, written as the recorder writes a record.
    std::vector<irr::u8> writeRecord(const messages::IMessage& m)
    {
        static std::vector<irr::u8> buffer(1 << 22);
        irr::io::IWriteFile* file = fileSystem()->createMemoryWriteFile(
            buffer.data(), static_cast<irr::s32>(buffer.size()), "record.xml", false);
        irr::io::IXMLWriter* writer = fileSystem()->createXMLWriter(file);
        writer->writeXMLHeader();
        {
            serializer::CSerializerXML s(writer);
            m.serialize(&s);
        }
        writer->drop();
        std::vector<irr::u8> out(buffer.begin(), buffer.begin() + file->getPos());
        file->drop();
        return out;
    }

    bool textSurvivesXml(const std::string& text)
    {
        for (char c : text)
            if (c == 0)
                return false;
        return true;
    }

    bool textsSurviveXml(const messages::IMessage& m)
    {
        if (auto* r = dynamic_cast<const messages::CRegisterPlayer*>(&m))
            return textSurvivesXml(r->getUuid()) && textSurvivesXml(r->getName());
        if (auto* r = dynamic_cast<const messages::CPlayerRegistered*>(&m))
            return textSurvivesXml(r->getUuid()) && textSurvivesXml(r->getName());
        return true;
    }

    // Messages of an XML file, at most maxRecords of them.
    std::vector<std::unique_ptr<messages::IMessage>> readRecords(const irr::u8* data, size_t size, int maxRecords)
    {
        std::vector<std::unique_ptr<messages::IMessage>> out;
        std::vector<irr::u8> copy(data, data + size);
        if (copy.empty())
            copy.push_back(0);
        irr::io::IReadFile* file =
            fileSystem()->createMemoryReadFile(copy.data(), static_cast<irr::s32>(size), "replay.xml", false);
        irr::io::IXMLReader* reader = serializer::createSafeXMLReader(fileSystem(), file);
        if (reader)
        {
            serializer::CDeSerializerXML d(reader);
            messages::CMsgFactory factory;
            for (int i = 0; i < maxRecords && d.hasMoreData(); ++i)
            {
                messages::IMessage* m = factory.createMessage(&d);
                if (m)
                {
                    fuzzsupport::check(m->isValid(), "factory returned an invalid message");
                    out.emplace_back(m);
                }
                d.reset();
            }
            reader->drop();
        }
        file->drop();
        return out;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fileSystem() || size > (1u << 20))
        return 0;
    std::vector<std::unique_ptr<messages::IMessage>> found = readRecords(data, size, 1000);
    for (const auto& m : found)
    {
        const std::vector<irr::u8> xml = writeRecord(*m);
        std::vector<std::unique_ptr<messages::IMessage>> back = readRecords(xml.data(), xml.size(), 2);
        fuzzsupport::check(back.size() == 1, "a written message does not read back");
        const std::vector<irr::u8> original = fuzzsupport::binaryRecord(*m);
        const std::vector<irr::u8> again = fuzzsupport::binaryRecord(*back[0]);
        fuzzsupport::check(back[0]->getMessageId() == m->getMessageId(), "message id changed in an XML round trip");
        // Values are C strings in the engine's writer: a text holding a NUL byte is cut there.
        // Every other message, escaped characters included, must come back unchanged.
        if (!textsSurviveXml(*m))
            continue;
        if (again != original)
        {
            for (irr::u8 b : original)
                std::fprintf(stderr, "%02X ", b);
            std::fprintf(stderr, "\n");
            for (irr::u8 b : again)
                std::fprintf(stderr, "%02X ", b);
            std::fprintf(stderr, "\n");
        }
        fuzzsupport::check(again == original, "message changed in an XML round trip");
    }
    return 0;
}
