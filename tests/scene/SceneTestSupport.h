#pragma once
// Helpers of the scene tests: a null engine device, scratch files and a walk over scene files.
#include <irrlicht.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

namespace scenetest
{
    // A null engine device for one test.
    struct SNullDevice
    {
        SNullDevice()
        {
            irr::SIrrlichtCreationParameters params;
            params.DriverType = irr::video::EDT_NULL;
            params.LoggingLevel = irr::ELL_NONE;
            device = irr::createDeviceEx(params);
        }
        ~SNullDevice()
        {
            if (device != nullptr)
                device->drop();
        }
        irr::scene::ISceneManager* scene() const { return device->getSceneManager(); }
        irr::io::IFileSystem* files() const { return device->getFileSystem(); }

        irr::IrrlichtDevice* device = nullptr;
    };

    // A fresh file name below /tmp (removed by the destructor).
    struct STempFile
    {
        explicit STempFile(const char* suffix)
        {
            char pattern[] = "/tmp/drozzle-scene-XXXXXX";
            const int fd = mkstemp(pattern);
            if (fd >= 0)
                close(fd);
            std::remove(pattern);
            path = std::string(pattern) + suffix;
        }
        ~STempFile() { std::remove(path.c_str()); }
        void write(const std::string& text) const
        {
            if (FILE* f = std::fopen(path.c_str(), "wb"))
            {
                std::fwrite(text.data(), 1, text.size(), f);
                std::fclose(f);
            }
        }
        std::string path;
    };

    // What a scene file says about the first node of the type: the values of its attributes by
    // name, and whether a materials element follows inside the node.
    struct SNodeRecord
    {
        bool found = false;
        bool materials = false;
        std::map<std::wstring, std::wstring> attributes;
    };

    inline SNodeRecord readNodeRecord(irr::io::IFileSystem* files, const std::string& path, const wchar_t* type)
    {
        SNodeRecord record;
        irr::io::IXMLReader* reader = files->createXMLReader(path.c_str());
        if (reader == nullptr)
            return record;
        int depth = 0; // node elements open inside the wanted node
        bool inside = false;
        while (reader->read())
        {
            const std::wstring name = reader->getNodeName() != nullptr ? reader->getNodeName() : L"";
            if (reader->getNodeType() == irr::io::EXN_ELEMENT)
            {
                if (name == L"node")
                {
                    if (inside)
                        ++depth;
                    else if (!record.found && reader->getAttributeValue(L"type") != nullptr &&
                             std::wstring(reader->getAttributeValue(L"type")) == type)
                    {
                        inside = true;
                        record.found = true;
                        depth = 0;
                    }
                }
                else if (inside && depth == 0)
                {
                    if (name == L"materials")
                        record.materials = true;
                    else if (reader->getAttributeValue(L"name") != nullptr &&
                             reader->getAttributeValue(L"value") != nullptr)
                        record.attributes[reader->getAttributeValue(L"name")] = reader->getAttributeValue(L"value");
                }
            }
            else if (reader->getNodeType() == irr::io::EXN_ELEMENT_END && name == L"node" && inside)
            {
                if (depth == 0)
                    inside = false;
                else
                    --depth;
            }
        }
        reader->drop();
        return record;
    }
}
