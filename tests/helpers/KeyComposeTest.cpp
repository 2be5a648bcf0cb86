#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <xkbcommon/xkbcommon-keysyms.h>
#include "helpers/CKeyCompose.h"
#include "support/ScopedLocale.h"

using testsupport::ScopedLocale;
using vostrel::CKeyCompose;

namespace
{
    struct SKey
    {
        unsigned long symbol;
        wchar_t own;
    };

    // What the keys give in order, as the filter hands it on: the characters of a sequence that
    // composed nothing, then each press's composed text, or its own character when it is part
    // of no sequence.
    std::wstring typed(CKeyCompose& compose, const std::vector<SKey>& keys)
    {
        std::wstring text;
        for (const SKey& key : keys)
        {
            const CKeyCompose::SOutcome outcome = compose.press(key.symbol, key.own);
            text.append(outcome.before.begin(), outcome.before.end());
            if (outcome.composed)
                text += outcome.text;
            else if (!outcome.composing && key.own != 0)
                text.push_back(key.own);
        }
        return text;
    }

    const SKey DeadAcute{XKB_KEY_dead_acute, L'\u00B4'};
    const SKey DeadGrave{XKB_KEY_dead_grave, L'`'};
    const SKey DeadCircumflex{XKB_KEY_dead_circumflex, L'^'};
    const SKey Space{XKB_KEY_space, L' '};
    const SKey ShiftKey{XKB_KEY_Shift_L, 0};
    const SKey ComposeKey{XKB_KEY_Multi_key, 0};
    SKey letter(char c) { return {static_cast<unsigned long>(c), static_cast<wchar_t>(c)}; }
    const SKey GreekEpsilon{XKB_KEY_Greek_epsilon, L'\u03B5'};
}

// The locale comes from LC_ALL, LC_CTYPE, LANG (the first set and not empty); a locale without a
// table, or with one in a legacy encoding, takes the C locale's. The Greek table and the others
// differ in what a dead acute and a space give (U+0384 GREEK TONOS, or an apostrophe).
TEST(KeyCompose, TheTableOfTheUsersLocale)
{
    const struct
    {
        const char* all;
        const char* ctype;
        const char* lang;
        const char* locale;
        const char* table;
        std::wstring acuteSpace;
    } rows[] = {
        {"el_GR.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", "el_GR.UTF-8", "el_GR.UTF-8", L"\u0384"},
        {"", "el_GR.UTF-8", "de_DE.UTF-8", "el_GR.UTF-8", "el_GR.UTF-8", L"\u0384"},
        {nullptr, nullptr, "el_GR.UTF-8", "el_GR.UTF-8", "el_GR.UTF-8", L"\u0384"},
        {nullptr, "", "de_DE.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", L"'"},
        {nullptr, nullptr, "xx_YY.UTF-8", "xx_YY.UTF-8", "C", L"'"},
        {nullptr, nullptr, "de_DE.ISO-8859-1", "de_DE.ISO-8859-1", "C", L"'"},
        {nullptr, nullptr, nullptr, "C", "C", L"'"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.all ? row.all : "-") + " / " + (row.ctype ? row.ctype : "-") + " / " +
                     (row.lang ? row.lang : "-"));
        ScopedLocale environment(row.all, row.ctype, row.lang);
        CKeyCompose compose;
        EXPECT_EQ(compose.getLocale(), row.locale);
        EXPECT_EQ(compose.getTableLocale(), row.table);
        EXPECT_EQ(typed(compose, {DeadAcute, Space}), row.acuteSpace);
    }
}

// Sequences as the German and the Greek user's tables define them: a dead key and a letter give
// the composed letter, a dead key and a space the accent alone, a modifier between changes
// nothing, the compose key works alike, and a sequence that composes nothing gives its keys as
// typed, the key that ended it counting as the first of a new one.
TEST(KeyCompose, SequencesComposeAsTheTablesSay)
{
    const struct
    {
        const char* locale;
        const char* what;
        std::vector<SKey> keys;
        std::wstring text;
    } rows[] = {
        {"de_DE.UTF-8", "dead acute, e", {letter('R'), letter('e'), letter('n'), DeadAcute, letter('e')}, L"Ren\u00E9"},
        {"de_DE.UTF-8", "dead acute, shift, E", {DeadAcute, ShiftKey, letter('E')}, L"\u00C9"},
        {"de_DE.UTF-8", "dead grave, space", {DeadGrave, Space}, L"`"},
        {"de_DE.UTF-8", "dead circumflex, space", {DeadCircumflex, Space}, L"^"},
        {"de_DE.UTF-8", "dead acute twice", {DeadAcute, DeadAcute}, L"\u00B4"},
        {"de_DE.UTF-8", "dead acute, q composes nothing", {DeadAcute, letter('q'), letter('x')}, L"\u00B4qx"},
        {"de_DE.UTF-8", "dead acute, dead grave, a", {DeadAcute, DeadGrave, letter('a')}, L"\u00B4\u00E0"},
        {"de_DE.UTF-8", "compose key, o, c", {ComposeKey, letter('o'), letter('c')}, L"\u00A9"},
        {"de_DE.UTF-8", "compose key, o, backslash composes nothing", {ComposeKey, letter('o'), letter('\\')}, L"o\\"},
        {"el_GR.UTF-8", "dead acute, epsilon", {DeadAcute, GreekEpsilon}, L"\u03AD"},
        {"el_GR.UTF-8", "dead acute, Latin e composes nothing here", {DeadAcute, letter('e')}, L"\u00B4e"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.locale) + ": " + row.what);
        ScopedLocale environment(nullptr, nullptr, row.locale);
        CKeyCompose compose;
        ASSERT_EQ(compose.getTableLocale(), row.locale);
        EXPECT_EQ(typed(compose, row.keys), row.text);
    }
}

// While a sequence is begun its keys give nothing; reset forgets it.
TEST(KeyCompose, ABegunSequenceGivesNothingUntilItEnds)
{
    ScopedLocale environment(nullptr, nullptr, "de_DE.UTF-8");
    CKeyCompose compose;
    CKeyCompose::SOutcome outcome = compose.press(DeadAcute.symbol, DeadAcute.own);
    EXPECT_TRUE(outcome.composing);
    EXPECT_FALSE(outcome.composed);
    outcome = compose.press(ShiftKey.symbol, 0);
    EXPECT_FALSE(outcome.composing);
    EXPECT_FALSE(outcome.composed);
    EXPECT_TRUE(outcome.before.empty());
    compose.reset();
    outcome = compose.press('e', L'e');
    EXPECT_FALSE(outcome.composing);
    EXPECT_FALSE(outcome.composed);
    EXPECT_TRUE(outcome.before.empty());
}
