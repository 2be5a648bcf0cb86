#include "gui/tree/CGuiDeletionQueue.h"
#include <algorithm>
#include <IGUIElement.h>

namespace vostrel
{
    namespace gui
    {
        CGuiDeletionQueue::~CGuiDeletionQueue() { flush(); }

        CGuiDeletionQueue& CGuiDeletionQueue::getInstance()
        {
            static CGuiDeletionQueue queue;
            return queue;
        }

        void CGuiDeletionQueue::add(irr::gui::IGUIElement* element)
        {
            if (element == nullptr || contains(element))
                return;
            elements.push_back(share(element));
        }

        bool CGuiDeletionQueue::contains(const irr::gui::IGUIElement* element) const
        {
            return std::any_of(elements.begin(), elements.end(), [element](const CHeld<irr::gui::IGUIElement>& queued) {
                return queued.get() == element;
            });
        }

        void CGuiDeletionQueue::flush()
        {
            // Removing an element may queue others (a destructor, a modal screen that removes
            // itself); those wait in the emptied list for the next flush.
            // Each reference goes right after its element leaves its parent.
            std::vector<CHeld<irr::gui::IGUIElement>> pending;
            pending.swap(elements);
            for (CHeld<irr::gui::IGUIElement>& element : pending)
            {
                element->remove();
                element.reset();
            }
        }

        void addToDeletionQueue(irr::gui::IGUIElement* element) { CGuiDeletionQueue::getInstance().add(element); }
    }
}
