#pragma once
#include <memory>
#include <string>
#include <vector>

namespace vostrel
{
    // The compose sequences of the user's locale: dead keys, and the keys typed after the
    // compose key. The sequences are libxkbcommon's reading of the X library's compose tables
    // (/usr/share/X11/locale), for the locale the environment names for text: LC_ALL, LC_CTYPE
    // or LANG, the first one set and not empty, else "C". When that locale has no table (or one
    // the library cannot read, in a legacy encoding), the C locale's table is used.
    //
    // The user's own compose file takes the locale's table's place, found as the library finds
    // it: $XCOMPOSEFILE, else $XDG_CONFIG_HOME/XCompose (~/.config/XCompose), else ~/.XCompose,
    // the first that can be opened. It is read here, without waiting on it, and handed to the
    // library as text (its `include "%L"` still names the locale's table): a file that is not a
    // regular one (a FIFO, a device, a folder), one larger than MaxUserFileSize, one that cannot
    // be read, or one that holds no compose table the library can read is left out with a log
    // line, and the locale's table is used.
    //
    //     CKeyCompose compose;
    //     CKeyCompose::SOutcome outcome = compose.press(XK_dead_acute, L'\u00b4');  // composing
    //     outcome = compose.press(XK_e, L'e');                                      // L"é"
    class CKeyCompose
    {
    public:
        // What one key press gives.
        struct SOutcome
        {
            // Part of a sequence not yet complete: the press gives no character.
            bool composing = false;
            // It completed a sequence, which gives text (in place of the press's own character;
            // a sequence may give more than one character, or none that is printable).
            bool composed = false;
            std::wstring text;
            // The characters of a sequence that composed nothing, each key's own as typed: they
            // come before what this press gives (the press is then taken as the first key of a
            // new sequence, or as a key of its own).
            std::vector<wchar_t> before;
        };

        // The largest compose file of the user's that is read: twice the largest table of the
        // system (en_US.UTF-8, about 500 KiB) that a user may have copied and added to.
        static constexpr unsigned long MaxUserFileSize = 1024ul * 1024ul;

        CKeyCompose();
        ~CKeyCompose();
        CKeyCompose(const CKeyCompose&) = delete;
        CKeyCompose& operator=(const CKeyCompose&) = delete;

        // The locale the environment names (see above).
        static std::string userTextLocale();
        // The locale asked for, and the one whose table is used ("" when there is none).
        const std::string& getLocale() const;
        const std::string& getTableLocale() const;

        // One key press, in the order typed: its key symbol (a modifier leaves the sequence as
        // it is) and its own character as typed (0 for none). Without a table nothing composes.
        SOutcome press(unsigned long keySymbol, wchar_t own);
        // Forgets the sequence begun.
        void reset();

    private:
        struct SState;
        std::unique_ptr<SState> state;
    };
}
