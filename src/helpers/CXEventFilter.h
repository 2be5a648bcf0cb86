#pragma once
#include <memory>
#include <vector>

namespace irr
{
    class IrrlichtDevice;
    struct SEvent;
}

namespace vostrel
{
    // The filter's state and its side of the X library (in the source).
    struct SXEventFilterState;

    // The program's own pass over the X events of the engine's window, on the engine's display
    // connection: it sees each event as the X library takes it off the connection, before it
    // enters the queue that the engine's device reads.
    //
    // Closing. The engine ends on any client message whose type name starts with the letter of
    // "WM_DELETE_WINDOW", and asks for that atom only if it already exists, so on a fresh server
    // the window's WM_PROTOCOLS holds no valid atom. The filter sets WM_PROTOCOLS to a
    // WM_DELETE_WINDOW interned for real, takes every client message for the window out of the
    // queue (the engine never sees one), and closes the device only on a WM_PROTOCOLS message
    // whose first datum is WM_DELETE_WINDOW and that names this window. Every other client
    // message is ignored, with a log line.
    //
    // Typing. The engine takes a key's character from the X library's Latin-1 lookup; a key of
    // another script (a Russian or Greek layout) reaches the program with no character and with
    // the raw X key code as its key, a letter beyond Latin-1 on AltGr ("ł", "€") with the key of
    // its letter and no character. The filter keeps the window's key presses in arrival order
    // (the engine posts each of them, in that order) and, for such an event, finds the
    // character through the X library's UTF-8 lookup on an input context of the local input
    // method (no input method server: its protocol and compose handling need the event filter
    // that the engine never calls), or, without one, through the key symbol's Unicode value.
    // No input method is opened when the compose file the X library would read for it
    // ($XCOMPOSEFILE, else ~/.XCompose) is not a regular file or is larger than
    // CKeyCompose::MaxUserFileSize (the library would wait on a FIFO, or read it whole).
    //
    // Composing. Every press goes, in order, through the compose sequences of the user's locale
    // (libxkbcommon's tables of the X library's locale files: LC_ALL, LC_CTYPE or LANG, the
    // first one set; the C locale's table when that locale has none): a dead key, or the keys
    // of a sequence begun with the compose key, give no character until the sequence is
    // complete, and the key that completes it gives the composed text (a dead acute, then "e":
    // "é"; then a space: the accent as the locale's table gives it). A sequence that composes
    // nothing gives its keys as typed, each with its own character, and the key that ended it
    // counts as the first of a new one.
    //
    //     filter = std::make_unique<CXEventFilter>(display, window, device);  // after the device
    //     device->run();                    // a close request has called device->closeDevice()
    //     filter->reportMessages();         // logs the close request and the ignored messages
    //
    // One filter at a time (the hooks of the X library are global for each event type); a
    // second one stays inactive. Main thread only.
    class CXEventFilter
    {
    public:
        // display: the engine's Display (borrowed, it must outlive the filter). window: the
        // engine's window. device: closed on a close request (borrowed, it must outlive the
        // filter). useInputMethod false: the key symbol's Unicode value only (tests).
        CXEventFilter(void* display, unsigned long window, irr::IrrlichtDevice* device, bool useInputMethod = true);
        // Gives the X library its own event handling back.
        ~CXEventFilter();

        CXEventFilter(const CXEventFilter&) = delete;
        CXEventFilter& operator=(const CXEventFilter&) = delete;

        // False when another filter was active, or without a display or window.
        bool isActive() const;
        // Whether the input context of the local input method exists.
        bool hasInputContext() const;
        // A WM_DELETE_WINDOW for the window has arrived.
        bool closeRequested() const;
        // Sends the requests made so far and reads what the server has sent, without waiting:
        // the client messages among it are taken (a close request closes the device), the other
        // events wait in the queue for the engine. For the stretches in which the engine's loop
        // does not run, the set-up steps. closeRequested() then. Main thread, outside any call of
        // the X library.
        bool readConnection();
        // How many other client messages for the window were ignored.
        unsigned getIgnoredMessages() const;

        // Logs what arrived since the last call: the close request and the ignored messages
        // (each by its type's name, the first ones each on a line, a flood in a counted line).
        // Main thread, outside any call of the X library.
        void reportMessages();

        // A key event of the engine, in the order the engine posts them; true when it is to be
        // replaced by the events in replacement (in that order), false when it goes as it is.
        // A press takes the oldest press the filter kept. It gets:
        // - no character while it is part of a compose sequence not yet complete;
        // - the composed character when it completes one (more characters of the composed text
        //   follow as presses of the key KEY_NONE);
        // - when the engine found no character, and either no key code (its key is the raw X key
        //   code of the kept press) or the code of the press's letter or digit key (a letter on
        //   AltGr beyond Latin-1), the key's own printable character.
        // A sequence that composed nothing puts its keys' characters, as presses of KEY_NONE,
        // before the press that ended it. A press whose key is the raw key code and that gives
        // a character (the engine's Latin-1 one or the filter's) or is part of a sequence gets
        // the key KEY_NONE (the raw code may equal a named key, such as KEY_DELETE for the key
        // that gives "д", or KEY_SHIFT for "è" on a French keyboard), and so does its release,
        // with the press's character.
        bool completeKeyEvent(const irr::SEvent& event, std::vector<irr::SEvent>& replacement);

        // Whether the key event the engine posts next, of that X key code, is one the filter
        // takes (a character of its own, or a part of a compose sequence): the engine logs, just
        // before it posts a key it knows no code for, that it found none. Asking does not change
        // what the event becomes.
        bool givesCharacter(unsigned keyCode);

    private:
        // The compose table of the user's locale (or of C), said in the log.
        void openComposeTable();

        std::unique_ptr<SXEventFilterState> state;
    };
}
