/*
 * Runs the program's commands once per frame. Commands are linked to their neighbours when pushed
 * and stepped from the top down by run, and they leave the stack only inside run, after the step
 * walk. Removals are queued in removalList and finished commands are collected during the walk.
 * stash moves the whole stack, the scene root's children, the GUI root's children and the active
 * camera into a new stash entry. requestRestore only records where to put them back, and run
 * performs the restore after that frame's removals.
 */
#include "command/CCommandStack.h"
#include "command/CIdleFrames.h"
#include <algorithm>
#include <utility>
#include <ICameraSceneNode.h>
#include <IGUIEnvironment.h>
#include <ISceneManager.h>
#include "command/CStashGUI.h"
#include "command/CStashScene.h"
#include "command/ICommand.h"
#include "command/IStackObserver.h"
#include "helpers/Log.h"

namespace vostrel
{
    namespace command
    {
        // All flags start cleared and no restore target is pending; the stack, the lists and the
        // stash begin empty.
        CCommandStack::CCommandStack()
            : restoreRequested(false), stashHappened(false), stackModified(false), pendingGui(nullptr),
              pendingSceneManager(nullptr)
        {}

        CCommandStack::~CCommandStack()
        {
            // Nothing is offered events any more while commands die (their destructors may log).
            eventReceivers.clear();
            // The removal list only borrows, so clearing it lets no reference go; the observer is
            // let go before any command.
            removalList.clear();
            observer.reset();

            // Bottom first, out of the members: a command that calls back while it goes finds an
            // empty stack.
            std::vector<CHeld<ICommand>> active;
            active.swap(stack);
            for (CHeld<ICommand>& command : active)
                command.reset();

            // Stashed commands go after the active ones, entry by entry in stash order, each
            // entry's commands before its scene and GUI holders.
            std::vector<SStashEntry> entries;
            entries.swap(stashEntries);
            for (SStashEntry& entry : entries)
            {
                for (CHeld<ICommand>& command : entry.commands)
                    command.reset();
                entry.scene.reset();
                entry.gui.reset();
            }
        }

        // A linear search; only the first match is removed, so a command listed twice stays listed
        // once.
        bool CCommandStack::eraseFirst(std::vector<ICommand*>& list, const ICommand* command)
        {
            auto it = std::find(list.begin(), list.end(), command);
            if (it == list.end())
                return false;
            list.erase(it);
            return true;
        }

        // Matches by pointer identity. run discards the returned holder, so the reference goes at
        // the end of that statement, after the erase has finished.
        CHeld<ICommand> CCommandStack::takeFirst(std::vector<CHeld<ICommand>>& list, const ICommand* command)
        {
            auto it = std::find_if(list.begin(), list.end(),
                                   [command](const CHeld<ICommand>& held) { return held.get() == command; });
            if (it == list.end())
                return nullptr;
            // Out of the vector before the erase: erasing a holder in place would drop the command
            // while the later entries are being moved down, and its destructor may call back into
            // the stack. The caller lets the reference go once the list is whole again.
            CHeld<ICommand> taken = std::move(*it);
            list.erase(it);
            return taken;
        }

        bool CCommandStack::contains(const std::vector<ICommand*>& list, const ICommand* command)
        {
            return std::find(list.begin(), list.end(), command) != list.end();
        }

        bool CCommandStack::contains(const std::vector<CHeld<ICommand>>& list, const ICommand* command)
        {
            return std::any_of(list.begin(), list.end(),
                               [command](const CHeld<ICommand>& held) { return held.get() == command; });
        }

        // Borrowed pointers, bottom first, copied so that callers can walk them while the stack
        // itself changes.
        std::vector<ICommand*> CCommandStack::getCommands() const
        {
            std::vector<ICommand*> commands;
            commands.reserve(stack.size());
            for (const CHeld<ICommand>& command : stack)
                commands.push_back(command.get());
            return commands;
        }

        // Receivers are tried newest first, so the most recently pushed command gets the first
        // chance; the first one that returns true ends the offer.
        bool CCommandStack::OnEvent(const irr::SEvent& event)
        {
            if (eventReceivers.empty())
                return false;
            // Receivers added while the event is offered do not see it; receivers removed meanwhile
            // (a stash entry dropped from inside a handler) are skipped.
            const std::vector<ICommand*> receivers(eventReceivers);
            for (auto it = receivers.rbegin(); it != receivers.rend(); ++it)
            {
                if (!contains(eventReceivers, *it))
                    continue;
                if ((*it)->OnEvent(event))
                    return true;
            }
            return false;
        }

        // A null command is rejected by pushHeld, and null is returned.
        ICommand* CCommandStack::push(ICommand* command, bool fresh) { return pushHeld(share(command), fresh); }

