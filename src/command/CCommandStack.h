#pragma once
#include <vector>
#include "command/ICommandStack.h"
#include "command/SStashEntry.h"
#include "helpers/CHeld.h"

namespace vostrel
{
    namespace command
    {
        // The command stack of the program. Every command on the stack or in a stash entry holds
        // exactly one reference owned by the stack, released once, when the command leaves.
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
            void stashCommands(std::vector<ICommand*>& commands, irr::scene::ISceneManager* sceneManager,
                               irr::gui::IGUIEnvironment* gui) override;
            bool removeCommand(ICommand* command) override;
            bool isStashEmpty() override;
            void clear() override;
            ICommand* top() override;
            IStackObserver* setObserver(IStackObserver* observer) override;
            IStackObserver* getObserver() override;
            bool run() override;

            // For tests and diagnostics.
            const std::vector<ICommand*>& getCommands() const { return stack; }
            const std::vector<ICommand*>& getEventReceivers() const { return eventReceivers; }
            std::size_t getStashSize() const { return stashEntries.size(); }

        private:
            void restoreStash();
            bool dropTopStashHolders();
            // Removes the first occurrence; true when the command was found.
            static bool eraseFirst(std::vector<ICommand*>& list, ICommand* command);
            static bool contains(const std::vector<ICommand*>& list, const ICommand* command);

            std::vector<ICommand*> stack;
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
