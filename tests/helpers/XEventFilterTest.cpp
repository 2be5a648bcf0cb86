#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <IEventReceiver.h>
#include <IrrlichtDevice.h>
#include <Keycodes.h>
#include <irrlicht.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include "helpers/CHeld.h"
#include "helpers/CKeyCompose.h"
#include "helpers/CXEventFilter.h"
#include "support/CaptureLogger.h"
#include "support/ScopedLocale.h"
#include "support/TempFolder.h"
#include "support/loadMargin.h"

using vostrel::CXEventFilter;

namespace
{
    // The program's side (a window on a connection of its own, as the engine's) and another
    // client that sends to it, on the display of $DISPLAY.
    class XEventFilterTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            display = std::getenv("DISPLAY") != nullptr ? XOpenDisplay(nullptr) : nullptr;
            sender = std::getenv("DISPLAY") != nullptr ? XOpenDisplay(nullptr) : nullptr;
            if (display == nullptr || sender == nullptr)
                GTEST_SKIP() << "no X display";
            window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 64, 64, 0, 0, 0);
            XSelectInput(display, window, KeyPressMask | KeyReleaseMask);
            XSync(display, False);
            // A device that a close request can close (its run() tells).
            irr::SIrrlichtCreationParameters parameters;
            parameters.DriverType = irr::video::EDT_NULL;
            parameters.LoggingLevel = irr::ELL_NONE;
            device = vostrel::adopt(irr::createDeviceEx(parameters));
            ASSERT_NE(device, nullptr);
        }

        void TearDown() override
        {
            if (display != nullptr)
            {
                if (window != 0)
                    XDestroyWindow(display, window);
                XCloseDisplay(display);
            }
            if (sender != nullptr)
                XCloseDisplay(sender);
        }

        void sendClientMessage(const char* type, long first, Window named, int format = 32)
        {
            XEvent message;
            std::memset(&message, 0, sizeof(message));
            message.xclient.type = ClientMessage;
            message.xclient.window = named;
            message.xclient.message_type = XInternAtom(sender, type, False);
            message.xclient.format = format;
            message.xclient.data.l[0] = first;
            XSendEvent(sender, window, False, NoEventMask, &message);
            XSync(sender, False);
        }

        long atom(const char* name) { return static_cast<long>(XInternAtom(sender, name, False)); }

        void sendKeyPress(KeySym symbol, unsigned state = 0)
        {
            XEvent press;
            std::memset(&press, 0, sizeof(press));
            press.xkey.type = KeyPress;
            press.xkey.window = window;
            press.xkey.root = DefaultRootWindow(sender);
            press.xkey.keycode = XKeysymToKeycode(sender, symbol);
            press.xkey.state = state;
            press.xkey.same_screen = True;
            XSendEvent(sender, window, False, NoEventMask, &press);
            XSync(sender, False);
        }

        // Reads what the server has sent to the window's connection until the condition holds,
        // 10 s on a quiet machine times the load margin at most.
        bool readUntil(const std::function<bool()>& condition)
        {
            const auto deadline = std::chrono::steady_clock::now() + testsupport::loadedDeadline(10.0);
            while (!condition())
            {
                if (std::chrono::steady_clock::now() > deadline)
                    return false;
                // (XPending and XEventsQueued read nothing while the queue holds an event; a
                // search of the queue does.)
                XEvent unused;
                XCheckIfEvent(
                    display, &unused, [](Display*, XEvent*, XPointer) -> int { return 0; }, nullptr);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            return true;
        }

        // The number of client messages in the queue the engine would read.
        int queuedClientMessages()
        {
            XSync(display, False);
            int count = 0;
            XEvent event;
            while (XCheckTypedEvent(display, ClientMessage, &event))
                ++count;
            return count;
        }

        // A key event as the engine posts it for a key it has no code for.
        static irr::SEvent engineKeyEvent(unsigned keyCode, wchar_t character, bool pressed = true)
        {
            irr::SEvent event;
            event.EventType = irr::EET_KEY_INPUT_EVENT;
            event.KeyInput.Char = character;
            event.KeyInput.Key = static_cast<irr::EKEY_CODE>(keyCode);
            event.KeyInput.PressedDown = pressed;
            event.KeyInput.Shift = false;
            event.KeyInput.Control = false;
            return event;
        }

        unsigned keyCode(KeySym symbol) { return XKeysymToKeycode(display, symbol); }

        // The filter's single event in place of the engine's, when the filter takes it (a key
        // that gives one character).
        static bool complete(CXEventFilter& filter, irr::SEvent& event)
        {
            std::vector<irr::SEvent> replacement;
            if (!filter.completeKeyEvent(event, replacement))
                return false;
            EXPECT_EQ(replacement.size(), 1u);
            if (replacement.size() != 1)
                return false;
            event = replacement.front();
            return true;
        }

        Display* display = nullptr;
        Display* sender = nullptr;
        Window window = 0;
        vostrel::CHeld<irr::IrrlichtDevice> device;
    };
}

