#include "helpers/CKeyCompose.h"
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>
#include <xkbcommon/xkbcommon-compose.h>
#include "helpers/Log.h"
#include "helpers/StringHelpers.h"

namespace vostrel
{
    namespace
    {
        // The own characters kept of a sequence begun (the longest sequences of the tables have
        // fewer keys).
        const std::size_t MaxComposeKeys = 16;

        bool printableComposed(wchar_t c)
        {
            return c >= 0x20 && c != 0x7f && !(c >= 0x80 && c < 0xa0) && c <= 0x10ffff;
        }

        // The table of the locale alone.
        const char LocaleTable[] = "include \"%L\"\n";

        // Counts the library's errors (in the context's user data) and keeps them from the
        // standard error.
        void countErrors(xkb_context* context, xkb_log_level level, const char*, va_list)
        {
            if (level <= XKB_LOG_LEVEL_ERROR)
                if (int* errors = static_cast<int*>(xkb_context_get_user_data(context)))
                    ++*errors;
        }

        // The locale's table as the library reads it for a user without a file of their own:
        // null when the locale has none, or one with an error (in a legacy encoding).
        xkb_compose_table* localeTable(xkb_context* context, int& errors, const std::string& locale)
        {
            errors = 0;
            xkb_compose_table* table =
                xkb_compose_table_new_from_buffer(context, LocaleTable, sizeof(LocaleTable) - 1, locale.c_str(),
                                                  XKB_COMPOSE_FORMAT_TEXT_V1, XKB_COMPOSE_COMPILE_NO_FLAGS);
            if (table != nullptr && errors != 0)
            {
                // The library skips an include it cannot find, where its look-up of the locale's
                // own table finds none.
                xkb_compose_table_unref(table);
                table = nullptr;
            }
            return table;
        }

        void logComposeFile(const std::string& path, const std::string& why)
        {
            logMessage(toWideString("CKeyCompose: the compose file \"" + path + "\" " + why +
                                    "; the compose sequences of the locale are used"),
                       irr::ELL_WARNING);
        }

        // The places of the user's compose file, in the library's order.
        std::vector<std::string> userFileCandidates()
        {
            std::vector<std::string> paths;
            const char* file = secure_getenv("XCOMPOSEFILE");
            if (file != nullptr)
                paths.emplace_back(file);
            const char* config = secure_getenv("XDG_CONFIG_HOME");
            const char* home = secure_getenv("HOME");
            if (config != nullptr && config[0] == '/')
                paths.push_back(std::string(config) + "/XCompose");
            else if (home != nullptr)
                paths.push_back(std::string(home) + "/.config/XCompose");
            if (home != nullptr)
                paths.push_back(std::string(home) + "/.XCompose");
            return paths;
        }

        // The user's compose file: false when there is none, or none that may be used (logged);
        // else its path and text.
        bool readUserFile(std::string& path, std::string& text)
        {
            int descriptor = -1;
            for (const std::string& candidate : userFileCandidates())
            {
                // Never waits: a FIFO without a writer opens at once (and is refused below).
                descriptor = open(candidate.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                if (descriptor >= 0)
                {
                    path = candidate;
                    break;
                }
                if (errno != ENOENT && errno != ENOTDIR)
                    logMessage(toWideString("CKeyCompose: the compose file \"" + candidate + "\" cannot be opened (" +
                                            std::strerror(errno) + "); looking further"),
                               irr::ELL_WARNING);
            }
            if (descriptor < 0)
                return false;
            struct stat status
            {};
            std::string why;
            if (fstat(descriptor, &status) != 0)
                why = std::string("cannot be read (") + std::strerror(errno) + ")";
            else if (!S_ISREG(status.st_mode))
                why = "is not a regular file";
            else if (static_cast<unsigned long long>(status.st_size) > CKeyCompose::MaxUserFileSize)
                why = "is larger than " + std::to_string(CKeyCompose::MaxUserFileSize / 1024) + " KiB";
            while (why.empty())
            {
                // One byte beyond the limit tells a file that grew since.
                char buffer[65536];
                const ssize_t got = read(descriptor, buffer, sizeof(buffer));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0)
                    why = std::string("cannot be read (") + std::strerror(errno) + ")";
                else if (got == 0)
                    break;
                else if (text.size() + static_cast<std::size_t>(got) > CKeyCompose::MaxUserFileSize)
                    why = "is larger than " + std::to_string(CKeyCompose::MaxUserFileSize / 1024) + " KiB";
                else
                    text.append(buffer, static_cast<std::size_t>(got));
            }
            close(descriptor);
            if (why.empty())
                return true;
            logComposeFile(path, why);
            text.clear();
            return false;
        }
    }

