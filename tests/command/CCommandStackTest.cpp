/*
 * Tests the command stack's ordering of steps, its offering of events, its reference counting, and
 * its stashing and restoring. Probe commands log every hook into a shared journal. Each probe is
 * created through the fixture, which keeps the creation reference, so held() reads as the number
 * of references the stack owns. TearDown destroys the stack first and then expects each probe to
 * be alive with exactly its test reference, so both an over-release and a leak show up per probe.
 * Tests clear the journal before the call under check, so hooks fired during setup do not appear
 * in the compared string.
 */
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <irrlicht.h>
#include "command/CCommandStack.h"
#include "command/CStashGUI.h"
#include "command/CStashScene.h"
#include "command/ICommand.h"
#include "command/IStackObserver.h"
#include "helpers/Log.h"
#include "support/CaptureLogger.h"

using vostrel::command::CCommandStack;
using vostrel::command::ICommand;

namespace
{
    // What happened, in order, across all probes of one test.
    struct Journal
    {
        // Each hook appends "name.hook"; tests compare the whole sequence through joined().
        std::vector<std::string> calls;
        // Keyed by probe name: false on construction, true in the destructor. held() and TearDown
        // read it instead of touching a probe that may already be freed, so probe names must be
        // unique within a test.
        std::map<std::string, bool> destroyed;
        // Joins the calls with single spaces, e.g. {"Z.step", "Y.step"} gives "Z.step Y.step"; no
        // calls give "".
        std::string joined() const
        {
            std::string all;
            for (const auto& c : calls)
                all += (all.empty() ? "" : " ") + c;
            return all;
        }
    };

    // A command that records every hook. The test keeps the creation reference, so the stack's
    // own reference shows in the count: 2 while on the stack or stashed, 1 once released.
    struct Probe : ICommand
    {
        Probe(std::string newName, Journal* newJournal, bool newEvents = false)
            : name(std::move(newName)), journal(newJournal), events(newEvents)
        {
            // A second probe with the same name would overwrite this entry, which is why the
            // looped tests prefix names with the case.
            newJournal->destroyed[name] = false;
        }
        // The stack's destructor can run this, so the journal must outlive the stack; the fixture
        // declares journal before stack, so it is destroyed after it.
        ~Probe() override { journal->destroyed[name] = true; }
        void step() override
        {
            journal->calls.push_back(name + ".step");
            if (onStep)
                onStep();
        }
        // Tests set finished to make the stack release the command at the end of its step.
        bool isFinished() override { return finished; }
        bool wantsEvents() override { return events; }
        // The returned consumes flag decides whether the stack keeps offering the event to older
        // receivers.
        bool OnEvent(const irr::SEvent&) override
        {
            journal->calls.push_back(name + ".event");
            if (onEvent)
                onEvent();
            return consumes;
        }
        void onPushed() override { journal->calls.push_back(name + ".pushed"); }
        void onStashed() override { journal->calls.push_back(name + ".stashed"); }
        void onRestored() override { journal->calls.push_back(name + ".restored"); }
        void onStackRestored() override { journal->calls.push_back(name + ".stackRestored"); }

        std::string name;
        Journal* journal;
        bool events;
        bool finished = false;
        bool consumes = false;
        // The callbacks run after the hook is logged, so the journal shows, e.g., "Y.step" before
        // the "W.pushed" that Y's step causes.
        std::function<void()> onStep;
        std::function<void()> onEvent;
    };

    // A user event with zeroed data; the probes ignore the contents and only log that they were
    // offered it.
    irr::SEvent userEvent()
    {
        irr::SEvent event;
        event.EventType = irr::EET_USER_EVENT;
        event.UserEvent.UserData1 = 0;
        event.UserEvent.UserData2 = 0;
        return event;
    }

    // Owns the probes (the test's references) and the stack; checks the counts without touching
    // a probe that an over-release has already destroyed.
    struct StackFixture : ::testing::Test
    {
        Journal journal;
        // Held through unique_ptr so a test can destroy the stack mid-test with reset(), and
        // TearDown can do so before it checks the counts.
        std::unique_ptr<CCommandStack> stack{new CCommandStack()};
        std::vector<Probe*> probes;