        ICommand* CCommandStack::pushHeld(CHeld<ICommand> held, bool fresh)
        {
            if (held == nullptr)
                return nullptr;
            ICommand* command = held.get();
            // Marks the change, so that a run walk in progress stops after the current step.
            stackModified = true;
            // The new command and the previous top are linked both ways before the new one is
            // appended.
            if (!stack.empty())
            {
                stack.back()->setUpperCommand(command);
                command->setLowerCommand(stack.back().get());
            }
            stack.push_back(std::move(held));
            // wantsEvents is asked only here, at push; a later change of its answer neither adds
            // nor removes the command.
            if (command->wantsEvents())
            {
                if (contains(eventReceivers, command))
                    logMessage(L"CCommandStack: Skipping adding an event receiver a second time.", irr::ELL_WARNING);
                else
                    eventReceivers.push_back(command);
            }
            // fresh separates a new push from a return out of the stash; restoreStash passes
            // false.
            if (fresh)
                command->onPushed();
            else
                command->onRestored();
            return command;
        }

        // The stack is emptied into the new entry. The parked commands stay in the receiver list
        // until the next run, where stashHappened makes it prune them.
        void CCommandStack::stash(irr::scene::ISceneManager* sceneManager, irr::gui::IGUIEnvironment* gui)
        {
            stackModified = true;
            stashHappened = true;
            std::vector<CHeld<ICommand>> commands;
            commands.swap(stack);
            stashCommands(std::move(commands), sceneManager, gui);
        }

        // The scene and GUI children are reparented under the entry's holders, which takes them
        // out of the live scene and GUI; the active camera is only remembered.
        void CCommandStack::stashCommands(std::vector<CHeld<ICommand>> commands,
                                          irr::scene::ISceneManager* sceneManager, irr::gui::IGUIEnvironment* gui)
        {
            SStashEntry entry;
            entry.scene = adopt(new CStashScene(sceneManager));
            stashHappened = true;
            if (sceneManager != nullptr)
            {
                // A copy of the child list, because addChild removes each child from the root,
                // which would change a list being walked.
                const irr::core::list<irr::scene::ISceneNode*> children =
                    sceneManager->getRootSceneNode()->getChildren();
                for (irr::scene::ISceneNode* child : children)
                    entry.scene->addChild(child);
            }
            entry.gui = adopt(new CStashGUI(gui));
            if (gui != nullptr)
            {
                const irr::core::list<irr::gui::IGUIElement*> children = gui->getRootGUIElement()->getChildren();
                for (irr::gui::IGUIElement* child : children)
                    entry.gui->addChild(child);
            }
            entry.camera = sceneManager != nullptr ? sceneManager->getActiveCamera() : nullptr;
            // Each command is moved into the entry before its own onStashed call; commands after
            // it are not in the entry yet at that moment.
            stashEntries.push_back(std::move(entry));
            for (CHeld<ICommand>& command : commands)
            {
                // The pointer is kept because the holder is empty after the move.
                ICommand* parked = command.get();
                stashEntries.back().commands.push_back(std::move(command));
                parked->onStashed();
            }
        }

        // Only records the targets, and returns false without recording anything when no entry
        // exists. A second call before run replaces the targets, and the restore happens at the
        // end of the next run.
        bool CCommandStack::requestRestore(irr::scene::ISceneManager* sceneManager, irr::gui::IGUIEnvironment* gui)
        {
            if (stashEntries.empty())
                return false;
            pendingSceneManager = sceneManager;
            pendingGui = gui;
            restoreRequested = true;
            return true;
        }

        bool CCommandStack::dropTopStash()
        {
            if (stashEntries.empty())
                return false;
            SStashEntry entry = std::move(stashEntries.back());
            stashEntries.pop_back();
            // The entry is out of the members: a command that calls back while it goes sees the
            // stash without it.
            for (CHeld<ICommand>& command : entry.commands)
            {
                // A parked command may still be listed as a receiver until the next frame.
                if (!contains(stack, command.get()))
                    eraseFirst(eventReceivers, command.get());
                // A queued removal would otherwise keep a borrowed pointer to the command after
                // its reference goes.
                eraseFirst(removalList, command.get());
                command.reset();
            }
            entry.scene.reset();
            entry.gui.reset();
            return true;
        }

        // Called after restoreStash has moved the commands out, so only the scene and GUI holders
        // are let go together with the entry.
        bool CCommandStack::dropTopStashHolders()
        {
            if (stashEntries.empty())
                return false;
            SStashEntry& entry = stashEntries.back();
            entry.scene.reset();
            entry.gui.reset();
            stashEntries.pop_back();
            return true;
        }

        void CCommandStack::removeStashedReceivers()
        {
            // Every receiver that is parked in any stash entry, not only the top one: two stashes
            // before a frame would otherwise leave the older entry's commands receiving events.
            std::vector<ICommand*> kept;
            for (ICommand* receiver : eventReceivers)
            {
                bool parked = false;
                // A command that is both on the stack and in a stash entry stays a receiver.
                if (!contains(stack, receiver))
                    for (const SStashEntry& entry : stashEntries)
                        if (contains(entry.commands, receiver))
                        {
                            parked = true;
                            break;
                        }
                if (!parked)
                    kept.push_back(receiver);
            }
            eventReceivers.swap(kept);
        }

