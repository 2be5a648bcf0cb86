#include "helpers/CXEventFilter.h"
#include <cstddef>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>
#include <IEventReceiver.h>
#include <IrrlichtDevice.h>
#include <Keycodes.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <sys/stat.h>
// The X library's hook for converting events off the wire (XESetWireToEvent). Its internal
// header defines min and max (and Data) as macros, which would reach the sources compiled after
// this one in a batch.
#include <X11/Xlibint.h>
#undef min
#undef max
#undef Data
#include <xkbcommon/xkbcommon.h>
#include "helpers/CKeyCompose.h"
#include "helpers/CLoopWake.h"
#include "helpers/CRateLimitedReport.h"
#include "helpers/Log.h"
#include "helpers/StringHelpers.h"

namespace vostrel
{
    namespace
    {
        // The compose file the X library's local input method reads when it opens (it never
        // composes here: the filter calls no XFilterEvent), found as the library finds it:
        // $XCOMPOSEFILE, else ~/.XCompose. The library opens it and waits for a writer when it
        // is a FIFO, and reads it whole however large: false, with why, for a file that is not
        // a regular one or is larger than the user's compose file may be.
        bool inputMethodMayReadComposeFile(std::string& path, std::string& why)
        {
            const char* file = std::getenv("XCOMPOSEFILE");
            const char* home = std::getenv("HOME");
            if (file != nullptr)
                path = file;
            else if (home != nullptr)
                path = std::string(home) + "/.XCompose";
            struct stat status
            {};
            if (path.empty() || stat(path.c_str(), &status) != 0)
                return true; // none: the library takes the locale's table
            if (!S_ISREG(status.st_mode))
                why = "is not a regular file";
            else if (static_cast<unsigned long long>(status.st_size) > CKeyCompose::MaxUserFileSize)
                why = "is larger than " + std::to_string(CKeyCompose::MaxUserFileSize / 1024) + " KiB";
            return why.empty();
        }
        using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

        // The ignored client messages logged one by one; the rest are counted in a line per second.
        const unsigned IgnoredLinesShown = 16;
        // Bounds of the lists the hooks fill (a flood from another client must not grow them).
        const std::size_t MaxKeptPresses = 256;
        const std::size_t MaxPendingIgnored = 64;
        const std::size_t MaxHeldKeys = 32;

        // An atom's name, or its number when it has none (another client may send any value).
        std::string xAtomText(Display* display, Atom atom)
        {
            if (atom == None)
                return "None";
            // An unknown atom is a protocol error: it is expected here, not a fault of the program.
            XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
            char* name = XGetAtomName(display, atom);
            XSetErrorHandler(previous);
            if (name == nullptr)
                return "atom " + std::to_string(static_cast<unsigned long>(atom));
            std::string text(name);
            XFree(name);
            return text;
        }
    }

    struct SXEventFilterState
    {
        struct SIgnoredClientMessage
        {
            Atom type;
            long first;
            bool namesWindow;
        };

        Display* display = nullptr;
        Window window = 0;
        irr::IrrlichtDevice* device = nullptr;
        bool active = false;
        Atom protocols = None;
        Atom deleteWindow = None;
        XIM inputMethod = nullptr;
        XIC inputContext = nullptr;
        // The compose sequences of the user's locale (made with the filter, when it is active).
        std::unique_ptr<CKeyCompose> compose;
        WireToEvent previousClientMessage = nullptr;
        WireToEvent previousKeyPress = nullptr;
        // The window's key presses not yet posted by the engine, oldest first.
        std::deque<XKeyEvent> presses;
        // The key codes of the presses taken and not yet released: the engine's character of the
        // press (its release has the same) and the filter's.
        std::map<unsigned, std::pair<wchar_t, wchar_t>> heldKeys;

        // What the oldest kept press gives, worked out once (the engine's log line for the key
        // may ask before its event comes): its own character as typed (0 for none) and what the
        // compose sequences make of it.
        struct SPressOutcome
        {
            wchar_t own = 0;
            CKeyCompose::SOutcome compose;
        };
        std::optional<SPressOutcome> frontOutcome;
        bool closeRequested = false;
        bool closeReported = false;
        std::vector<SIgnoredClientMessage> ignored;
        unsigned ignoredTotal = 0;
        unsigned ignoredLines = 0;
        std::size_t ignoredUnlisted = 0;
        CRateLimitedReport flood;

        // A client message taken off the queue (inside the X library: no requests here).
        void take(const XClientMessageEvent& message)
        {
            if (message.window == window && message.message_type == protocols && message.format == 32 &&
                static_cast<Atom>(message.data.l[0]) == deleteWindow && deleteWindow != None)
            {
                closeRequested = true;
                if (device != nullptr)
                    device->closeDevice();
                // The message leaves no event in the queue: a still screen's loop that read it in
                // the check before its wait would sleep on with the device closed.
                CLoopWake::getInstance().wake();
                return;
            }
            ++ignoredTotal;
            if (ignored.size() < MaxPendingIgnored)
                ignored.push_back(
                    {message.message_type, message.format == 32 ? message.data.l[0] : 0, message.window == window});
            else
                ++ignoredUnlisted;
        }

