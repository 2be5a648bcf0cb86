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
            element->grab();
            elements.push_back(element);
        }

        bool CGuiDeletionQueue::contains(const irr::gui::IGUIElement* element) const
        {
            return std::find(elements.begin(), elements.end(), element) != elements.end();
        }

        void CGuiDeletionQueue::flush()
        {
            // Removing an element may queue others (a destructor, a modal screen that removes
            // itself); those wait in the emptied list for the next flush.
            std::vector<irr::gui::IGUIElement*> pending;
            pending.swap(elements);
            for (irr::gui::IGUIElement* element : pending)
            {
                element->remove();
                element->drop();
            }
        }

        void addToDeletionQueue(irr::gui::IGUIElement* element) { CGuiDeletionQueue::getInstance().add(element); }
    }
}
