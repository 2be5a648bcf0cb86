#pragma once
#include <cstddef>
#include <vector>
#include "helpers/CHeld.h"

namespace irr
{
    namespace gui
    {
        class IGUIElement;
    }
}

namespace vostrel
{
    namespace gui
    {
        // Elements to be taken out of the GUI later, at a point where nobody walks a child list
        // (the engine keeps no deletion queue for GUI elements). The queue holds one reference
        // per queued element; flush removes each from its parent and drops that reference.
        // Main thread only. The program flushes the process-wide queue once per frame.
        class CGuiDeletionQueue
        {
        public:
            CGuiDeletionQueue() = default;
            CGuiDeletionQueue(const CGuiDeletionQueue&) = delete;
            CGuiDeletionQueue& operator=(const CGuiDeletionQueue&) = delete;
            // Flushes what is still queued.
            ~CGuiDeletionQueue();

            // The queue the program flushes every frame.
            static CGuiDeletionQueue& getInstance();

            // Grabs the element and queues it; an element already queued, or null, is ignored.
            void add(irr::gui::IGUIElement* element);
            bool contains(const irr::gui::IGUIElement* element) const;
            std::size_t size() const { return elements.size(); }
            // Removes every queued element from its parent and drops the queue's reference.
            // Elements queued while the flush runs wait for the next flush.
            void flush();

        private:
            std::vector<CHeld<irr::gui::IGUIElement>> elements;
        };

        // Queues the element in the process-wide queue.
        void addToDeletionQueue(irr::gui::IGUIElement* element);
    }
}
