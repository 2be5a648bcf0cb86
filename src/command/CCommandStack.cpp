#include "command/CCommandStack.h"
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
        CCommandStack::CCommandStack()
            : restoreRequested(false), stashHappened(false), stackModified(false), pendingGui(nullptr),
              pendingSceneManager(nullptr)
        {}

        CCommandStack::~CCommandStack()
        {
            // Nothing is offered events any more while commands die (their destructors may log).
            eventReceivers.clear();
            removalList.clear();
            observer.reset();

            std::vector<ICommand*> active;
            active.swap(stack);
            for (ICommand* command : active)
                command->drop();

            std::vector<SStashEntry> entries;
            entries.swap(stashEntries);
            for (SStashEntry& entry : entries)
            {
                for (ICommand* command : entry.commands)
                    command->drop();
                entry.scene.reset();
                entry.gui.reset();
            }
        }

        bool CCommandStack::eraseFirst(std::vector<ICommand*>& list, ICommand* command)
        {
            auto it = std::find(list.begin(), list.end(), command);
            if (it == list.end())
                return false;
            list.erase(it);
            return true;
        }

        bool CCommandStack::contains(const std::vector<ICommand*>& list, const ICommand* command)
        {
            return std::find(list.begin(), list.end(), command) != list.end();
        }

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

        ICommand* CCommandStack::push(ICommand* command, bool fresh)
        {
            if (command == nullptr)
                return nullptr;
            stackModified = true;
            if (!stack.empty())
            {
                stack.back()->setUpperCommand(command);
                command->setLowerCommand(stack.back());
            }
            command->grab();
            stack.push_back(command);
            if (command->wantsEvents())
            {
                if (contains(eventReceivers, command))
                    logMessage(L"CCommandStack: Skipping adding an event receiver a second time.", irr::ELL_WARNING);
                else
                    eventReceivers.push_back(command);
            }
            if (fresh)
                command->onPushed();
            else
                command->onRestored();
            return command;
        }

        void CCommandStack::stash(irr::scene::ISceneManager* sceneManager, irr::gui::IGUIEnvironment* gui)
        {
            stackModified = true;
            stashHappened = true;
            std::vector<ICommand*> commands;
            commands.swap(stack);
            stashCommands(commands, sceneManager, gui);
        }

        void CCommandStack::stashCommands(std::vector<ICommand*>& commands, irr::scene::ISceneManager* sceneManager,
                                          irr::gui::IGUIEnvironment* gui)
        {
            SStashEntry entry;
            entry.scene = adopt(new CStashScene(sceneManager));
            stashHappened = true;
            if (sceneManager != nullptr)
            {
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
            stashEntries.push_back(std::move(entry));
            for (ICommand* command : commands)
            {
                stashEntries.back().commands.push_back(command);
                command->onStashed();
            }
        }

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
            for (ICommand* command : entry.commands)
            {
                // A parked command may still be listed as a receiver until the next frame.
                if (!contains(stack, command))
                    eraseFirst(eventReceivers, command);
                eraseFirst(removalList, command);
                command->drop();
            }
            entry.scene.reset();
            entry.gui.reset();
            return true;
        }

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

        bool CCommandStack::removeCommand(ICommand* command)
        {
            if (command == nullptr || !contains(stack, command))
                return false;
            removalList.push_back(command);
            return true;
        }

        bool CCommandStack::isStashEmpty() { return stashEntries.empty(); }

        void CCommandStack::clear()
        {
            for (ICommand* command : stack)
                removalList.push_back(command);
        }

        ICommand* CCommandStack::top() { return stack.empty() ? nullptr : stack.back(); }

        IStackObserver* CCommandStack::setObserver(IStackObserver* newObserver)
        {
            observer.hold(newObserver);
            return observer.get();
        }

        IStackObserver* CCommandStack::getObserver() { return observer.get(); }

        bool CCommandStack::run()
        {
            if (observer != nullptr)
                observer->update();
            stackModified = false;

            std::vector<ICommand*> finished;
            if (!stack.empty())
            {
                // A snapshot: the step of a command may push or stash, which ends the walk.
                const std::vector<ICommand*> walk(stack);
                for (auto it = walk.rbegin(); it != walk.rend(); ++it)
                {
                    ICommand* command = *it;
                    command->step();
                    if (command->isFinished())
                        finished.push_back(command);
                    if (stackModified)
                        break;
                }
            }

            for (ICommand* command : finished)
            {
                eraseFirst(eventReceivers, command);
                // Stashed in this frame: its reference now belongs to the stash entry.
                if (eraseFirst(stack, command))
                    command->drop();
            }

            if (stashHappened)
            {
                removeStashedReceivers();
                stashHappened = false;
            }

            while (!removalList.empty())
            {
                ICommand* command = removalList.front();
                removalList.erase(removalList.begin());
                eraseFirst(eventReceivers, command);
                if (eraseFirst(stack, command))
                    command->drop();
            }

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
            if (pendingSceneManager != nullptr)
            {
                SStashEntry& entry = stashEntries.back();
                const irr::core::list<irr::scene::ISceneNode*> children = entry.scene->getChildren();
                for (irr::scene::ISceneNode* child : children)
                    pendingSceneManager->getRootSceneNode()->addChild(child);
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
            std::vector<ICommand*> commands;
            commands.swap(stashEntries.back().commands);
            for (ICommand* command : commands)
            {
                push(command, false);
                command->drop();
            }
            dropTopStashHolders();
            pendingSceneManager = nullptr;
            pendingGui = nullptr;
            const std::vector<ICommand*> restored(stack);
            for (ICommand* command : restored)
                command->onStackRestored();
        }
    }
}
