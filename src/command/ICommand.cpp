/*
 * Implements the message chain along the stacked commands. A message enters with receiveFromAbove
 * or receiveFromBelow, the hook for that direction runs, and the message passes to the next
 * neighbour in the same direction. When no neighbour is left, the end command's reached hook sees
 * the message, which is then deleted. The destructor unlinks the command from its neighbours, and
 * every other hook is an empty default.
 */
#include "command/ICommand.h"
#include <memory>
#include "messages/IMessage.h"

namespace vostrel
{
    namespace command
    {
        ICommand::ICommand() : lowerCommand(nullptr), upperCommand(nullptr) {}

        // Splices the neighbours together: in a chain A-B-C, deleting B sets A's upper to C and
        // C's lower to A.
        ICommand::~ICommand()
        {
            if (lowerCommand != nullptr)
                lowerCommand->setUpperCommand(upperCommand);
            if (upperCommand != nullptr)
                upperCommand->setLowerCommand(lowerCommand);
        }

        bool ICommand::OnEvent(const irr::SEvent&) { return false; }

        void ICommand::onMessageFromAbove(messages::IMessage*) {}
        void ICommand::onMessageFromBelow(messages::IMessage*) {}
        void ICommand::onMessageReachedBottom(messages::IMessage*) {}
        void ICommand::onMessageReachedTop(messages::IMessage*) {}
        void ICommand::step() {}

        void ICommand::receiveFromAbove(messages::IMessage* message)
        {
            onMessageFromAbove(message);
            sendDown(message);
        }

        void ICommand::receiveFromBelow(messages::IMessage* message)
        {
            onMessageFromBelow(message);
            sendUp(message);
        }

        void ICommand::sendDown(messages::IMessage* message)
        {
            if (lowerCommand != nullptr)
            {
                lowerCommand->receiveFromAbove(message);
                return;
            }
            // No lower neighbour means this command is the bottom: the message is owned here and
            // deleted as soon as onMessageReachedBottom returns, so the hook must not keep the
            // pointer.
            const std::unique_ptr<messages::IMessage> arrived(message);
            onMessageReachedBottom(arrived.get());
        }

        void ICommand::sendUp(messages::IMessage* message)
        {
            if (upperCommand != nullptr)
            {
                upperCommand->receiveFromBelow(message);
                return;
            }
            const std::unique_ptr<messages::IMessage> arrived(message);
            onMessageReachedTop(arrived.get());
        }

        bool ICommand::isFinished() { return false; }
        bool ICommand::wantsEvents() { return false; }
        void ICommand::onPushed() {}
        void ICommand::onStashed() {}
        void ICommand::onRestored() {}
        void ICommand::onStackRestored() {}
    }
}