        void keep(const XKeyEvent& press)
        {
            if (presses.size() >= MaxKeptPresses)
            {
                presses.pop_front();
                frontOutcome.reset();
            }
            presses.push_back(press);
        }

        // The character of the key press: UTF-8 from the input context, else the X library's
        // Latin-1 character (the engine's: a dead key's spacing accent), else the key symbol's
        // Unicode value; 0 for a key without one.
        wchar_t characterOf(XKeyEvent press) const
        {
            KeySym keySymbol = NoSymbol;
            if (inputContext != nullptr)
            {
                char text[32] = {0};
                Status status = 0;
                const int length = Xutf8LookupString(inputContext, &press, text, sizeof(text) - 1, &keySymbol, &status);
                if ((status == XLookupChars || status == XLookupBoth) && length > 0)
                {
                    const std::wstring characters = toWideString(text, static_cast<std::size_t>(length));
                    if (!characters.empty())
                        return characters[0];
                }
            }
            char latin1[8] = {0};
            if (XLookupString(&press, latin1, sizeof(latin1), &keySymbol, nullptr) == 1)
                return static_cast<wchar_t>(static_cast<unsigned char>(latin1[0]));
            return static_cast<wchar_t>(xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(keySymbol)));
        }

        // The engine's key code of a press of a letter or digit key: it looks the key up without
        // modifiers; KEY_KEY_CODES_COUNT for any other key.
        static irr::EKEY_CODE letterKeyOf(XKeyEvent press)
        {
            press.state = 0;
            KeySym keySymbol = NoSymbol;
            char latin1[8] = {0};
            XLookupString(&press, latin1, sizeof(latin1), &keySymbol, nullptr);
            if (keySymbol >= XK_a && keySymbol <= XK_z)
                return static_cast<irr::EKEY_CODE>(irr::KEY_KEY_A + (keySymbol - XK_a));
            if (keySymbol >= XK_A && keySymbol <= XK_Z)
                return static_cast<irr::EKEY_CODE>(irr::KEY_KEY_A + (keySymbol - XK_A));
            if (keySymbol >= XK_0 && keySymbol <= XK_9)
                return static_cast<irr::EKEY_CODE>(irr::KEY_KEY_0 + (keySymbol - XK_0));
            return irr::KEY_KEY_CODES_COUNT;
        }

        // Works out what the oldest kept press gives, once: the compose state moves on by it.
        const SPressOutcome& outcomeOfFront()
        {
            if (frontOutcome)
                return *frontOutcome;
            XKeyEvent press = presses.front();
            SPressOutcome outcome;
            const wchar_t own = characterOf(press);
            outcome.own = printable(own) ? own : 0;
            if (compose != nullptr)
            {
                // The key symbol with the press's modifiers and keyboard group.
                KeySym keySymbol = NoSymbol;
                char latin1[8] = {0};
                XLookupString(&press, latin1, sizeof(latin1), &keySymbol, nullptr);
                outcome.compose = compose->press(static_cast<unsigned long>(keySymbol), outcome.own);
            }
            frontOutcome = outcome;
            return *frontOutcome;
        }

