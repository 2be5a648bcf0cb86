// Writes the seed corpora of the fuzz targets: the golden record of every message in the binary
// form (bin/) and as a replay-like XML file (xml/), plus one file holding all records.
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <irrlicht.h>
#include "messages/MessageTestUtil.h"
#include "serializer/CSerializerBin.h"
#include "serializer/CSerializerXML.h"

namespace
{
    bool writeFile(const std::string& path, const irr::u8* data, size_t size)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return static_cast<bool>(out);
    }
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    mkdir(root.c_str(), 0755);
    mkdir((root + "/bin").c_str(), 0755);
    mkdir((root + "/xml").c_str(), 0755);

    irr::SIrrlichtCreationParameters p;
    p.DriverType = irr::video::EDT_NULL;
    p.LoggingLevel = irr::ELL_NONE;
    irr::IrrlichtDevice* device = irr::createDeviceEx(p);
    if (!device)
        return 1;
    irr::io::IFileSystem* fs = device->getFileSystem();

    const auto cases = msgtest::goldenCases();
    std::vector<irr::u8> all(1 << 20);
    irr::io::IWriteFile* allFile =
        fs->createMemoryWriteFile(all.data(), static_cast<irr::s32>(all.size()), "all.xml", false);
    irr::io::IXMLWriter* allWriter = fs->createXMLWriter(allFile);
    allWriter->writeXMLHeader();
    allWriter->writeElement(L"replay", false);
    allWriter->writeLineBreak();

    bool ok = true;
    for (const auto& c : cases)
    {
        const std::vector<irr::u8> bytes = msgtest::hex(std::string("6D 73 67 00 ") + c.bodyHex);
        ok &= writeFile(root + "/bin/" + c.label + ".bin", bytes.data(), bytes.size());

        std::vector<irr::u8> buffer(1 << 16);
        irr::io::IWriteFile* file =
            fs->createMemoryWriteFile(buffer.data(), static_cast<irr::s32>(buffer.size()), "seed.xml", false);
        irr::io::IXMLWriter* writer = fs->createXMLWriter(file);
        writer->writeXMLHeader();
        writer->writeElement(L"replay", false);
        writer->writeLineBreak();
        {
            vostrel::serializer::CSerializerXML s(writer);
            c.message->serialize(&s);
        }
        writer->writeClosingTag(L"replay");
        writer->writeLineBreak();
        writer->drop();
        ok &= writeFile(root + "/xml/" + c.label + ".xml", buffer.data(), static_cast<size_t>(file->getPos()));
        file->drop();

        vostrel::serializer::CSerializerXML s(allWriter);
        c.message->serialize(&s);
    }
    allWriter->writeClosingTag(L"replay");
    allWriter->writeLineBreak();
    allWriter->drop();
    ok &= writeFile(root + "/xml/all.xml", all.data(), static_cast<size_t>(allFile->getPos()));
    allFile->drop();
    // A player's name with stray bytes (C4 D9 is no UTF-8): read, the name holds U+FFFD for
    // them, so the record written again is longer than the one read.
    const std::vector<irr::u8> strayBytes =
        msgtest::hex("6D 73 67 00 04 00 00 01 00 00 00 01 75 01 00 00 00 02 C4 D9 00 6C");
    ok &= writeFile(root + "/bin/stray_bytes_in_a_name.bin", strayBytes.data(), strayBytes.size());
    device->drop();
    return ok ? 0 : 1;
}