TEST_F(XEventFilterTest, WindowProtocolsHoldARealDeleteWindowAtom)
{
    CXEventFilter filter(display, window, device.get());
    ASSERT_TRUE(filter.isActive());
    Atom* protocols = nullptr;
    int count = 0;
    ASSERT_NE(XGetWMProtocols(display, window, &protocols, &count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(protocols[0], XInternAtom(display, "WM_DELETE_WINDOW", True));
    EXPECT_NE(protocols[0], static_cast<Atom>(None));
    XFree(protocols);
}

// Every client message leaves the queue; each but the last is ignored and leaves the device
// open, the last (WM_PROTOCOLS, WM_DELETE_WINDOW, naming the window) closes it.
TEST_F(XEventFilterTest, OnlyADeleteWindowForTheWindowCloses)
{
    vostrel::CXEventFilter filter(display, window, device.get());
    testsupport::CaptureLogger logger;
    struct SCase
    {
        const char* type;
        long first;
        bool namesWindow;
        int format;
        const char* line;
    };
    const SCase others[] = {
        {"WM_PROTOCOLS", atom("WM_TAKE_FOCUS"), true, 32, "WM_PROTOCOLS (WM_TAKE_FOCUS)"},
        {"WM_CHANGE_STATE", IconicState, true, 32, "WM_CHANGE_STATE"},
        {"WM_PROTOCOLS", atom("WM_DELETE_WINDOW"), false, 32, "WM_PROTOCOLS (WM_DELETE_WINDOW) naming another window"},
        // Bytes, not an atom.
        {"WM_PROTOCOLS", atom("WM_DELETE_WINDOW"), true, 8, "WM_PROTOCOLS (None)"},
        {"WM_DELETE_WINDOW", atom("WM_DELETE_WINDOW"), true, 32, "WM_DELETE_WINDOW"},
        {"_DROZZLE_OTHER", 7, true, 32, "_DROZZLE_OTHER"},
    };
    unsigned sent = 0;
    for (const SCase& other : others)
    {
        sendClientMessage(other.type, other.first, other.namesWindow ? window : DefaultRootWindow(sender),
                          other.format);
        ++sent;
        ASSERT_TRUE(readUntil([&] { return filter.getIgnoredMessages() == sent; })) << other.type;
        EXPECT_EQ(queuedClientMessages(), 0) << other.type;
        EXPECT_FALSE(filter.closeRequested()) << other.type;
        EXPECT_TRUE(device->run()) << other.type;
        filter.reportMessages();
        EXPECT_TRUE(logger.hasLine(L"CXEventFilter: ignored a client message of type " +
                                       std::wstring(other.line, other.line + std::strlen(other.line)),
                                   irr::ELL_INFORMATION))
            << other.line;
    }

    sendClientMessage("WM_PROTOCOLS", atom("WM_DELETE_WINDOW"), window);
    ASSERT_TRUE(readUntil([&] { return filter.closeRequested(); }));
    EXPECT_EQ(queuedClientMessages(), 0);
    EXPECT_EQ(filter.getIgnoredMessages(), sent);
    EXPECT_FALSE(device->run());
    filter.reportMessages();
    filter.reportMessages();
    EXPECT_EQ(logger.count(L"CXEventFilter: the window was asked to close (WM_DELETE_WINDOW); ending"), 1);
}

// What was queued before the filter existed is treated alike: the client message is taken, the
// key press is the first one kept.
TEST_F(XEventFilterTest, TakesWhatWasQueuedBeforeIt)
{
    sendClientMessage("WM_PROTOCOLS", atom("WM_DELETE_WINDOW"), window);
    sendKeyPress(XK_b);
    ASSERT_TRUE(readUntil([&] { return XEventsQueued(display, QueuedAlready) >= 2; }));
    CXEventFilter filter(display, window, device.get());
    EXPECT_TRUE(filter.closeRequested());
    EXPECT_FALSE(device->run());
    EXPECT_EQ(queuedClientMessages(), 0);
    sendKeyPress(XK_c);
    ASSERT_TRUE(readUntil([&] { return XEventsQueued(display, QueuedAlready) >= 2; }));
    irr::SEvent first = engineKeyEvent(keyCode(XK_b), 0);
    irr::SEvent second = engineKeyEvent(keyCode(XK_c), 0);
    ASSERT_TRUE(complete(filter, first));
    ASSERT_TRUE(complete(filter, second));
    EXPECT_EQ(first.KeyInput.Char, L'b');
    EXPECT_EQ(second.KeyInput.Char, L'c');
}

// A flood of other messages: the first ones are each on a line, the rest counted in one.
TEST_F(XEventFilterTest, AFloodOfOtherMessagesIsCounted)
{
    CXEventFilter filter(display, window, device.get());
    testsupport::CaptureLogger logger;
    for (int i = 0; i < 20; ++i)
        sendClientMessage("_DROZZLE_OTHER", i, window);
    ASSERT_TRUE(readUntil([&] { return filter.getIgnoredMessages() == 20; }));
    filter.reportMessages();
    EXPECT_EQ(logger.count(L"CXEventFilter: ignored a client message of type _DROZZLE_OTHER"), 16);
    EXPECT_TRUE(logger.contains(L"CXEventFilter: ignored 4 more client messages"));
    EXPECT_TRUE(device->run());
}

// A message that comes in while the report runs (its atom names are round trips, which read
// the connection) is reported the next time, not lost.
TEST_F(XEventFilterTest, AMessageThatArrivesDuringTheReportIsReportedNextTime)
{
    CXEventFilter filter(display, window, device.get());
    testsupport::CaptureLogger logger;
    sendClientMessage("WM_PROTOCOLS", atom("WM_TAKE_FOCUS"), window);
    ASSERT_TRUE(readUntil([&] { return filter.getIgnoredMessages() == 1; }));
    // On the program's socket, not yet read.
    sendClientMessage("WM_CHANGE_STATE", IconicState, window);
    pollfd socket{ConnectionNumber(display), POLLIN, 0};
    ASSERT_EQ(::poll(&socket, 1, 10000), 1);
    filter.reportMessages();
    EXPECT_EQ(filter.getIgnoredMessages(), 2u) << "the report's round trip read the second message";
    filter.reportMessages();
    EXPECT_TRUE(logger.hasLine(L"CXEventFilter: ignored a client message of type WM_PROTOCOLS (WM_TAKE_FOCUS)",
                               irr::ELL_INFORMATION));
    EXPECT_TRUE(
        logger.hasLine(L"CXEventFilter: ignored a client message of type WM_CHANGE_STATE", irr::ELL_INFORMATION));
}

TEST_F(XEventFilterTest, OneFilterAtATime)
{
    auto first = std::make_unique<CXEventFilter>(display, window, device.get());
    CXEventFilter second(display, window, device.get());
    EXPECT_TRUE(first->isActive());
    EXPECT_FALSE(second.isActive());
    first.reset();
    // The X library's own handling is back: a client message stays in the queue.
    sendClientMessage("_DROZZLE_OTHER", 1, window);
    ASSERT_TRUE(readUntil([&] { return XEventsQueued(display, QueuedAlready) >= 1; }));
    EXPECT_EQ(queuedClientMessages(), 1);
    CXEventFilter third(display, window, device.get());
    EXPECT_TRUE(third.isActive());
}

// The key presses, in the order the engine posts them, with and without the input method.
class XEventFilterKeyTest : public XEventFilterTest, public ::testing::WithParamInterface<bool>
{};

TEST_P(XEventFilterKeyTest, GivesTheCharacterWhereTheEngineFoundNone)
{
    CXEventFilter filter(display, window, device.get(), GetParam());
    if (GetParam() && !filter.hasInputContext())
        GTEST_SKIP() << "the X library opens no local input method here";
    EXPECT_EQ(filter.hasInputContext(), GetParam());
    sendKeyPress(XK_a);
    sendKeyPress(XK_a, ShiftMask);
    sendKeyPress(XK_Left);
    sendKeyPress(XK_e);
    sendKeyPress(XK_d);
    ASSERT_TRUE(readUntil([&] { return XEventsQueued(display, QueuedAlready) >= 5; }));

    // A press without a character whose key is the raw key code: completed, key KEY_NONE.
    EXPECT_TRUE(filter.givesCharacter(keyCode(XK_a)));
    irr::SEvent event = engineKeyEvent(keyCode(XK_a), 0);
    ASSERT_TRUE(complete(filter, event));
    EXPECT_EQ(event.KeyInput.Char, L'a');
    EXPECT_EQ(event.KeyInput.Key, irr::KEY_NONE);
    // The modifiers of the press count.
    event = engineKeyEvent(keyCode(XK_a), 0);
    ASSERT_TRUE(complete(filter, event));
    EXPECT_EQ(event.KeyInput.Char, L'A');
    // The release of a completed key gets its character and key too, once.
    EXPECT_TRUE(filter.givesCharacter(keyCode(XK_a)));
    event = engineKeyEvent(keyCode(XK_a), 0, false);
    ASSERT_TRUE(complete(filter, event));
    EXPECT_EQ(event.KeyInput.Char, L'A');
    EXPECT_EQ(event.KeyInput.Key, irr::KEY_NONE);
    EXPECT_FALSE(event.KeyInput.PressedDown);
    event = engineKeyEvent(keyCode(XK_a), 0, false);
    EXPECT_FALSE(complete(filter, event));
    // A key without a character stays as it is.
    EXPECT_FALSE(filter.givesCharacter(keyCode(XK_Left)));
    event = engineKeyEvent(irr::KEY_LEFT, 0);
    EXPECT_FALSE(complete(filter, event));
    EXPECT_EQ(event.KeyInput.Key, irr::KEY_LEFT);
    // A release is not a press: it takes none of the kept presses.
    event = engineKeyEvent(keyCode(XK_e), 0, false);
    EXPECT_FALSE(complete(filter, event));
    // The engine's own character is kept (and the press is used up).
    event = engineKeyEvent(irr::KEY_KEY_E, L'e');
    EXPECT_FALSE(complete(filter, event));
    EXPECT_EQ(event.KeyInput.Char, L'e');
    EXPECT_EQ(event.KeyInput.Key, irr::KEY_KEY_E);
    // A key code that is not the one of the press: nothing is guessed.
    EXPECT_FALSE(filter.givesCharacter(keyCode(XK_a)));
    event = engineKeyEvent(keyCode(XK_a), 0);
    EXPECT_FALSE(complete(filter, event));
    EXPECT_EQ(event.KeyInput.Char, 0);
    // None left.
    event = engineKeyEvent(keyCode(XK_a), 0);
    EXPECT_FALSE(complete(filter, event));
}

// (Xlib's Bool macro hides ::testing::Bool.)
INSTANTIATE_TEST_SUITE_P(InputMethod, XEventFilterKeyTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& paramInfo) {
                             return paramInfo.param ? std::string("Utf8Lookup") : std::string("KeySymbolOnly");
                         });

// The presses go through the compose sequences of the user's locale in the order the engine
// posts them: a dead key gives nothing (its raw key code becomes KEY_NONE, its release too), the
// letter after it the composed letter with its own key, and a sequence that composes nothing
// puts the dead key's own character before the key that ended it. A key the engine finds a
// Latin-1 character but no key code for (its raw key code may equal a named key: KEY_SHIFT for
// the French "è") gets KEY_NONE too, and a letter beyond Latin-1 on a letter key ("Ł" on the key
// of "l") gets its character and keeps the letter's key. The dead acute, the "è" and the "l, Ł"
// sit on key codes the display's keyboard leaves free, for the test's duration.
TEST_F(XEventFilterTest, DeadKeysAndKeysOfOtherLayoutsInOrder)
{
    int lowest = 0;
    int highest = 0;
    XDisplayKeycodes(display, &lowest, &highest);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(lowest), highest - lowest + 1, &perCode);
    ASSERT_NE(map, nullptr);
    std::vector<int> freeCodes;
    for (int code = highest; code >= lowest && freeCodes.size() < 3; --code)
    {
        bool unused = true;
        for (int i = 0; i < perCode; ++i)
            unused = unused && map[(code - lowest) * perCode + i] == NoSymbol;
        if (unused)
            freeCodes.push_back(code);
    }
    XFree(map);
    if (freeCodes.size() < 3)
        GTEST_SKIP() << "the keyboard has no three free key codes";
    struct SRestore
    {
        Display* display;
        std::vector<int> codes;
        ~SRestore()
        {
            KeySym none[2] = {NoSymbol, NoSymbol};
            for (int code : codes)
                XChangeKeyboardMapping(display, code, 2, none, 1);
            XSync(display, False);
        }
    } restore{display, freeCodes};
    KeySym bound[3][2] = {{XK_dead_acute, XK_dead_acute}, {XK_egrave, XK_Egrave}, {XK_l, XK_Lstroke}};
    for (int i = 0; i < 3; ++i)
        XChangeKeyboardMapping(display, freeCodes[i], 2, bound[i], 1);
    XSync(display, False);
    // Both connections see the new keys once the server's notice is read.
    ASSERT_TRUE(readUntil([&] {
        XEvent notice;
        while (XCheckTypedEvent(sender, MappingNotify, &notice))
            XRefreshKeyboardMapping(&notice.xmapping);
        return XKeysymToKeycode(display, XK_dead_acute) == freeCodes[0] &&
               XKeysymToKeycode(sender, XK_dead_acute) == freeCodes[0] &&
               XKeysymToKeycode(display, XK_egrave) == freeCodes[1] &&
               XKeysymToKeycode(sender, XK_egrave) == freeCodes[1] &&
               XKeysymToKeycode(display, XK_Lstroke) == freeCodes[2] &&
               XKeysymToKeycode(sender, XK_Lstroke) == freeCodes[2];
    }));
    const int freeCode = freeCodes[0];

    testsupport::ScopedLocale locale(nullptr, nullptr, "de_DE.UTF-8");
    testsupport::CaptureLogger logger;
    CXEventFilter filter(display, window, device.get());
    if (!filter.hasInputContext())
        GTEST_SKIP() << "the X library opens no local input method here";
    EXPECT_TRUE(logger.hasLine(L"CXEventFilter: the compose sequences of the locale \"de_DE.UTF-8\" are used",
                               irr::ELL_INFORMATION));
    sendKeyPress(XK_dead_acute);
    sendKeyPress(XK_e);
    sendKeyPress(XK_dead_acute);
    sendKeyPress(XK_q);
    ASSERT_TRUE(readUntil([&] { return XEventsQueued(display, QueuedAlready) >= 4; }));
    const unsigned deadCode = static_cast<unsigned>(freeCode);
    std::vector<irr::SEvent> events;

    // The engine gives a dead key the X library's Latin-1 character, its spacing accent, and the
    // raw key code. Its line for the key is the filter's to take; asking changes nothing.
    const wchar_t accent = L'\u00B4';
    EXPECT_TRUE(filter.givesCharacter(deadCode));
    EXPECT_TRUE(filter.givesCharacter(deadCode));
    ASSERT_TRUE(filter.completeKeyEvent(engineKeyEvent(deadCode, accent), events));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].KeyInput.Char, 0);
    EXPECT_EQ(events[0].KeyInput.Key, irr::KEY_NONE);
    EXPECT_TRUE(filter.givesCharacter(deadCode));
    ASSERT_TRUE(filter.completeKeyEvent(engineKeyEvent(deadCode, accent, false), events));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].KeyInput.Key, irr::KEY_NONE);
    EXPECT_FALSE(events[0].KeyInput.PressedDown);
    EXPECT_EQ(events[0].KeyInput.Char, 0);

    ASSERT_TRUE(filter.completeKeyEvent(engineKeyEvent(irr::KEY_KEY_E, L'e'), events));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].KeyInput.Char, L'\u00E9');
    EXPECT_EQ(events[0].KeyInput.Key, irr::KEY_KEY_E);

    ASSERT_TRUE(filter.completeKeyEvent(engineKeyEvent(deadCode, accent), events));
    ASSERT_TRUE(filter.completeKeyEvent(engineKeyEvent(irr::KEY_KEY_Q, L'q'), events));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].KeyInput.Char, L'\u00B4');
    EXPECT_EQ(events[0].KeyInput.Key, irr::KEY_NONE);
    EXPECT_TRUE(events[0].KeyInput.PressedDown);
    EXPECT_EQ(events[1].KeyInput.Char, L'q');
    EXPECT_EQ(events[1].KeyInput.Key, irr::KEY_KEY_Q);
    // Nothing is left begun: a letter is itself again.
    sendKeyPress(XK_e);
    sendKeyPress(XK_egrave);
    ASSERT_TRUE(readUntil([&] { return XEventsQueued(display, QueuedAlready) >= 6; }));
    EXPECT_FALSE(filter.completeKeyEvent(engineKeyEvent(irr::KEY_KEY_E, L'e'), events));
    // The engine's "è" on its raw key code: the character stays, the key is none, its release too.
    const unsigned graveCode = static_cast<unsigned>(freeCodes[1]);
    EXPECT_TRUE(filter.givesCharacter(graveCode));
    ASSERT_TRUE(filter.completeKeyEvent(engineKeyEvent(graveCode, L'\u00E8'), events));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].KeyInput.Char, L'\u00E8');
    EXPECT_EQ(events[0].KeyInput.Key, irr::KEY_NONE);
    ASSERT_TRUE(filter.completeKeyEvent(engineKeyEvent(graveCode, L'\u00E8', false), events));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].KeyInput.Key, irr::KEY_NONE);

    // Shift on the key of "l, Ł": the engine finds KEY_KEY_L (it looks the key up without
    // modifiers) and no Latin-1 character. A second such press posted as another letter's key
    // is not this press: nothing is guessed.
    sendKeyPress(XK_Lstroke, ShiftMask);
    sendKeyPress(XK_Lstroke, ShiftMask);
    ASSERT_TRUE(readUntil([&] { return XEventsQueued(display, QueuedAlready) >= 8; }));
    ASSERT_TRUE(filter.completeKeyEvent(engineKeyEvent(irr::KEY_KEY_L, 0), events));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].KeyInput.Char, L'\u0141');
    EXPECT_EQ(events[0].KeyInput.Key, irr::KEY_KEY_L);
    EXPECT_FALSE(filter.completeKeyEvent(engineKeyEvent(irr::KEY_KEY_M, 0), events));
}

