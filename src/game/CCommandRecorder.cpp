#include "game/CCommandRecorder.h"
#include <IFileSystem.h>
#include <ITimer.h>
#include <IXMLWriter.h>
#include "game/getReplayFilePath.h"
#include "helpers/CMemoryWriteFile.h"
#include "helpers/writeFileAtomically.h"
#include "messages/CDelay.h"
#include "messages/IMessage.h"
#include "serializer/CSerializerXML.h"

namespace vostrel
{
    namespace command
    {
        CCommandRecorder::CCommandRecorder(irr::io::IFileSystem* fileSystem, irr::ITimer* timer)
            : CCommandRecorder(fileSystem, timer, getReplayFilePath())
        {
        }

        CCommandRecorder::CCommandRecorder(irr::io::IFileSystem* fileSystem, irr::ITimer* timer, const std::string& path)
            : fileSystem(fileSystem), timer(timer), lastTime(timer != nullptr ? timer->getTime() : 0), path(path)
        {
        }

        CCommandRecorder::~CCommandRecorder()
        {
            writeFile();
            for (messages::IMessage* message : messages)
                delete message;
            messages.clear();
        }

        void CCommandRecorder::onMessageFromBelow(messages::IMessage* message)
        {
            if (message == nullptr)
                return;
            irr::u32 now = timer != nullptr ? timer->getTime() : lastTime;
            messages.push_back(new messages::CDelay(now - lastTime));
            messages.push_back(message->clone());
            lastTime = now;
        }

        void CCommandRecorder::writeFile()
        {
            if (fileSystem == nullptr || path.empty())
                return;
            // Written in memory first: the previous replay stays until the new one is on the disk.
            CMemoryWriteFile* file = new CMemoryWriteFile(irr::io::path(path.c_str()));
            irr::io::IXMLWriter* writer = fileSystem->createXMLWriter(file);
            if (writer == nullptr)
            {
                file->drop();
                return;
            }
            writer->writeXMLHeader();
            writer->writeElement(L"Drozzle", false);
            writer->writeLineBreak();
            for (const messages::IMessage* message : messages)
            {
                serializer::CSerializerXML record(writer);
                message->serialize(&record);
            }
            writer->writeClosingTag(L"Drozzle");
            writer->writeLineBreak();
            writer->drop();
            writeFileAtomically(path, file->getBytes());
            file->drop();
        }
    }
}
