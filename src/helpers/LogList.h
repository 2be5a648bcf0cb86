#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <tuple>
#include <ILogger.h>

namespace vostrel
{
    // One kept log line: the engine's level and the text.
    using LogLine = std::tuple<irr::ELOG_LEVEL, std::wstring>;

    // The kept log lines, oldest first, bounded: once it holds its capacity, each new line
    // removes the oldest. add() also counts a line that repeats the newest one (same level and
    // text) instead of keeping it again: the newest line then ends in " (repeated N times)".
    // What it keeps stays bounded in characters too: a line longer than MaxLineLength is kept
    // as its first MaxLineLength characters and " ... (N more characters)" (the console still
    // prints it whole), and the oldest lines go while all kept lines hold more than
    // MaxCharacters (the newest line always stays).
    class LogList
    {
    public:
        using container = std::deque<LogLine>;
        using const_iterator = container::const_iterator;

        // The capacity of the main object's list.
        static constexpr std::size_t DefaultCapacity = 4000;
        // The characters a kept line holds at most (without the note of the cut): about twenty
        // rows of a wide log display.
        static constexpr std::size_t MaxLineLength = 2000;
        // The characters all kept lines hold at most, about 4 MB: a thousand long lines, or
        // the whole capacity of lines of a common length.
        static constexpr std::size_t MaxCharacters = 1000000;

        explicit LogList(std::size_t newCapacity = DefaultCapacity);

        // Keeps the line, or counts it when it repeats the newest line added by add(). True
        // when the line was kept as a new line, false when it was counted as a repeat.
        bool add(irr::ELOG_LEVEL level, const std::wstring& text);
        // Keeps the line as it is (no repeat check).
        void emplace_back(irr::ELOG_LEVEL level, const std::wstring& text);
        void push_back(const LogLine& line);

        // Repeats of the newest line counted so far (0 when it came once).
        std::size_t getRepeats() const { return repeats; }
        // Lines removed to stay within the capacity, since the list was made.
        std::size_t getTrimmed() const { return trimmed; }
        std::size_t getCapacity() const { return capacity; }
        // At least 1; trims at once.
        void setCapacity(std::size_t newCapacity);

        std::size_t size() const { return lines.size(); }
        // The characters of every kept line together.
        std::size_t getCharacters() const { return characters; }
        bool empty() const { return lines.empty(); }
        const LogLine& operator[](std::size_t i) const { return lines[i]; }
        const LogLine& front() const { return lines.front(); }
        const LogLine& back() const { return lines.back(); }
        const_iterator begin() const { return lines.begin(); }
        const_iterator end() const { return lines.end(); }
        void clear();
        void shrink_to_fit() { lines.shrink_to_fit(); }

        // Changes with every line added, counted or removed.
        std::size_t getRevision() const { return revision; }
        // A display that drew the list says so while drawing (the list is then shown at its
        // present revision); forgetShown before a frame is drawn, so that a display that is no
        // longer drawn stops counting as one.
        void noteShown()
        {
            shown = true;
            shownRevision = revision;
        }
        void forgetShown() { shown = false; }
        // A display drew the list in the last drawn frame and the list has changed since.
        bool hasUnshownChanges() const { return shown && shownRevision != revision; }

    private:
        void trim();
        // The text as it is kept: cut to MaxLineLength characters with the note of the cut.
        static std::wstring keptText(const std::wstring& text);
        void setNewestText(const std::wstring& text);

        container lines;
        std::size_t capacity;
        std::size_t repeats;
        std::size_t trimmed;
        std::size_t characters = 0;
        // The newest line added by add(), as it is kept (without the repeat count).
        bool haveLast;
        irr::ELOG_LEVEL lastLevel;
        std::wstring lastText;
        std::size_t revision = 0;
        std::size_t shownRevision = 0;
        bool shown = false;
    };
}
