/*
 * Tests the deferred deletion queue. An element added to it keeps its place in the GUI tree until
 * flush, which takes it off its parent and releases it. Elements queued while a flush runs wait
 * for the next flush, and the free function addToDeletionQueue fills the process-wide instance.
 */
#include "WidgetFixture.h"
#include "gui/tree/CGuiDeletionQueue.h"

using vostrel::gui::CGuiDeletionQueue;
using irr::core::rect;

namespace
{
    using DeletionQueueTest = WidgetFixture;

    TEST_F(DeletionQueueTest, QueuedElementStaysUntilTheFlushThenLeavesItsParentAndDies)
    {
        CGuiDeletionQueue queue;
        irr::gui::IGUIElement* panel = addArea(100, 100);
        int destroyed = 0;
        // The probe gets the panel and &destroyed, and the checks below expect destroyed to reach
        // 1 only when the panel is freed; the local drop leaves it no other holder here.
        SDestructionProbe* probe = new SDestructionProbe(env, panel, &destroyed);
        probe->drop();

        queue.add(panel);
        // A second add of the same element and an add of null both leave one entry. A count of 2
        // means the queue holds one reference besides the parent's.
        queue.add(panel);
        queue.add(nullptr);
        EXPECT_EQ(queue.size(), 1u);
        EXPECT_TRUE(queue.contains(panel));
        EXPECT_EQ(panel->getReferenceCount(), 2);
        EXPECT_EQ(panel->getParent(), root);
        EXPECT_EQ(destroyed, 0);

        queue.flush();
        EXPECT_EQ(queue.size(), 0u);
        EXPECT_EQ(destroyed, 1);
        EXPECT_TRUE(root->getChildren().empty());
    }

    // A removal that queues further elements (as a layout may) leaves them for the next flush.
    struct SQueueingElement : irr::gui::IGUIElement
    {
        SQueueingElement(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, CGuiDeletionQueue* newQueue,
                         irr::gui::IGUIElement* newOther)
            : irr::gui::IGUIElement(irr::gui::EGUIET_ELEMENT, env, parent, -1, rect<irr::s32>(0, 0, 1, 1)),
              queue(newQueue), other(newOther)
        {}
        // Runs during the first flush, when the queue releases this element, so other is queued
        // mid-flush.
        ~SQueueingElement() override { queue->add(other); }
        CGuiDeletionQueue* queue;
        irr::gui::IGUIElement* other;
    };

    TEST_F(DeletionQueueTest, ElementsQueuedDuringAFlushWaitForTheNextOne)
    {
        CGuiDeletionQueue queue;
        irr::gui::IGUIElement* later = addArea(10, 10);
        SQueueingElement* first = new SQueueingElement(env, root, &queue, later);
        first->drop();
        queue.add(first);
        queue.flush();
        // The first flush handled only first. later, queued by first's destructor, is still
        // waiting and still under root.
        EXPECT_EQ(queue.size(), 1u);
        EXPECT_EQ(later->getParent(), root);
        queue.flush();
        EXPECT_TRUE(root->getChildren().empty());
    }

    TEST_F(DeletionQueueTest, ProcessWideQueueIsTheOneAddToDeletionQueueFills)
    {
        irr::gui::IGUIElement* panel = addArea(10, 10);
        vostrel::gui::addToDeletionQueue(panel);
        EXPECT_TRUE(CGuiDeletionQueue::getInstance().contains(panel));
        CGuiDeletionQueue::getInstance().flush();
        EXPECT_TRUE(root->getChildren().empty());
    }
}
