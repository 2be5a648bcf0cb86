#pragma once
#include <vector>
#include <IEventReceiver.h>
#include "helpers/CHeld.h"

namespace irr
{
    namespace scene
    {
        class ISceneManager;
    }
    namespace gui
    {
        class IGUIEnvironment;
    }
}

namespace vostrel
{
    namespace command
    {
        class ICommand;
        class IStackObserver;

        // The stack of active commands (bottom first) with its stash of parked stacks.
        // Owned outright by the main object; not reference counted.
        //
        // Usage: park what is on screen and run a game on a fresh stack; a command of the game
        // later brings the parked stack back.
        //
        //     stack->stash(hub->getSceneManager(), hub->getGUIEnvironment());
        //     const CHeld<ICommand> logic = adopt<ICommand>(new CCommandGameLogic());
        //     stack->push(logic.get(), true);   // grabs: the stack holds a reference
        //     // the creator's reference goes with the holder
        //     ...
        //     stack->clear();             // at the end of this frame every command goes,
        //     stack->requestRestore(sceneManager, gui);  // and the parked stack comes back
        class ICommandStack : public irr::IEventReceiver
        {
        public:
            virtual ~ICommandStack() = default;

            // Offers the event to the commands that want events, newest first, until one consumes it.
            bool OnEvent(const irr::SEvent& event) override = 0;

            // Links, grabs and appends the command; calls onPushed (fresh) or onRestored (not fresh).
            // The caller lets its own creation reference go afterwards. Null gives null.
            virtual ICommand* push(ICommand* command, bool fresh) = 0;
            // Parks every command (the stash takes over the stack's references) together with the
            // scene nodes and GUI elements below the roots of the given scene manager and GUI
            // (either may be null). Both are borrowed.
            virtual void stash(irr::scene::ISceneManager* sceneManager, irr::gui::IGUIEnvironment* gui) = 0;
            // The restore itself runs at the end of the next frame. False when the stash is empty.
            // Both arguments are borrowed.
            virtual bool requestRestore(irr::scene::ISceneManager* sceneManager, irr::gui::IGUIEnvironment* gui) = 0;
            virtual bool dropTopStash() = 0;
            virtual void removeStashedReceivers() = 0;
            // Parks only the given commands (as stash does for all): the stash entry takes over the
            // holders. The scene manager and GUI are borrowed.
            virtual void stashCommands(std::vector<CHeld<ICommand>> commands, irr::scene::ISceneManager* sceneManager,
                                       irr::gui::IGUIEnvironment* gui) = 0;
            // Queues the command for removal at the end of the frame. False if it is not on the stack.
            virtual bool removeCommand(ICommand* command) = 0;
            virtual bool isStashEmpty() = 0;
            // Queues every command of the stack for removal; the stack is empty after the next frame.
            virtual void clear() = 0;
            // The newest command, borrowed (not grabbed); null on an empty stack.
            virtual ICommand* top() = 0;
            // Takes the observer (grabbed; the previous one is dropped) and returns it, borrowed.
            virtual IStackObserver* setObserver(IStackObserver* observer) = 0;
            // Borrowed; null without one.
            virtual IStackObserver* getObserver() = 0;
            // One frame; false when the stack is empty afterwards.
            virtual bool run() = 0;
        };
    }
}
