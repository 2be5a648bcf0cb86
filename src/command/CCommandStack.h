#pragma once
#include <vector>
#include "command/ICommandStack.h"
#include "command/SStashEntry.h"
#include "helpers/CHeld.h"

namespace vostrel
{
    namespace command
    {
        // The command stack of the program. Every command on the stack or in a stash entry has
        // one holder there, which lets its reference go once, when the command leaves; the
        // receiver and removal lists only borrow commands that have a holder.
        class CCommandStack : public ICommandStack
        {
        public:
            CCommandStack();
            ~CCommandStack() override;

            bool OnEvent(const irr::SEvent& event) override;
            ICommand* push(ICommand* command, bool fresh) override;
            void stash(irr::scene::ISceneManager* sceneManager, irr::gui::IGUIEnvironment* gui) override;
            bool requestRestore(irr::scene::ISceneManager* sceneManager, irr::gui::IGUIEnvironment* gui) override;
            bool dropTopStash() override;
            void removeStashedReceivers() override;
            void stashCommands(std::vector<CHeld<ICommand>> commands, irr::scene::ISceneManager* sceneManager,
                               irr::gui::IGUIEnvironment* gui) override;
            bool removeCommand(ICommand* command) override;
            bool isStashEmpty() override;
            void clear() override;
            ICommand* top() override;
            IStackObserver* setObserver(IStackObserver* observer) override;
            IStackObserver* getObserver() override;
            bool run() override;

            // For tests and diagnostics; the commands, bottom first, are borrowed.
            std::vector<ICommand*> getCommands() const;
            const std::vector<ICommand*>& getEventReceivers() const { return eventReceivers; }
            std::size_t getStashSize() const { return stashEntries.size(); }

        private:
            // Links and appends the command, taking the holder over; calls onPushed or onRestored.
            ICommand* pushHeld(CHeld<ICommand> command, bool fresh);
            void restoreStash();
            bool dropTopStashHolders();
            // Removes the first occurrence; true when the command was found.
            static bool eraseFirst(std::vector<ICommand*>& list, const ICommand* command);
            // Takes the holder of the first occurrence out of the list (null when it is missing).
            static CHeld<ICommand> takeFirst(std::vector<CHeld<ICommand>>& list, const ICommand* command);
            static bool contains(const std::vector<ICommand*>& list, const ICommand* command);
            static bool contains(const std::vector<CHeld<ICommand>>& list, const ICommand* command);

            std::vector<CHeld<ICommand>> stack;
            std::vector<ICommand*> removalList;
            std::vector<ICommand*> eventReceivers;
            bool restoreRequested;
            bool stashHappened;
            bool stackModified;
            irr::gui::IGUIEnvironment* pendingGui;
            irr::scene::ISceneManager* pendingSceneManager;
            CHeld<IStackObserver> observer;
            std::vector<SStashEntry> stashEntries;
        };
    }
}