        static bool printable(wchar_t character)
        {
            return character >= 0x20 && character != 0x7f && !(character >= 0x80 && character < 0xa0) &&
                   character <= 0x10ffff;
        }
    };

    namespace
    {
        SXEventFilterState* activeXEventFilter = nullptr;

        // The X library calls these as it takes each event of their type off the connection,
        // before the event enters the queue; False keeps it out of the queue.
        Bool onFilteredClientMessage(Display* display, XEvent* event, xEvent* wire)
        {
            SXEventFilterState* filter = activeXEventFilter;
            if (filter == nullptr || display != filter->display)
                return False;
            const Bool converted = filter->previousClientMessage(display, event, wire);
            if (converted && event->type == ClientMessage)
            {
                filter->take(event->xclient);
                return False;
            }
            return converted;
        }

        Bool onFilteredKeyPress(Display* display, XEvent* event, xEvent* wire)
        {
            SXEventFilterState* filter = activeXEventFilter;
            if (filter == nullptr || display != filter->display)
                return False;
            const Bool converted = filter->previousKeyPress(display, event, wire);
            if (converted && event->type == KeyPress && event->xkey.window == filter->window)
                filter->keep(event->xkey);
            return converted;
        }

        // Keeps each key press of the window already queued; matches nothing.
        Bool keepQueuedPress(Display*, XEvent* event, XPointer argument)
        {
            SXEventFilterState* filter = reinterpret_cast<SXEventFilterState*>(argument);
            if (event->type == KeyPress && event->xkey.window == filter->window)
                filter->keep(event->xkey);
            return False;
        }
    }

    CXEventFilter::CXEventFilter(void* display, unsigned long window, irr::IrrlichtDevice* device, bool useInputMethod)
        : state(std::make_unique<SXEventFilterState>())
    {
        Display* x = static_cast<Display*>(display);
        if (x == nullptr || window == 0 || activeXEventFilter != nullptr)
            return;
        state->display = x;
        state->window = window;
        state->device = device;
        state->protocols = XInternAtom(x, "WM_PROTOCOLS", False);
        state->deleteWindow = XInternAtom(x, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(x, window, &state->deleteWindow, 1);

        // The key presses already queued come first; the hooks keep those that follow. Nothing
        // reads from the connection between the two.
        XEvent unused;
        XCheckIfEvent(x, &unused, keepQueuedPress, reinterpret_cast<XPointer>(state.get()));
        state->previousClientMessage = XESetWireToEvent(x, ClientMessage, onFilteredClientMessage);
        state->previousKeyPress = XESetWireToEvent(x, KeyPress, onFilteredKeyPress);
        activeXEventFilter = state.get();
        state->active = true;
        // Client messages that were queued before the hook.
        XEvent queued;
        while (XCheckTypedEvent(x, ClientMessage, &queued))
            state->take(queued.xclient);

        openComposeTable();

        std::string composeFile, why;
        if (useInputMethod && !inputMethodMayReadComposeFile(composeFile, why))
        {
            logMessage(toWideString("CXEventFilter: the compose file \"" + composeFile + "\" " + why +
                                    "; no input method is opened (characters come from the key symbols)"),
                       irr::ELL_WARNING);
            useInputMethod = false;
        }
        if (useInputMethod && XSetLocaleModifiers("@im=none") != nullptr)
        {
            state->inputMethod = XOpenIM(x, nullptr, nullptr, nullptr);
            if (state->inputMethod != nullptr)
                state->inputContext =
                    XCreateIC(state->inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                              static_cast<Window>(window), XNFocusWindow, static_cast<Window>(window), nullptr);
        }
    }

    void CXEventFilter::openComposeTable()
    {
        state->compose = std::make_unique<CKeyCompose>();
        const std::string& locale = state->compose->getLocale();
        const std::string& used = state->compose->getTableLocale();
        std::string line;
        if (used.empty())
            line = "CXEventFilter: no compose table for the locale \"" + locale +
                   "\" nor for \"C\"; dead keys give their own characters";
        else if (used != locale)
            line = "CXEventFilter: no compose table for the locale \"" + locale +
                   "\"; the compose sequences of \"C\" are used";
        else
            line = "CXEventFilter: the compose sequences of the locale \"" + locale + "\" are used";
        logMessage(toWideString(line).c_str(), used.empty() ? irr::ELL_WARNING : irr::ELL_INFORMATION);
    }

    CXEventFilter::~CXEventFilter()
    {
        if (!state->active)
            return;
        if (state->inputContext != nullptr)
            XDestroyIC(state->inputContext);
        if (state->inputMethod != nullptr)
            XCloseIM(state->inputMethod);
        XESetWireToEvent(state->display, KeyPress, state->previousKeyPress);
        XESetWireToEvent(state->display, ClientMessage, state->previousClientMessage);
        activeXEventFilter = nullptr;
    }

    bool CXEventFilter::isActive() const { return state->active; }

    bool CXEventFilter::hasInputContext() const { return state->inputContext != nullptr; }

    bool CXEventFilter::closeRequested() const { return state->closeRequested; }

    unsigned CXEventFilter::getIgnoredMessages() const { return state->ignoredTotal; }

    bool CXEventFilter::readConnection()
    {
        if (!state->active)
            return false;
        // XPending reads nothing while the queue holds an event (the window's first Expose waits
        // there through the set-up); a search of the queue reads the connection, and flushes it,
        // in any case. Nothing matches: every event stays queued.
        XEvent unused;
        XCheckIfEvent(
            state->display, &unused, [](Display*, XEvent*, XPointer) -> Bool { return False; }, nullptr);
        return state->closeRequested;
    }

    void CXEventFilter::reportMessages()
    {
        if (!state->active)
            return;
        // Taken out first: the names of the atoms are round trips, which read the connection,
        // and a message read then is the next report's.
        std::vector<SXEventFilterState::SIgnoredClientMessage> pending;
        pending.swap(state->ignored);
        const std::size_t unlisted = state->ignoredUnlisted;
        state->ignoredUnlisted = 0;
        for (const SXEventFilterState::SIgnoredClientMessage& message : pending)
        {
            if (state->ignoredLines >= IgnoredLinesShown)
            {
                state->flood.add();
                continue;
            }
            ++state->ignoredLines;
            std::string text =
                "CXEventFilter: ignored a client message of type " + xAtomText(state->display, message.type);
            // The data of a protocol message is an atom.
            if (message.type == state->protocols)
                text += " (" + xAtomText(state->display, static_cast<Atom>(message.first)) + ")";
            if (!message.namesWindow)
                text += " naming another window";
            logMessage(toWideString(text), irr::ELL_INFORMATION);
        }
        state->flood.add(unlisted);
        state->flood.flush(
            [](std::size_t more) {
                return L"CXEventFilter: ignored " + std::to_wstring(more) + L" more client messages";
            },
            irr::ELL_INFORMATION);
        if (state->closeRequested && !state->closeReported)
        {
            state->closeReported = true;
            logMessage(L"CXEventFilter: the window was asked to close (WM_DELETE_WINDOW); ending",
                       irr::ELL_INFORMATION);
        }
    }

    bool CXEventFilter::givesCharacter(unsigned keyCode)
    {
        if (!state->active)
            return false;
        if (state->heldKeys.count(keyCode) != 0)
            return true;
        if (state->presses.empty() || state->presses.front().keycode != keyCode)
            return false;
        const SXEventFilterState::SPressOutcome& outcome = state->outcomeOfFront();
        return outcome.own != 0 || outcome.compose.composing || outcome.compose.composed ||
               !outcome.compose.before.empty();
    }

    bool CXEventFilter::completeKeyEvent(const irr::SEvent& event, std::vector<irr::SEvent>& replacement)
    {
        replacement.clear();
        if (!state->active || event.EventType != irr::EET_KEY_INPUT_EVENT)
            return false;
        const unsigned rawKey = static_cast<unsigned>(event.KeyInput.Key);
        if (!event.KeyInput.PressedDown)
        {
            // The release of a completed press: the same character and key.
            const auto held = state->heldKeys.find(rawKey);
            if (held == state->heldKeys.end() || event.KeyInput.Char != held->second.first)
                return false;
            irr::SEvent completed = event;
            completed.KeyInput.Char = held->second.second;
            completed.KeyInput.Key = irr::KEY_NONE;
            state->heldKeys.erase(held);
            replacement.push_back(completed);
            return true;
        }
        if (state->presses.empty())
            return false;
        const XKeyEvent press = state->presses.front();
        const SXEventFilterState::SPressOutcome outcome = state->outcomeOfFront();
        const CKeyCompose::SOutcome& composed = outcome.compose;
        state->presses.pop_front();
        state->frontOutcome.reset();
        // The engine found no key code for the press: its key is the raw X key code, which may
        // equal a named key (KEY_SHIFT for the key of "è" on a French keyboard, which the edit
        // box would ignore), so a press that gives text, or is part of a compose sequence, gets
        // the key KEY_NONE.
        const bool rawCode = rawKey == press.keycode;
        // A press without the engine's character gets its own: on a raw key code (a letter of
        // another script), or on the letter or digit key the engine found (a letter beyond
        // Latin-1 on AltGr: "ł" on the Polish key of "l", "€" on the German one of "e"). A key the
        // engine knows otherwise keeps what it has.
        const bool ownKey = rawCode || event.KeyInput.Key == SXEventFilterState::letterKeyOf(press);
        irr::SEvent typed = event;
        if (composed.composing)
            typed.KeyInput.Char = 0;
        else if (composed.composed)
            typed.KeyInput.Char = composed.text.empty() ? 0 : composed.text[0];
        else if (typed.KeyInput.Char == 0 && ownKey)
            typed.KeyInput.Char = outcome.own;
        const bool taken = composed.composing || composed.composed || typed.KeyInput.Char != event.KeyInput.Char ||
                           (rawCode && typed.KeyInput.Char != 0);
        if (!taken && composed.before.empty())
            return false;
        if (taken && rawCode)
        {
            typed.KeyInput.Key = irr::KEY_NONE;
            if (state->heldKeys.size() < MaxHeldKeys)
                state->heldKeys[press.keycode] = {event.KeyInput.Char, typed.KeyInput.Char};
        }
        // Characters of their own (of a sequence that composed nothing, or the rest of a
        // composed text) come as presses of no key.
        auto characterEvent = [&event](wchar_t character) {
            irr::SEvent extra = event;
            extra.KeyInput.Char = character;
            extra.KeyInput.Key = irr::KEY_NONE;
            extra.KeyInput.Control = false;
            return extra;
        };
        for (const wchar_t character : composed.before)
            replacement.push_back(characterEvent(character));
        replacement.push_back(typed);
        if (composed.composed)
            for (std::size_t i = 1; i < composed.text.size(); ++i)
                replacement.push_back(characterEvent(composed.text[i]));
        return true;
    }
}