        Probe* make(const std::string& name, bool events = false)
        {
            probes.push_back(new Probe(name, &journal, events));
            return probes.back();
        }
        // The number of references besides the test's own; -1 when the probe was destroyed.
        int held(Probe* probe) { return journal.destroyed[probe->name] ? -1 : probe->getReferenceCount() - 1; }
        // With the stack gone, a live probe must have count 1 (the test's own reference), and
        // dropping it destroys it. A probe already destroyed means the stack dropped one reference
        // too many.
        void TearDown() override
        {
            stack.reset();
            for (Probe* probe : probes)
            {
                EXPECT_FALSE(journal.destroyed[probe->name]) << probe->name << " was released once too often";
                if (!journal.destroyed[probe->name])
                {
                    EXPECT_EQ(probe->getReferenceCount(), 1) << probe->name << " still held after the stack died";
                    probe->drop();
                }
            }
        }
    };

    // Logs "observer" on update, so a test can see where the update falls relative to the steps.
    struct CountingObserver : vostrel::command::IStackObserver
    {
        explicit CountingObserver(Journal* newJournal) : journal(newJournal) {}
        void setElement(irr::gui::IGUIElement*) override {}
        void update() override { journal->calls.push_back("observer"); }
        Journal* journal;
    };
}

// Each push links the new command above the old top. The walk steps from the top, Z then Y. Y's
// push of W ends the walk, so X misses this frame, and W lands above Z. The next frame walks all
// four.
TEST_F(StackFixture, StepsRunTopDownAndAPushDuringTheWalkEndsIt)
{
    Probe* x = make("X");
    Probe* y = make("Y");
    Probe* z = make("Z");
    Probe* w = make("W");
    stack->push(x, true);
    stack->push(y, true);
    stack->push(z, true);
    EXPECT_EQ(x->getUpperCommand(), y);
    EXPECT_EQ(y->getLowerCommand(), x);
    EXPECT_EQ(z->getLowerCommand(), y);
    EXPECT_EQ(stack->top(), z);

    // Guard so W is pushed only once; a second push would add another stack entry and another
    // reference.
    bool pushed = false;
    y->onStep = [&] {
        if (!pushed)
        {
            pushed = true;
            stack->push(w, true);
        }
    };
    // Drops the pushed hooks from setup so only this frame's steps are compared.
    journal.calls.clear();
    EXPECT_TRUE(stack->run());
    EXPECT_EQ(journal.joined(), "Z.step Y.step W.pushed");
    EXPECT_EQ(w->getLowerCommand(), z);

    journal.calls.clear();
    EXPECT_TRUE(stack->run());
    EXPECT_EQ(journal.joined(), "W.step Z.step Y.step X.step");
    for (Probe* p : {x, y, z, w})
        EXPECT_EQ(held(p), 1) << p->name;
}

// A null push, removing an absent command and dropping a missing stash all fail. held(x) stays 0,
// showing the stack took no reference.
TEST_F(StackFixture, NullAndMissingCommandsChangeNothing)
{
    Probe* x = make("X");
    EXPECT_EQ(stack->push(nullptr, true), nullptr);
    EXPECT_FALSE(stack->removeCommand(x));
    EXPECT_FALSE(stack->requestRestore(nullptr, nullptr));
    EXPECT_FALSE(stack->dropTopStash());
    EXPECT_TRUE(stack->isStashEmpty());
    EXPECT_EQ(stack->top(), nullptr);
    EXPECT_FALSE(stack->run());
    EXPECT_EQ(held(x), 0);
}

// B does not want events, so it is never offered one. The others are offered newest first. With no
// consumer OnEvent returns false; once C consumes, A is skipped and the result is true.
TEST_F(StackFixture, EventsAreOfferedNewestFirstUntilOneConsumesThem)
{
    Probe* a = make("A", true);
    Probe* b = make("B", false);
    Probe* c = make("C", true);
    Probe* d = make("D", true);
    for (Probe* p : {a, b, c, d})
        stack->push(p, true);
    journal.calls.clear();
    EXPECT_FALSE(stack->OnEvent(userEvent()));
    EXPECT_EQ(journal.joined(), "D.event C.event A.event");

    c->consumes = true;
    journal.calls.clear();
    EXPECT_TRUE(stack->OnEvent(userEvent()));
    EXPECT_EQ(journal.joined(), "D.event C.event");
}