    struct CKeyCompose::SState
    {
        std::string locale;
        std::string tableLocale;
        xkb_context* context = nullptr;
        xkb_compose_table* table = nullptr;
        xkb_compose_state* compose = nullptr;
        std::vector<wchar_t> pending;

        // -1 when the state takes no notice of the key symbol (a modifier), else its status.
        int feed(xkb_keysym_t keySymbol)
        {
            if (xkb_compose_state_feed(compose, keySymbol) == XKB_COMPOSE_FEED_IGNORED)
                return -1;
            return static_cast<int>(xkb_compose_state_get_status(compose));
        }

        std::wstring composedText() const
        {
            char text[64] = {0};
            const int length = xkb_compose_state_get_utf8(compose, text, sizeof(text));
            std::wstring characters;
            if (length > 0 && static_cast<std::size_t>(length) < sizeof(text))
                characters = toWideString(text, static_cast<std::size_t>(length));
            if (characters.empty())
            {
                const wchar_t one = static_cast<wchar_t>(xkb_keysym_to_utf32(xkb_compose_state_get_one_sym(compose)));
                if (one != 0)
                    characters.push_back(one);
            }
            std::wstring kept;
            for (const wchar_t c : characters)
                if (printableComposed(c))
                    kept.push_back(c);
            return kept;
        }
    };

    std::string CKeyCompose::userTextLocale()
    {
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
        {
            const char* value = std::getenv(name);
            if (value != nullptr && value[0] != 0)
                return value;
        }
        return "C";
    }

    CKeyCompose::CKeyCompose() : state(std::make_unique<SState>())
    {
        state->locale = userTextLocale();
        state->context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (state->context == nullptr)
            return;
        // The library's own complaints (about a table in a legacy encoding) would go to the
        // standard error; they are counted instead, and the caller says what came of the search.
        int errors = 0;
        xkb_context_set_user_data(state->context, &errors);
        xkb_context_set_log_fn(state->context, countErrors);
        xkb_context_set_log_level(state->context, XKB_LOG_LEVEL_ERROR);
        std::string userPath, userText;
        const bool userFile = readUserFile(userPath, userText);
        bool userFileUsed = false;
        for (const std::string& locale : {state->locale, std::string("C")})
        {
            // The user's file (its "%L" is this locale's table; the library skips lines it cannot
            // read in it, as in a file it opens), else the locale's table.
            if (userFile)
                state->table =
                    xkb_compose_table_new_from_buffer(state->context, userText.data(), userText.size(), locale.c_str(),
                                                      XKB_COMPOSE_FORMAT_TEXT_V1, XKB_COMPOSE_COMPILE_NO_FLAGS);
            userFileUsed = state->table != nullptr;
            if (state->table == nullptr)
                state->table = localeTable(state->context, errors, locale);
            if (state->table != nullptr)
            {
                state->compose = xkb_compose_state_new(state->table, XKB_COMPOSE_STATE_NO_FLAGS);
                if (state->compose != nullptr)
                    state->tableLocale = locale;
                break;
            }
        }
        xkb_context_set_user_data(state->context, nullptr);
        if (userFile && !userFileUsed)
            logComposeFile(userPath, "holds no compose table that can be read");
    }

    CKeyCompose::~CKeyCompose()
    {
        if (state->compose != nullptr)
            xkb_compose_state_unref(state->compose);
        if (state->table != nullptr)
            xkb_compose_table_unref(state->table);
        if (state->context != nullptr)
            xkb_context_unref(state->context);
    }

    const std::string& CKeyCompose::getLocale() const { return state->locale; }

    const std::string& CKeyCompose::getTableLocale() const { return state->tableLocale; }

    void CKeyCompose::reset()
    {
        state->pending.clear();
        if (state->compose != nullptr)
            xkb_compose_state_reset(state->compose);
    }

    CKeyCompose::SOutcome CKeyCompose::press(unsigned long keySymbol, wchar_t own)
    {
        SOutcome outcome;
        if (state->compose == nullptr || keySymbol == 0)
            return outcome;
        const xkb_keysym_t symbol = static_cast<xkb_keysym_t>(keySymbol);
        int status = state->feed(symbol);
        if (status == XKB_COMPOSE_CANCELLED)
        {
            // The sequence composes nothing: its keys as typed, then this key as if no sequence
            // had been begun (it may begin one itself).
            outcome.before.swap(state->pending);
            state->pending.clear();
            status = state->feed(symbol);
        }
        if (status == XKB_COMPOSE_COMPOSING)
        {
            outcome.composing = true;
            if (printableComposed(own) && state->pending.size() < MaxComposeKeys)
                state->pending.push_back(own);
        }
        else if (status == XKB_COMPOSE_COMPOSED)
        {
            outcome.composed = true;
            outcome.text = state->composedText();
            reset();
        }
        else if (status == XKB_COMPOSE_CANCELLED)
            reset();
        return outcome;
    }
}