// A compose file that the X library's input method would wait on (a FIFO without a writer) or
// read whole (larger than the limit): the filter opens no input method, says why, and does not
// wait; a regular file of the user's leaves the input method as it is.
TEST_F(XEventFilterTest, AComposeFileTheInputMethodWouldWaitOnOpensNone)
{
    testsupport::TempFolder folder("drozzle-xcompose");
    const std::string fifo = folder.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = folder.writeFile("big", std::string(vostrel::CKeyCompose::MaxUserFileSize + 1, '#'));
    const std::string small = folder.writeFile("small", "include \"%L\"\n");
    struct SCase
    {
        std::string path;
        const char* why;
    };
    const SCase cases[] = {{fifo, "is not a regular file"}, {big, "is larger than 1024 KiB"}, {small, nullptr}};
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.path);
        testsupport::ScopedLocale locale(nullptr, nullptr, "en_US.UTF-8");
        setenv("XCOMPOSEFILE", test.path.c_str(), 1);
        testsupport::CaptureLogger logger;
        std::atomic<bool> made{false};
        std::unique_ptr<CXEventFilter> filter;
        std::thread maker([&] {
            filter = std::make_unique<CXEventFilter>(display, window, device.get());
            made = true;
        });
        const auto limit = std::chrono::steady_clock::now() + testsupport::loadedDeadline(5.0);
        while (!made && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const bool waited = !made;
        // A library that waits on the FIFO is let go (bounded): a writer opens it and closes it.
        for (int freed = 0; !made && freed < 1000; ++freed)
        {
            const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                close(writer);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        maker.join();
        EXPECT_FALSE(waited) << "the input method waited on the compose file";
        ASSERT_NE(filter, nullptr);
        const std::wstring line =
            L"CXEventFilter: the compose file \"" + std::wstring(test.path.begin(), test.path.end()) + L"\" ";
        if (test.why != nullptr)
        {
            EXPECT_FALSE(filter->hasInputContext());
            EXPECT_TRUE(logger.contains(line + std::wstring(test.why, test.why + std::strlen(test.why)) +
                                            L"; no input method is opened (characters come from the key symbols)",
                                        irr::ELL_WARNING));
        }
        else
            EXPECT_FALSE(logger.contains(line));
        filter.reset();
    }
}