// B, pushed while A handles the event, does not get that event; on the next event B is the newest
// receiver and is offered first.
TEST_F(StackFixture, ReceiversPushedWhileAnEventIsOfferedDoNotSeeIt)
{
    Probe* a = make("A", true);
    Probe* b = make("B", true);
    stack->push(a, true);
    a->onEvent = [&] { stack->push(b, true); };
    journal.calls.clear();
    stack->OnEvent(userEvent());
    EXPECT_EQ(journal.joined(), "A.event B.pushed");
    a->onEvent = nullptr;
    journal.calls.clear();
    stack->OnEvent(userEvent());
    EXPECT_EQ(journal.joined(), "B.event A.event");
}

// Pushing the same receiver twice gives two command entries with a reference each, but only one
// receiver entry and one warning. Each removal plus a run releases one reference. run returns
// false once the stack is left empty.
TEST_F(StackFixture, ASecondPushOfAReceiverKeepsOneEntryAndWarns)
{
    testsupport::CaptureLogger logger;
    Probe* a = make("A", true);
    stack->push(a, true);
    stack->push(a, true);
    vostrel::setLogger(nullptr);
    EXPECT_EQ(stack->getEventReceivers().size(), 1u);
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].level, irr::ELL_WARNING);
    EXPECT_NE(logger.lines[0].text.find(L"Skipping adding an event receiver a second time."), std::wstring::npos);
    // Two stack entries with a reference each, released one per removal.
    EXPECT_EQ(held(a), 2);
    stack->removeCommand(a);
    EXPECT_TRUE(stack->run());
    EXPECT_EQ(held(a), 1);
    EXPECT_EQ(stack->getCommands().size(), 1u);
    stack->removeCommand(a);
    EXPECT_FALSE(stack->run());
    EXPECT_EQ(held(a), 0);
}

// The ways a command leaves the stack; each must release the stack's reference exactly once.
TEST_F(StackFixture, FinishedAndRemovedCommandsAreReleasedExactlyOnce)
{
    // A case names one way of leaving the stack and the preparation that triggers it.
    struct Case
    {
        const char* name;
        std::function<void(CCommandStack&, Probe*)> prepare;
    };
    const std::vector<Case> cases = {
        {"finished", [](CCommandStack&, Probe* p) { p->finished = true; }},
        {"removed", [](CCommandStack& s, Probe* p) { EXPECT_TRUE(s.removeCommand(p)); }},
        {"removed twice",
         [](CCommandStack& s, Probe* p) {
             s.removeCommand(p);
             s.removeCommand(p);
         }},
        {"finished and removed",
         [](CCommandStack& s, Probe* p) {
             p->finished = true;
             s.removeCommand(p);
         }},
        {"finished and cleared",
         [](CCommandStack& s, Probe* p) {
             p->finished = true;
             s.clear();
         }},
        {"cleared twice",
         [](CCommandStack& s, Probe*) {
             s.clear();
             s.clear();
         }},
    };
    // The stack is shared across cases; each case must leave it empty, or the next case's
    // expectations would fail.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Probe* p = make(std::string("P-") + c.name, true);
        stack->push(p, true);
        ASSERT_EQ(held(p), 1);
        c.prepare(*stack, p);
        journal.calls.clear();
        // In every case, including removal and clear, the command still gets this frame's step and
        // is released afterwards, so a command leaving the stack always has its step in the
        // journal.
        EXPECT_FALSE(stack->run());
        EXPECT_EQ(journal.joined(), p->name + ".step");
        // One reference before the frame, minus the stack's single release.
        EXPECT_EQ(held(p), 1 - 1);
        EXPECT_TRUE(stack->getEventReceivers().empty());
        EXPECT_TRUE(stack->getCommands().empty());
        // Nothing more happens on later frames.
        EXPECT_FALSE(stack->run());
        EXPECT_EQ(held(p), 0);
    }
}

