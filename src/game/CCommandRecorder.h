#pragma once
#include <string>
#include <vector>
#include <irrTypes.h>
#include "command/ICommand.h"

namespace irr
{
    class ITimer;
    namespace io { class IFileSystem; }
}

namespace vostrel
{
    namespace messages { class IMessage; }

    namespace command
    {
        // Keeps a copy of every message that travels up past it, each preceded by a CDelay with
        // the milliseconds since the previous one, and writes them all to "replay.xml" in the
        // per-user folder when it is destroyed (even when nothing was recorded). Without a
        // per-user folder nothing is written.
        class CCommandRecorder : public ICommand
        {
        public:
            CCommandRecorder(irr::io::IFileSystem* fileSystem, irr::ITimer* timer);
            // A recorder that writes to the given path instead ("" writes nothing).
            CCommandRecorder(irr::io::IFileSystem* fileSystem, irr::ITimer* timer, const std::string& path);
            ~CCommandRecorder() override;

            void onMessageFromBelow(messages::IMessage* message) override;

            // The recorded messages so far (delays included), oldest first.
            const std::vector<messages::IMessage*>& getMessages() const { return messages; }

        private:
            void writeFile();

            irr::io::IFileSystem* fileSystem;
            irr::ITimer* timer;
            irr::u32 lastTime;
            std::vector<messages::IMessage*> messages;
            std::string path;
        };
    }
}