        // Only a command currently on the stack is queued, and it leaves at the next run, after
        // the step walk. A second queue entry for the same command finds nothing left to take.
        bool CCommandStack::removeCommand(ICommand* command)
        {
            if (command == nullptr || !contains(stack, command))
                return false;
            removalList.push_back(command);
            return true;
        }

        bool CCommandStack::isStashEmpty() { return stashEntries.empty(); }

        // Queues every current command instead of removing it now, so the stack empties at the
        // next run; commands pushed before that run stay.
        void CCommandStack::clear()
        {
            for (const CHeld<ICommand>& command : stack)
                removalList.push_back(command.get());
        }

        ICommand* CCommandStack::top() { return stack.empty() ? nullptr : stack.back().get(); }

        IStackObserver* CCommandStack::setObserver(IStackObserver* newObserver)
        {
            observer.hold(newObserver);
            return observer.get();
        }

        IStackObserver* CCommandStack::getObserver() { return observer.get(); }

        // Order per frame: the observer update, the step walk from the top down, the idle wake-up,
        // finished commands out, stashed receivers pruned, queued removals, then a pending
        // restore. Returns whether any command is left.
        bool CCommandStack::run()
        {
            if (observer != nullptr)
                observer->update();
            // Cleared before the walk, so that only pushes and stashes made by this frame's steps
            // end it early.
            stackModified = false;

            std::vector<ICommand*> finished;
            if (!stack.empty())
            {
                // A snapshot: the step of a command may push or stash, which ends the walk.
                const std::vector<ICommand*> walk = getCommands();
                for (auto it = walk.rbegin(); it != walk.rend(); ++it)
                {
                    ICommand* command = *it;
                    command->step();
                    // A finished command is only collected here; it leaves after the walk,
                    // together with the others.
                    if (command->isFinished())
                        finished.push_back(command);
                    if (stackModified)
                        break;
                }
            }

            // Commands that come or go change the picture (a game starts, the menu comes back).
            if (stackModified || !finished.empty() || !removalList.empty() || restoreRequested)
                CIdleFrames::getInstance().keepAwake();
            for (ICommand* command : finished)
            {
                eraseFirst(eventReceivers, command);
                // Stashed in this frame: its reference now belongs to the stash entry, and the
                // stack has no holder to let go.
                takeFirst(stack, command);
            }

            if (stashHappened)
            {
                removeStashedReceivers();
                stashHappened = false;
            }

            // Front first, in queue order. The entry is erased before takeFirst, so a destructor
            // that queues more removals appends to a list that is already whole.
            while (!removalList.empty())
            {
                ICommand* command = removalList.front();
                removalList.erase(removalList.begin());
                eraseFirst(eventReceivers, command);
                takeFirst(stack, command);
            }

            // The restore comes last, so the commands it brings back are not caught by this
            // frame's removals or finished list.
            if (restoreRequested)
            {
                restoreStash();
                restoreRequested = false;
            }
            return !stack.empty();
        }

        void CCommandStack::restoreStash()
        {
            if (stashEntries.empty())
                return;
            // Without a scene manager the stashed nodes are not reattached and stay under the
            // entry's holder when it is let go below; the GUI is handled the same way.
            if (pendingSceneManager != nullptr)
            {
                SStashEntry& entry = stashEntries.back();
                const irr::core::list<irr::scene::ISceneNode*> children = entry.scene->getChildren();
                for (irr::scene::ISceneNode* child : children)
                    pendingSceneManager->getRootSceneNode()->addChild(child);
                // The camera comes back only with a scene manager, and only when one was active at
                // stash time.
                if (entry.camera != nullptr)
                    pendingSceneManager->setActiveCamera(entry.camera);
            }
            if (pendingGui != nullptr)
            {
                SStashEntry& entry = stashEntries.back();
                const irr::core::list<irr::gui::IGUIElement*> children = entry.gui->getChildren();
                for (irr::gui::IGUIElement* child : children)
                    pendingGui->getRootGUIElement()->addChild(child);
            }
            // Take the commands out first: push may log, and logging re-enters OnEvent.
            std::vector<CHeld<ICommand>> commands;
            commands.swap(stashEntries.back().commands);
            // Pushed bottom first with fresh set to false, so the old order is rebuilt on top of
            // whatever is on the stack now and each command gets onRestored.
            for (CHeld<ICommand>& command : commands)
                pushHeld(std::move(command), false);
            dropTopStashHolders();
            pendingSceneManager = nullptr;
            pendingGui = nullptr;
            // onStackRestored reaches every command on the stack after the restore, including any
            // that were never stashed.
            const std::vector<ICommand*> restored = getCommands();
            for (ICommand* command : restored)
                command->onStackRestored();
        }
    }
}