// The pushed hook fires at push time; a command already finished still gets one step before the
// stack releases it.
TEST_F(StackFixture, ACommandFinishedInItsFirstStepWasPushedThenSteppedOnce)
{
    Probe* x = make("X");
    x->finished = true;
    stack->push(x, true);
    EXPECT_FALSE(stack->run());
    EXPECT_EQ(journal.joined(), "X.pushed X.step");
    EXPECT_EQ(held(x), 0);
}

// stash tells the commands bottom-up and empties the visible stack but keeps its references. The
// commands stay receivers until the next run. After a push and a clear, the restore runs after the
// frame's steps: Game steps and is released, each restored command gets restored, then
// stackRestored, and the order and the links come back.
TEST_F(StackFixture, StashAndRestoreMoveTheReferencesAndTellTheCommands)
{
    Probe* x = make("X", true);
    Probe* y = make("Y", true);
    stack->push(x, true);
    stack->push(y, true);
    journal.calls.clear();
    stack->stash(nullptr, nullptr);
    EXPECT_EQ(journal.joined(), "X.stashed Y.stashed");
    EXPECT_FALSE(stack->isStashEmpty());
    EXPECT_EQ(stack->top(), nullptr);
    EXPECT_EQ(held(x), 1);
    EXPECT_EQ(held(y), 1);
    // Parked commands stay receivers until the end of the next frame's steps.
    EXPECT_EQ(stack->getEventReceivers().size(), 2u);
    EXPECT_FALSE(stack->run());
    EXPECT_TRUE(stack->getEventReceivers().empty());

    Probe* game = make("Game", true);
    stack->push(game, true);
    stack->clear();
    EXPECT_TRUE(stack->requestRestore(nullptr, nullptr));
    journal.calls.clear();
    EXPECT_TRUE(stack->run());
    EXPECT_EQ(journal.joined(), "Game.step X.restored Y.restored X.stackRestored Y.stackRestored");
    EXPECT_TRUE(stack->isStashEmpty());
    EXPECT_EQ(stack->getCommands(), (std::vector<ICommand*>{x, y}));
    EXPECT_EQ(stack->getEventReceivers(), (std::vector<ICommand*>{x, y}));
    EXPECT_EQ(held(game), 0);
    EXPECT_EQ(held(x), 1);
    EXPECT_EQ(held(y), 1);
    EXPECT_EQ(y->getLowerCommand(), x);
}

// Stashing inside a handler and pushing right away leaves the parked menu among the receivers
// until the next run's steps. The run then steps only the new commands, newest first. The stash
// keeps the menu's reference.
TEST_F(StackFixture, StashInAnEventHandlerFollowedByPushes)
{
    Probe* menu = make("Menu", true);
    Probe* scene = make("Scene", true);
    Probe* input = make("Input", true);
    stack->push(menu, true);
    menu->onEvent = [&] {
        stack->stash(nullptr, nullptr);
        stack->push(scene, true);
        stack->push(input, true);
    };
    stack->OnEvent(userEvent());
    menu->onEvent = nullptr;
    // The new commands are receivers at once; the parked menu until the next frame's steps.
    EXPECT_EQ(stack->getEventReceivers(), (std::vector<ICommand*>{menu, scene, input}));
    journal.calls.clear();
    EXPECT_TRUE(stack->run());
    EXPECT_EQ(journal.joined(), "Input.step Scene.step");
    EXPECT_EQ(stack->getEventReceivers(), (std::vector<ICommand*>{scene, input}));
    journal.calls.clear();
    stack->OnEvent(userEvent());
    EXPECT_EQ(journal.joined(), "Input.event Scene.event");
    EXPECT_EQ(held(menu), 1);
}

