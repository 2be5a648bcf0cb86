#pragma once
// Writing and reading the XML form through the engine's own XML writer and reader, on memory
// files of a headless (null driver) engine device.
#include <string>
#include <vector>
#include <irrlicht.h>

namespace xmltest
{
    // One null device for the whole test program.
    inline irr::io::IFileSystem* fileSystem()
    {
        static irr::IrrlichtDevice* device = [] {
            irr::SIrrlichtCreationParameters p;
            p.DriverType = irr::video::EDT_NULL;
            p.LoggingLevel = irr::ELL_NONE;
            return irr::createDeviceEx(p);
        }();
        return device ? device->getFileSystem() : nullptr;
    }

    // Runs write(writer) on an engine XML writer over a memory file and returns the file's
    // bytes. The file starts with the writer's XML header: its byte order mark is what lets the
    // engine reader take the file as UTF-32 (without it the reader takes bytes as characters).
    template <class F>
    std::vector<irr::u8> writeXml(F write)
    {
        std::vector<irr::u8> buffer(1 << 20);
        irr::io::IWriteFile* file = fileSystem()->createMemoryWriteFile(
            buffer.data(), static_cast<irr::s32>(buffer.size()), "memory.xml", false);
        irr::io::IXMLWriter* writer = fileSystem()->createXMLWriter(file);
        writer->writeXMLHeader();
        write(writer);
        writer->drop();
        buffer.resize(static_cast<size_t>(file->getPos()));
        file->drop();
        return buffer;
    }

    // The wide text of a file written by the engine writer (4-byte little-endian units here).
    inline std::wstring wideText(const std::vector<irr::u8>& bytes)
    {
        std::wstring s;
        for (size_t i = 0; i + 3 < bytes.size(); i += 4)
            s.push_back(static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) |
                                             (static_cast<irr::u32>(bytes[i + 3]) << 24)));
        return s;
    }

    // A wide text as a file of the form the engine writes here: UTF-32 little-endian with a
    // byte order mark.
    inline std::vector<irr::u8> utf32File(const std::wstring& text)
    {
        std::vector<irr::u8> out = {0xFF, 0xFE, 0x00, 0x00};
        for (wchar_t c : text)
        {
            const irr::u32 u = static_cast<irr::u32>(c);
            out.push_back(u & 0xFF);
            out.push_back((u >> 8) & 0xFF);
            out.push_back((u >> 16) & 0xFF);
            out.push_back((u >> 24) & 0xFF);
        }
        return out;
    }

    // An engine XML reader over a copy of the bytes; drop it when done.
    class Reader
    {
    public:
        explicit Reader(const std::vector<irr::u8>& bytes) : data(bytes)
        {
            if (data.empty())
                data.push_back(0);
            file = fileSystem()->createMemoryReadFile(data.data(), static_cast<irr::s32>(bytes.size()), "memory.xml",
                                                      false);
            reader = fileSystem()->createXMLReader(file);
        }
        explicit Reader(const std::wstring& text) : Reader(utf32File(text)) {}
        ~Reader()
        {
            if (reader)
                reader->drop();
            if (file)
                file->drop();
        }
        irr::io::IXMLReader* get() const { return reader; }

    private:
        std::vector<irr::u8> data;
        irr::io::IReadFile* file = nullptr;
        irr::io::IXMLReader* reader = nullptr;
    };

    // The elements of an XML text, each as "name a=1 b=2" (attributes in file order), and
    // "/name" for closing tags; text nodes are left out. Compares two files independently of
    // the writer's indentation.
    inline std::vector<std::wstring> elements(const std::vector<irr::u8>& bytes)
    {
        std::vector<std::wstring> out;
        Reader r(bytes);
        if (!r.get())
            return out;
        while (r.get()->read())
        {
            if (r.get()->getNodeType() == irr::io::EXN_ELEMENT)
            {
                std::wstring e = r.get()->getNodeName();
                for (unsigned i = 0; i < r.get()->getAttributeCount(); ++i)
                    e += std::wstring(L" ") + r.get()->getAttributeName(i) + L"=" + r.get()->getAttributeValue(i);
                out.push_back(e);
                if (r.get()->isEmptyElement())
                    out.push_back(L"/" + std::wstring(r.get()->getNodeName()));
            }
            else if (r.get()->getNodeType() == irr::io::EXN_ELEMENT_END)
                out.push_back(L"/" + std::wstring(r.get()->getNodeName()));
        }
        return out;
    }

    inline std::vector<std::wstring> elements(const std::wstring& text) { return elements(utf32File(text)); }
}
