#include "helpers/CKeyCompose.h"
#include <cstdlib>
#include <xkbcommon/xkbcommon.h>
#include <xkbcommon/xkbcommon-compose.h>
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
        // standard error; the caller says what came of the search.
        xkb_context_set_log_level(state->context, XKB_LOG_LEVEL_CRITICAL);
        for (const std::string& locale : {state->locale, std::string("C")})
        {
            state->table =
                xkb_compose_table_new_from_locale(state->context, locale.c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS);
            if (state->table != nullptr)
            {
                state->compose = xkb_compose_state_new(state->table, XKB_COMPOSE_STATE_NO_FLAGS);
                if (state->compose != nullptr)
                    state->tableLocale = locale;
                break;
            }
        }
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
