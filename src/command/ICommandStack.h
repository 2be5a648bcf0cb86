#pragma once
#include <vector>
#include <IEventReceiver.h>

namespace irr
{
    namespace scene { class ISceneManager; }
    namespace gui { class IGUIEnvironment; }
}

namespace vostrel
{
    namespace command
    {
        class ICommand;
        class IStackObserver;

        // The stack of active commands (bottom first) with its stash of parked stacks.
        // Owned outright by the main object; not reference counted.
        class ICommandStack : public irr::IEventReceiver
        {
        public:
            virtual ~ICommandStack() = default;

            // Offers the event to the commands that want events, newest first, until one consumes it.
            bool OnEvent(const irr::SEvent& event) override = 0;

            // Links, grabs and appends the command; calls onPushed (fresh) or onRestored (not fresh).
            // The caller drops its own creation reference afterwards. Null gives null.
            virtual ICommand* push(ICommand* command, bool fresh) = 0;
            virtual void stash(irr::scene::ISceneManager* sceneManager, irr::gui::IGUIEnvironment* gui) = 0;
            // The restore itself runs at the end of the next frame. False when the stash is empty.
            virtual bool requestRestore(irr::scene::ISceneManager* sceneManager, irr::gui::IGUIEnvironment* gui) = 0;
            virtual bool dropTopStash() = 0;
            virtual void removeStashedReceivers() = 0;
            virtual void stashCommands(std::vector<ICommand*>& commands, irr::scene::ISceneManager* sceneManager,
                                       irr::gui::IGUIEnvironment* gui) = 0;
            // Queues the command for removal at the end of the frame. False if it is not on the stack.
            virtual bool removeCommand(ICommand* command) = 0;
            virtual bool isStashEmpty() = 0;
            // Queues every command of the stack for removal; the stack is empty after the next frame.
            virtual void clear() = 0;
            virtual ICommand* top() = 0;
            virtual IStackObserver* setObserver(IStackObserver* observer) = 0;
            virtual IStackObserver* getObserver() = 0;
            // One frame; false when the stack is empty afterwards.
            virtual bool run() = 0;
        };
    }
}
