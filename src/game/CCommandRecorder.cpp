/*
 * Records every message that comes up from below, each preceded by a CDelay holding the
 * milliseconds since the previous recorded one, and on destruction writes them as an XML replay.
 * Each pair is also serialized into a counting writer as it arrives, which tracks the file size,
 * and recording stops for good once that size plus EndReserve would exceed maxFileSize. The file
 * is written only if an ActivePlayer message was recorded. It is built in memory and then written
 * atomically to the path.
 */
#include "game/CCommandRecorder.h"
#include <IFileSystem.h>
#include <ITimer.h>
#include <IXMLWriter.h>
#include "game/getReplayFilePath.h"
#include <memory>
#include "helpers/Log.h"
#include "helpers/CMemoryWriteFile.h"
#include "helpers/writeFileAtomically.h"
#include "game/messages/CDelay.h"
#include "game/messages/EMessageId.h"
#include "messages/IMessage.h"
#include "serializer/CCountingWriteFile.h"
#include "serializer/CSerializerXML.h"
#include "serializer/createSafeXMLReader.h"

namespace vostrel
{
    namespace command
    {
        CCommandRecorder::CCommandRecorder(irr::io::IFileSystem* newFileSystem, irr::ITimer* newTimer)
            : CCommandRecorder(newFileSystem, newTimer, getReplayFilePath())
        {}

        // The default size limit is SafeXMLReaderMaxSize, so a recording never grows past what the
        // safe XML reader will load.
        CCommandRecorder::CCommandRecorder(irr::io::IFileSystem* newFileSystem, irr::ITimer* newTimer,
                                           const std::string& newPath)
            : CCommandRecorder(newFileSystem, newTimer, newPath, serializer::SafeXMLReaderMaxSize)
        {}

        CCommandRecorder::CCommandRecorder(irr::io::IFileSystem* newFileSystem, irr::ITimer* newTimer,
                                           const std::string& newPath, long newMaxFileSize)
            : fileSystem(newFileSystem), timer(newTimer), lastTime(newTimer != nullptr ? newTimer->getTime() : 0),
              path(newPath), maxFileSize(newMaxFileSize), full(false), gameBegun(false), recordedSize(0)
        {
            // Without a file system there is no counter: messages are still kept, but unlimited,
            // getFileSize returns 0 and writeFile writes nothing.
            if (newFileSystem == nullptr)
                return;
            // The counter first measures the header, so recordedSize starts at the header's size.
            counter = adopt(new serializer::CCountingWriteFile());
            sizeWriter = adopt(newFileSystem->createXMLWriter(counter.get()));
            if (sizeWriter != nullptr)
                writeStart(sizeWriter.get());
            recordedSize = counter->getSize();
        }

        CCommandRecorder::~CCommandRecorder()
        {
            // The file is written while the recorded messages still exist; they are released
            // afterwards.
            writeFile();
            sizeWriter.reset();
            counter.reset();
            messages.clear();
        }

        void CCommandRecorder::onMessageFromBelow(messages::IMessage* message)
        {
            if (message == nullptr)
                return;
            if (full)
                return;
            irr::u32 now = timer != nullptr ? timer->getTime() : lastTime;
            std::unique_ptr<messages::IMessage> delay(new messages::CDelay(now - lastTime));
            std::unique_ptr<messages::IMessage> copy(message->clone());
            if (sizeWriter != nullptr)
            {
                for (const messages::IMessage* m : {delay.get(), copy.get()})
                {
                    serializer::CSerializerXML record(sizeWriter.get());
                    m->serialize(&record);
                }
                // The pair has already been counted, but it is not kept: recordedSize still holds
                // the size before it, and full stops all later recording.
                if (counter->getSize() + EndReserve > maxFileSize)
                {
                    full = true;
                    logMessage(L"CCommandRecorder: the recording has reached the largest size a replay reads; "
                               L"nothing more is recorded",
                               irr::ELL_WARNING);
                    return;
                }
                recordedSize = counter->getSize();
            }
            // The referee's first decision of a game names its first active player.
            gameBegun = gameBegun || copy->getMessageId() == messages::ActivePlayer;
            messages.push_back(std::move(delay));
            messages.push_back(std::move(copy));
            lastTime = now;
        }

        long CCommandRecorder::getFileSize() const { return counter != nullptr ? recordedSize + EndReserve : 0; }

        void CCommandRecorder::writeStart(irr::io::IXMLWriter* writer)
        {
            writer->writeXMLHeader();
            writer->writeElement(L"Drozzle", false);
            writer->writeLineBreak();
        }

        void CCommandRecorder::writeFile()
        {
            // With no game begun, nothing is written and the replay already on disk is left as it
            // is.
            if (fileSystem == nullptr || path.empty() || !gameBegun)
                return;
            // Written in memory first: the previous replay stays until the new one is on the disk.
            const CHeld<CMemoryWriteFile> file = adopt(new CMemoryWriteFile(irr::io::path(path.c_str())));
            CHeld<irr::io::IXMLWriter> writer = adopt(fileSystem->createXMLWriter(file.get()));
            if (writer == nullptr)
                return;
            writeStart(writer.get());
            for (const std::unique_ptr<messages::IMessage>& message : messages)
            {
                serializer::CSerializerXML record(writer.get());
                message->serialize(&record);
            }
            writer->writeClosingTag(L"Drozzle");
            writer->writeLineBreak();
            writer.reset();
            writeFileAtomically(path, file->getBytes());
        }
    }
}