// Y's stash ends the walk, so X is not stepped. Z, although finished this frame, is parked rather
// than released: held stays 1 for all three, and after a restore (with finished reset) all three
// are back in order.
TEST_F(StackFixture, AStashDuringTheWalkEndsItAndAFinishedStashedCommandIsNotReleased)
{
    Probe* x = make("X");
    Probe* y = make("Y");
    Probe* z = make("Z");
    stack->push(x, true);
    stack->push(y, true);
    stack->push(z, true);
    // Z is finished in the frame in which Y's step parks the whole stack.
    z->finished = true;
    y->onStep = [&] { stack->stash(nullptr, nullptr); };
    journal.calls.clear();
    EXPECT_FALSE(stack->run());
    EXPECT_EQ(journal.joined(), "Z.step Y.step X.stashed Y.stashed Z.stashed");
    for (Probe* p : {x, y, z})
        EXPECT_EQ(held(p), 1) << p->name;
    y->onStep = nullptr;
    z->finished = false;
    EXPECT_TRUE(stack->requestRestore(nullptr, nullptr));
    EXPECT_TRUE(stack->run());
    EXPECT_EQ(stack->getCommands(), (std::vector<ICommand*>{x, y, z}));
    for (Probe* p : {x, y, z})
        EXPECT_EQ(held(p), 1) << p->name;
}

// dropTopStash releases the newest stash, so Y loses the stack's reference and is no longer
// offered events. X's lingering receiver entry is still offered until the next run removes it.
TEST_F(StackFixture, DroppingTheTopStashReleasesItsCommandsAndTheirReceiverEntries)
{
    Probe* x = make("X", true);
    Probe* y = make("Y", true);
    stack->push(x, true);
    stack->stash(nullptr, nullptr);
    stack->push(y, true);
    stack->stash(nullptr, nullptr);
    EXPECT_EQ(stack->getStashSize(), 2u);
    EXPECT_TRUE(stack->dropTopStash());
    EXPECT_EQ(held(y), 0);
    // The released command is no longer offered events.
    journal.calls.clear();
    stack->OnEvent(userEvent());
    EXPECT_EQ(journal.joined(), "X.event");
    stack->run();
    // Two stashes before one frame: the older entry's command is no receiver either.
    EXPECT_TRUE(stack->getEventReceivers().empty());
    EXPECT_EQ(held(x), 1);
}

// setObserver returns the observer and takes one reference; setting the same observer again keeps
// the count at 2. The update runs before the steps. Destroying the stack releases the observer,
// the live command Y and the stashed X.
TEST_F(StackFixture, DestroyingTheStackReleasesEveryCommandAndTheObserver)
{
    Probe* x = make("X", true);
    Probe* y = make("Y", true);
    stack->push(x, true);
    stack->stash(nullptr, nullptr);
    stack->push(y, true);
    CountingObserver* observer = new CountingObserver(&journal);
    EXPECT_EQ(stack->setObserver(observer), observer);
    EXPECT_EQ(observer->getReferenceCount(), 2);
    journal.calls.clear();
    stack->run();
    EXPECT_EQ(journal.joined(), "observer Y.step");
    stack->setObserver(observer);
    EXPECT_EQ(observer->getReferenceCount(), 2);
    stack.reset();
    EXPECT_EQ(observer->getReferenceCount(), 1);
    observer->drop();
    // TearDown checks that X and Y are held by nobody but the test.
}

