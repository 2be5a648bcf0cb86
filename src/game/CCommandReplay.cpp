#include "game/CCommandReplay.h"
#include "helpers/CLoopWake.h"
#include <algorithm>
#include <chrono>
#include <memory>
#include <IFileSystem.h>
#include <IReadFile.h>
#include <ITimer.h>
#include "game/getReplayFilePath.h"
#include "helpers/Log.h"
#include "helpers/StringHelpers.h"
#include "helpers/openStoredFile.h"
#include "game/messages/CDelay.h"
#include "game/messages/CMsgFactory.h"
#include "game/messages/EMessageId.h"
#include "serializer/CDeSerializerXML.h"
#include "serializer/createSafeXMLReader.h"

namespace vostrel
{
    namespace command
    {
        namespace
        {
            // No recorded pause is longer than this; a longer one is damage and is not waited out.
            const irr::u32 MaxDelayMs = 10u * 60u * 1000u;
            // Damaged records logged one by one; the rest only in the count at the end.
            const irr::u32 MaxSkipLogLines = 10;
        }

        CCommandReplay::CCommandReplay(irr::io::IFileSystem* newFileSystem, irr::ITimer* newTimer)
            : CCommandReplay(newFileSystem, newTimer, getReplayFilePath())
        {}

        CCommandReplay::CCommandReplay(irr::io::IFileSystem* newFileSystem, irr::ITimer* newTimer,
                                       const std::string& path)
            : fileSystem(newFileSystem), timer(newTimer), nextTime(0),
              factory(std::make_unique<messages::CMsgFactory>()), ended(false), skipped(0)
        {
            open(path);
        }

        CCommandReplay::~CCommandReplay()
        {
            if (skipped > MaxSkipLogLines)
                logMessage(
                    (L"CCommandReplay: skipped " + std::to_wstring(skipped) + L" damaged records in all").c_str(),
                    irr::ELL_WARNING);
            deserializer.reset();
            reader.reset();
            file.reset();
            factory.reset();
        }

        void CCommandReplay::open(const std::string& path)
        {
            if (fileSystem == nullptr || path.empty())
                return;
            // Only a regular file is opened, without blocking: a FIFO in its place would hold
            // the game (and its window) for ever.
            SStoredFileResult opened;
            file = adopt(
                openStoredFile(fileSystem, path, static_cast<std::size_t>(serializer::SafeXMLReaderMaxSize), opened));
            if (file == nullptr)
            {
                if (opened.status == ESFS_MISSING)
                    return;
                const std::wstring text =
                    L"CCommandReplay: the replay file \"" + toWideString(path) + L"\" " +
                    (opened.status == ESFS_NOT_REGULAR ? L"is " + opened.reason + L", not a regular file"
                     : opened.status == ESFS_TOO_LARGE ? L"is too large (" + opened.reason + L")"
                                                       : L"cannot be opened (" + opened.reason + L")") +
                    L"; there is no replay";
                logMessage(text.c_str(), irr::ELL_WARNING);
                return;
            }
            // The engine reader itself reads past its buffer on damaged files.
            reader = adopt(serializer::createSafeXMLReader(fileSystem, file.get()));
            if (reader == nullptr)
            {
                logMessage(L"CCommandReplay: the replay file cannot be read as XML", irr::ELL_WARNING);
                return;
            }
            // The deserialiser's constructor moves to the first record.
            deserializer = std::make_unique<serializer::CDeSerializerXML>(reader.get());
            ended = !settle();
        }

        bool CCommandReplay::nextRecord()
        {
            deserializer->reset();
            return settle();
        }

        bool CCommandReplay::settle()
        {
            // A record without values leaves the reader on its closing tag: skip such records
            // instead of ending the replay there. Each turn reads at least one node, so the end
            // of the input (where the reader keeps standing on its last node) ends the loop.
            for (;;)
            {
                if (deserializer->hasMoreData())
                    return true;
                const wchar_t* name = reader->getNodeName();
                if (reader->getNodeType() != irr::io::EXN_ELEMENT_END || name == nullptr ||
                    std::wstring(name) != L"message")
                    return false;
                if (!reader->read())
                    return false;
                skip(L"an empty record");
                deserializer->reset();
            }
        }

        void CCommandReplay::skip(const wchar_t* what)
        {
            ++skipped;
            if (skipped <= MaxSkipLogLines)
                logMessage((std::wstring(L"CCommandReplay: skipping ") + what + L" in the replay file").c_str(),
                           irr::ELL_WARNING);
        }

        void CCommandReplay::step()
        {
            if (deserializer == nullptr || timer == nullptr)
                return;
            while (!ended)
            {
                const irr::u32 now = timer->getTime();
                if (now < nextTime)
                {
                    // A still screen's loop sleeps: it steps again when the next record is due.
                    CLoopWake::getInstance().wakeIn(std::chrono::milliseconds(nextTime - now));
                    return;
                }
                std::unique_ptr<messages::IMessage> message(factory->createMessage(deserializer.get()));
                if (message == nullptr)
                    skip(L"a record that is no message");
                else if (message->getMessageId() == messages::Delay)
                {
                    irr::u32 delay = static_cast<messages::CDelay*>(message.get())->getDelay();
                    if (delay > MaxDelayMs)
                    {
                        skip(L"an absurd delay");
                        delay = 0;
                    }
                    nextTime = timer->getTime() + delay;
                }
                else
                    sendUp(message.release());
                ended = !nextRecord();
            }
        }
    }
}
