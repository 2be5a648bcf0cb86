#pragma once
#include <memory>
#include <string>
#include <irrTypes.h>
#include <IXMLReader.h>
#include "command/ICommand.h"
#include "helpers/CHeld.h"

namespace irr
{
    class ITimer;
    namespace io
    {
        class IFileSystem;
        class IReadFile;
    }
}

namespace vostrel
{
    namespace messages
    {
        class IMessageFactory;
    }
    namespace serializer
    {
        class CDeSerializerXML;
    }

    namespace command
    {
        // Plays "replay.xml" from the per-user folder: every frame it sends up the recorded
        // messages that are due, waiting out each recorded CDelay. Records that no longer read as
        // a message are skipped (and logged once per replay); it never finishes by itself.
        class CCommandReplay : public ICommand
        {
        public:
            CCommandReplay(irr::io::IFileSystem* newFileSystem, irr::ITimer* newTimer);
            // A replay of the given file ("" plays nothing).
            CCommandReplay(irr::io::IFileSystem* newFileSystem, irr::ITimer* newTimer, const std::string& path);
            ~CCommandReplay() override;

            void step() override;

            // Whether every record of the file has been handled.
            bool isAtEnd() const { return deserializer == nullptr || ended; }
            irr::u32 getSkippedCount() const { return skipped; }

        private:
            void open(const std::string& path);
            // Moves to the next record with values; false at the end of the input.
            bool nextRecord();
            bool settle();
            void skip(const wchar_t* what);

            irr::io::IFileSystem* fileSystem;
            irr::ITimer* timer;
            CHeld<irr::io::IXMLReader> reader;
            CHeld<irr::io::IReadFile> file;
            irr::u32 nextTime;
            std::unique_ptr<messages::IMessageFactory> factory;
            std::unique_ptr<serializer::CDeSerializerXML> deserializer;
            bool ended;
            irr::u32 skipped;
        };
    }
}
