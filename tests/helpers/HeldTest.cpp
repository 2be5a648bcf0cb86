// The holder of reference-counted engine objects: which operation grabs, which drops, and when
// the object goes; the counts are read from the object itself.
#include <gtest/gtest.h>
#include <utility>
#include <vector>
#include <IReferenceCounted.h>
#include "helpers/CHeld.h"

namespace
{
    // Notes its own end, so a test sees the last drop happen (and a second one as a failure of
    // the sanitizer build).
    class Counted : public irr::IReferenceCounted
    {
    public:
        explicit Counted(int* newEnded) : ended(newEnded) {}
        ~Counted() override { ++*ended; }

    private:
        int* ended;
    };

    class Derived : public Counted
    {
    public:
        using Counted::Counted;
    };

    using vostrel::adopt;
    using vostrel::CHeld;
    using vostrel::share;
}

TEST(Held, AdoptTakesTheCreatorsReferenceShareGrabsAndTheEndDropsOnce)
{
    int ended = 0;
    {
        CHeld<Counted> created = adopt(new Counted(&ended));
        EXPECT_EQ(created->getReferenceCount(), 1);
        {
            CHeld<Counted> borrowed = share(created.get());
            EXPECT_EQ(created->getReferenceCount(), 2);
            EXPECT_EQ(borrowed.get(), created.get());
        }
        EXPECT_EQ(created->getReferenceCount(), 1);
        EXPECT_EQ(ended, 0);
    }
    EXPECT_EQ(ended, 1);

    // A borrowed object outlives the holder; its owner's reference remains.
    Counted* owned = new Counted(&ended);
    {
        CHeld<Counted> held = share(owned);
        EXPECT_EQ(owned->getReferenceCount(), 2);
    }
    EXPECT_EQ(owned->getReferenceCount(), 1);
    EXPECT_TRUE(owned->drop());
    EXPECT_EQ(ended, 2);
}

TEST(Held, CopyGrabsMoveHandsOnAndAssignmentDropsWhatWasHeld)
{
    int ended = 0;
    CHeld<Counted> first = adopt(new Counted(&ended));
    Counted* object = first.get();

    CHeld<Counted> copy(first);
    EXPECT_EQ(object->getReferenceCount(), 2);
    CHeld<Counted> moved(std::move(copy));
    EXPECT_EQ(object->getReferenceCount(), 2);
    EXPECT_FALSE(copy);
    EXPECT_EQ(moved.get(), object);

    CHeld<Counted> assigned;
    assigned = first;
    EXPECT_EQ(object->getReferenceCount(), 3);
    assigned = assigned; // self-assignment keeps the reference
    EXPECT_EQ(object->getReferenceCount(), 3);
    CHeld<Counted>& same = assigned;
    assigned = std::move(same); // so does a self-move
    EXPECT_EQ(object->getReferenceCount(), 3);
    EXPECT_EQ(assigned.get(), object);

    // Assigning another object drops the one held before, once.
    int otherEnded = 0;
    CHeld<Counted> other = adopt(new Counted(&otherEnded));
    other = first;
    EXPECT_EQ(otherEnded, 1);
    EXPECT_EQ(object->getReferenceCount(), 4);
    // A moved-into holder drops its old object and takes the reference without a grab.
    CHeld<Counted> target = adopt(new Counted(&otherEnded));
    target = std::move(other);
    EXPECT_EQ(otherEnded, 2);
    EXPECT_EQ(object->getReferenceCount(), 4);

    // In a vector that grows, the objects are moved, not copied.
    std::vector<CHeld<Counted>> held;
    for (int i = 0; i < 20; ++i)
        held.push_back(first);
    EXPECT_EQ(object->getReferenceCount(), 24);
    held.clear();
    EXPECT_EQ(object->getReferenceCount(), 4);

    first = nullptr;
    moved.reset();
    assigned.reset();
    EXPECT_EQ(ended, 0);
    target.reset();
    EXPECT_EQ(ended, 1);
    target.reset(); // a null holder does nothing
    EXPECT_EQ(ended, 1);
}

TEST(Held, HoldGrabsBeforeItDropsAndReleaseHandsTheReferenceOver)
{
    int ended = 0;
    CHeld<Counted> held = adopt(new Counted(&ended));
    Counted* object = held.get();
    // Holding the object already held does not destroy it.
    held.hold(object);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(object->getReferenceCount(), 1);
    held.hold(nullptr);
    EXPECT_EQ(ended, 1);

    held = adopt(new Counted(&ended));
    object = held.get();
    Counted* handed = held.release();
    EXPECT_FALSE(held);
    EXPECT_EQ(handed, object);
    EXPECT_EQ(object->getReferenceCount(), 1);
    EXPECT_EQ(ended, 1);
    // The receiver's holder adopts what was handed over.
    CHeld<Counted> receiver = adopt(handed);
    receiver.reset();
    EXPECT_EQ(ended, 2);
}

TEST(Held, HolderOfTheBaseTakesADerivedHolder)
{
    int ended = 0;
    CHeld<Derived> derived = adopt(new Derived(&ended));
    CHeld<Counted> copied(derived);
    EXPECT_EQ(derived->getReferenceCount(), 2);
    CHeld<Counted> moved(std::move(derived));
    EXPECT_EQ(moved->getReferenceCount(), 2);
    EXPECT_FALSE(derived);
    copied.reset();
    moved.reset();
    EXPECT_EQ(ended, 1);
}

TEST(Held, WhileItsObjectGoesTheHolderAlreadyShowsWhatReplacedIt)
{
    // An object whose end looks back at its holder (as an engine object's end may reach its
    // owner) finds the holder empty, or holding its successor, never the object being destroyed.
    struct Looking : public irr::IReferenceCounted
    {
        Looking(CHeld<irr::IReferenceCounted>* newHolder, irr::IReferenceCounted** newSeen)
            : holder(newHolder), seen(newSeen)
        {}
        ~Looking() override { *seen = holder->get(); }
        CHeld<irr::IReferenceCounted>* holder;
        irr::IReferenceCounted** seen;
    };
    CHeld<irr::IReferenceCounted> holder;
    int markerEnded = 0;
    Counted marker(&markerEnded);
    irr::IReferenceCounted* seen = &marker; // anything but null
    holder = adopt<irr::IReferenceCounted>(new Looking(&holder, &seen));
    holder.reset();
    EXPECT_EQ(seen, nullptr);

    holder = adopt<irr::IReferenceCounted>(new Looking(&holder, &seen));
    int ended = 0;
    Counted* successor = new Counted(&ended);
    holder.hold(successor);
    EXPECT_EQ(seen, successor);
    EXPECT_EQ(successor->getReferenceCount(), 2);
    successor->drop(); // the creator's reference
    holder.reset();
    EXPECT_EQ(ended, 1);
}