// A command whose last reference is the stack's and whose destructor calls back into the
// stack: it must find the stack whole (without itself and without a gap), and a command it
// pushes from there stays on the stack.
TEST_F(StackFixture, ACommandReleasedFromTheMiddleMayCallBackIntoTheStack)
{
    // Its destructor reads the stack and pushes onto it. Because the test drops its own reference
    // right after pushing, the stack's release is what runs this destructor.
    struct CallingBack : ICommand
    {
        CallingBack(CCommandStack* newStack, Probe* newPushed, std::vector<ICommand*>* newSeen)
            : stack(newStack), pushed(newPushed), seen(newSeen)
        {}
        ~CallingBack() override
        {
            *seen = stack->getCommands();
            stack->push(pushed, true);
        }
        void step() override {}
        bool isFinished() override { return finished; }
        CCommandStack* stack;
        Probe* pushed;
        std::vector<ICommand*>* seen;
        bool finished = false;
    };
    struct Case
    {
        const char* name;
        std::function<void(CCommandStack&, CallingBack*)> release;
    };
    const std::vector<Case> cases = {
        {"finished", [](CCommandStack&, CallingBack* c) { c->finished = true; }},
        {"removed", [](CCommandStack& s, CallingBack* c) { EXPECT_TRUE(s.removeCommand(c)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Replacing the stack destroys the previous case's stack before this case builds its own.
        stack = std::make_unique<CCommandStack>();
        const std::string tag = c.name;
        Probe* below = make("below-" + tag);
        Probe* above = make("above-" + tag);
        Probe* top = make("top-" + tag);
        Probe* late = make("late-" + tag);
        std::vector<ICommand*> seen;
        auto* middle = new CallingBack(stack.get(), late, &seen);
        stack->push(below, true);
        stack->push(middle, true);
        // From here the stack holds the only reference, so the release during run destroys middle.
        middle->drop();
        stack->push(above, true);
        stack->push(top, true);
        c.release(*stack, middle);
        stack->run();
        // The destructor saw the stack without middle and without a gap, and late, pushed from
        // that destructor, stayed on top with one stack reference.
        EXPECT_EQ(seen, (std::vector<ICommand*>{below, above, top}));
        EXPECT_EQ(stack->getCommands(), (std::vector<ICommand*>{below, above, top, late}));
        EXPECT_EQ(held(late), 1);
    }
}

// With an engine scene and GUI the stash parks the nodes, elements and camera and a restore
// brings them back.
TEST_F(StackFixture, StashParksSceneNodesGuiElementsAndTheCamera)
{
    // A null-driver device gives a real scene manager and GUI environment without a window.
    irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_NULL);
    ASSERT_NE(device, nullptr);
    irr::scene::ISceneManager* smgr = device->getSceneManager();
    irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment();
    irr::scene::ISceneNode* node = smgr->addEmptySceneNode();
    irr::scene::ICameraSceneNode* camera = smgr->addCameraSceneNode();
    irr::gui::IGUIElement* button = gui->addButton(irr::core::recti(0, 0, 10, 10));
    Probe* x = make("X");
    stack->push(x, true);

    // With both managers passed, the stash moves the root's scene nodes, GUI elements and camera
    // off the roots.
    stack->stash(smgr, gui);
    EXPECT_TRUE(smgr->getRootSceneNode()->getChildren().empty());
    EXPECT_TRUE(gui->getRootGUIElement()->getChildren().empty());
    EXPECT_NE(node->getParent(), smgr->getRootSceneNode());
    // Clearing the active camera lets the test see that the restore sets it back.
    smgr->setActiveCamera(nullptr);

    EXPECT_TRUE(stack->requestRestore(smgr, gui));
    stack->run();
    EXPECT_EQ(node->getParent(), smgr->getRootSceneNode());
    EXPECT_EQ(camera->getParent(), smgr->getRootSceneNode());
    EXPECT_EQ(smgr->getActiveCamera(), camera);
    EXPECT_EQ(button->getParent(), gui->getRootGUIElement());
    EXPECT_EQ(stack->top(), x);
    // The stack is destroyed while the device and its managers still exist.
    stack.reset();
    device->drop();
}

// Built with null parents, a scene holder has a ±1 box, unit scale and id -1; a GUI holder reports
// the root type and id -1.
TEST(StashHolders, AreInvisibleEmptyHolders)
{
    vostrel::command::CStashScene scene(nullptr);
    EXPECT_EQ(scene.getBoundingBox().MinEdge, irr::core::vector3df(-1.f, -1.f, -1.f));
    EXPECT_EQ(scene.getBoundingBox().MaxEdge, irr::core::vector3df(1.f, 1.f, 1.f));
    EXPECT_EQ(scene.getScale(), irr::core::vector3df(1.f, 1.f, 1.f));
    EXPECT_EQ(scene.getID(), -1);
    vostrel::command::CStashGUI gui(nullptr);
    EXPECT_EQ(gui.getType(), irr::gui::EGUIET_ROOT);
    EXPECT_EQ(gui.getID(), -1);
}
