#pragma once
#include <memory>
#include <string>
#include <vector>
#include <irrTypes.h>
#include "command/ICommand.h"
#include "helpers/CHeld.h"

namespace irr
{
    class ITimer;
    namespace io
    {
        class IFileSystem;
        class IXMLWriter;
    }
}

namespace vostrel
{
    namespace messages
    {
        class IMessage;
    }
    namespace serializer
    {
        class CCountingWriteFile;
    }

    namespace command
    {
        // Keeps a copy of every message that travels up past it, each preceded by a CDelay with
        // the milliseconds since the previous one, and writes them all to "replay.xml" in the
        // per-user folder when it is destroyed, once a game has begun (the referee has named the
        // first active player): a host left before anybody joined, or a start ended before the
        // first turn, keeps the previous replay as it is. Without a per-user folder nothing is
        // written. The file never grows past what the replay reads
        // (serializer::SafeXMLReaderMaxSize): a recording that would stops there, with one
        // log line, and keeps what it has.
        class CCommandRecorder : public ICommand
        {
        public:
            CCommandRecorder(irr::io::IFileSystem* newFileSystem, irr::ITimer* newTimer);
            // A recorder that writes to the given path instead ("" writes nothing).
            CCommandRecorder(irr::io::IFileSystem* newFileSystem, irr::ITimer* newTimer, const std::string& newPath);
            // A recorder whose file stays within maxFileSize bytes.
            CCommandRecorder(irr::io::IFileSystem* newFileSystem, irr::ITimer* newTimer, const std::string& newPath,
                             long newMaxFileSize);
            ~CCommandRecorder() override;

            void onMessageFromBelow(messages::IMessage* message) override;

            // The recorded messages so far (delays included), oldest first.
            const std::vector<std::unique_ptr<messages::IMessage>>& getMessages() const { return messages; }
            // Whether the recording has stopped at the size limit.
            bool isFull() const { return full; }
            // The size the file would have now, in bytes (0 without a file system).
            long getFileSize() const;

        private:
            void writeFile();
            // Writes what every file starts with.
            static void writeStart(irr::io::IXMLWriter* writer);
            // The bytes the file's end adds, at most.
            static constexpr long EndReserve = 64;

            irr::io::IFileSystem* fileSystem;
            irr::ITimer* timer;
            irr::u32 lastTime;
            std::vector<std::unique_ptr<messages::IMessage>> messages;
            std::string path;
            long maxFileSize;
            bool full;
            // Whether the referee named a game's first active player: only then is the file written.
            bool gameBegun;
            // The bytes of the file's start and of every record kept.
            long recordedSize;
            // The same writer as the file's, over a counter: the file's size as it would be.
            CHeld<serializer::CCountingWriteFile> counter;
            CHeld<irr::io::IXMLWriter> sizeWriter;
        };
    }
}
