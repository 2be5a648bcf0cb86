#pragma once
#include <IEventReceiver.h>
#include <IReferenceCounted.h>

namespace vostrel
{
    namespace messages
    {
        class IMessage;
    }

    namespace command
    {
        // Base of every command. Commands on the stack form a chain (lower = pushed earlier,
        // upper = pushed later); messages travel along it, synchronously and depth-first, and the
        // command at the end of the chain deletes them.
        //
        // Usage: a command that answers a request from above with a message up the chain.
        //
        //     class CCommandEcho : public ICommand
        //     {
        //     public:
        //         // Borrowed: once this returns, receiveFromAbove passes the message on down.
        //         void onMessageFromAbove(messages::IMessage* message) override
        //         {
        //             if (message->getMessageId() == messages::StartGame)
        //                 sendUp(new messages::CActivePlayer(1));  // the chain owns it from here
        //         }
        //     };
        //
        //     const CHeld<ICommand> echo = adopt<ICommand>(new CCommandEcho());   // the creator's reference
        //     stack->push(echo.get(), true);   // the stack grabs its own; the holder lets the creator's go
        class ICommand : public irr::IEventReceiver, public irr::IReferenceCounted
        {
        public:
            ICommand();
            // Joins the two neighbours so the chain stays whole.
            virtual ~ICommand();

            bool OnEvent(const irr::SEvent& event) override;

            virtual void onMessageFromAbove(messages::IMessage* message);
            virtual void onMessageFromBelow(messages::IMessage* message);
            virtual void onMessageReachedBottom(messages::IMessage* message);
            virtual void onMessageReachedTop(messages::IMessage* message);

            virtual void step();

            // Delivery along the chain; never overridden. The message is borrowed for the call.
            virtual void receiveFromAbove(messages::IMessage* message) final;
            virtual void receiveFromBelow(messages::IMessage* message) final;
            // Hands the message over for good: the chain deletes it.
            virtual void sendDown(messages::IMessage* message) final;
            virtual void sendUp(messages::IMessage* message) final;

            virtual bool isFinished();
            virtual bool wantsEvents();

            virtual void onPushed();
            virtual void onStashed();
            virtual void onRestored();
            virtual void onStackRestored();

            // The neighbours in the chain, set by the stack; not grabbed (the stack holds the references).
            void setLowerCommand(ICommand* command) { lowerCommand = command; }
            void setUpperCommand(ICommand* command) { upperCommand = command; }
            ICommand* getLowerCommand() const { return lowerCommand; }
            ICommand* getUpperCommand() const { return upperCommand; }

        protected:
            ICommand* lowerCommand;
            ICommand* upperCommand;
        };
    }
}
