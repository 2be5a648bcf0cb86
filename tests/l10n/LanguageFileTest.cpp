/*
 * Tests how CL10n reads a language file into its dictionary: a table of UTF-16LE contents with the
 * pairs each must yield, a missing file, a file under the default language, two files for one
 * language, damaged or random bytes, and UTF-8 files. Each case builds a fresh CL10n on the
 * fixture's GUI environment with English as default, adds a file under a language name, checks the
 * dictionary entries or what translate returns after setLanguage, and drops the object. The
 * fixture's recording logger shows whether reading logged a line starting with "CL10n: ".
 */
#include <map>
#include <random>
#include "L10nFixture.h"
#include "l10n/CL10n.h"

using vostrel::l10n::CL10n;

namespace
{
    struct SFileCase
    {
        const char* name;
        // Written by writeLanguage as UTF-16LE with one unit per wchar_t, so only BMP characters
        // can appear here.
        std::wstring content;
        // Keys with their German text after reading.
        std::map<std::wstring, std::wstring> expected;
        // Keys that must not be in the dictionary.
        std::vector<std::wstring> absent;
    };

    std::vector<SFileCase> fileCases()
    {
        // Each expected map is complete: the table test also compares the dictionary size with it,
        // so any extra key read from a case fails that case.
        return {
            {"two pairs, each with a line break",
             L"\"Start\":\"Starten\"\n\"Quit\":\"Beenden\"\n",
             {{L"Start", L"Starten"}, {L"Quit", L"Beenden"}},
             {}},
            {"no final line break loses the last pair",
             L"\"Start\":\"Starten\"\n\"Quit\":\"Beenden\"",
             {{L"Start", L"Starten"}},
             {L"Quit"}},
            {"empty key or empty text is dropped",
             L"\"\":\"Leer\"\n\"Empty\":\"\"\n\"Ok\":\"Gut\"\n",
             {{L"Ok", L"Gut"}},
             {L"", L"Empty"}},
            {"escaped quotes stay in the key and text",
             L"\"Say \\\"Hi\\\"\":\"Sag \\\"Hallo\\\"\"\n",
             {{L"Say \"Hi\"", L"Sag \"Hallo\""}},
             {}},
            {"backslash n in a text is a line feed, other escapes unescape",
             L"\"Two lines\":\"Zwei\\nZeilen\\t\\\\\\q\"\n",
             {{L"Two lines", L"Zwei\nZeilen\t\\q"}},
             {}},
            {"colons inside the quotes are kept",
             L"\"Time: now\":\"Zeit: jetzt\"\n",
             {{L"Time: now", L"Zeit: jetzt"}},
             {}},
            {"a leading byte-order mark is ignored", L"\xFEFF\"Start\":\"Starten\"\r\n", {{L"Start", L"Starten"}}, {}},
            {"blanks and text outside the quotes are ignored",
             L"  junk \"Start\"  = : x \"Starten\" ;\n",
             {{L"Start", L"Starten"}},
             {}},
            {"only a colon ends the key; a quoted piece before it is skipped",
             L"\"A\" \"B\":\"C\"\n",
             {{L"A", L"C"}},
             {L"B"}},
            {"a key given twice keeps the later text",
             L"\"Start\":\"Starten\"\n\"Start\":\"Los\"\n",
             {{L"Start", L"Los"}},
             {}},
            {"adjacent pairs lose the second pair's opening quote",
             L"\"A\":\"B\"\"C\":\"D\"\n",
             {{L"A", L"B"}},
             {L"C", L"D"}},
            {"units above 0xFF are assembled from both bytes",
             L"\"Price\":\"Preis \x20AC \x00C4\x00D6\x00DC\"\n",
             {{L"Price", L"Preis \x20AC \x00C4\x00D6\x00DC"}},
             {}},
            {"an empty file adds nothing", L"", {}, {L"Start"}},
        };
    }
}

TEST_F(L10nFixture, LanguageFileReaderTable)
{
    for (const SFileCase& c : fileCases())
    {
        SCOPED_TRACE(c.name);
        // A fresh object per case keeps keys of an earlier case out of this dictionary, even
        // though every case rewrites the same german.txt.
        CL10n* l10n = new CL10n(env, L"English");
        l10n->addLanguage(L"German", writeLanguage("german.txt", c.content));
        // Even the empty file counts as having texts; only a file that cannot be opened is
        // reported as missing them.
        EXPECT_FALSE(l10n->isLanguageMissingTexts(L"German"));
        const auto& dictionary = l10n->getDictionary();
        EXPECT_EQ(dictionary.size(), c.expected.size());
        for (const auto& pair : c.expected)
        {
            auto found = dictionary.find(pair.first);
            ASSERT_NE(found, dictionary.end()) << "missing key";
            // Every key read from a file must have its flag set.
            EXPECT_TRUE(found->second.flag);
            // Translations of one key are kept per language name.
            auto text = found->second.translations.find(L"German");
            ASSERT_NE(text, found->second.translations.end());
            EXPECT_EQ(text->second, pair.second);
        }
        for (const std::wstring& key : c.absent)
            EXPECT_EQ(dictionary.count(key), 0u);
        // The texts are what translate returns in German.
        l10n->setLanguage(L"German");
        for (const auto& pair : c.expected)
            EXPECT_EQ(l10n->translate(pair.first, true), pair.second);
        l10n->drop();
    }
}

// An absent file still registers the language, marks it as missing texts, and translate then falls
// back to the key itself.
TEST_F(L10nFixture, MissingFileRegistersTheLanguageWithoutTexts)
{
    CL10n* l10n = new CL10n(env, L"English");
    l10n->addLanguage(L"German", folder + "/nothing-here.txt");
    EXPECT_EQ(l10n->getLanguages(), std::vector<std::wstring>{L"German"});
    EXPECT_TRUE(l10n->isLanguageMissingTexts(L"German"));
    l10n->setLanguage(L"German");
    EXPECT_EQ(l10n->translate(L"Start", true), L"Start");
    l10n->drop();
}

// Under the default language the file's keys enter the dictionary with no translations stored, so
// translate returns the key; "Go" is not used.
TEST_F(L10nFixture, FileUnderTheDefaultLanguageAddsKeysOnly)
{
    CL10n* l10n = new CL10n(env, L"English");
    l10n->addLanguage(L"English", writeLanguage("english.txt", L"\"Start\":\"Go\"\n"));
    ASSERT_EQ(l10n->getDictionary().count(L"Start"), 1u);
    EXPECT_TRUE(l10n->getDictionary().at(L"Start").translations.empty());
    EXPECT_EQ(l10n->translate(L"Start", true), L"Start");
    EXPECT_EQ(l10n->getLanguages(), std::vector<std::wstring>{L"English"});
    l10n->drop();
}

// The second file merges into the first: Start stays from one.txt, Quit is replaced by the later
// "Beenden" and Back is added.
TEST_F(L10nFixture, AddingALanguageTwiceMergesBothFiles)
{
    CL10n* l10n = new CL10n(env, L"English");
    l10n->addLanguage(L"German", writeLanguage("one.txt", L"\"Start\":\"Starten\"\n\"Quit\":\"Ende\"\n"));
    l10n->addLanguage(L"German", writeLanguage("two.txt", L"\"Quit\":\"Beenden\"\n\"Back\":\"Zur\x00FC"
                                                          L"ck\"\n"));
    l10n->addLanguage(L"Czech", folder + "/missing.txt");
    // The list comes back with Czech before German although Czech was added later, and a missing
    // file still lists its language.
    EXPECT_EQ(l10n->getLanguages(), (std::vector<std::wstring>{L"Czech", L"German"}));
    l10n->setLanguage(L"German");
    EXPECT_EQ(l10n->translate(L"Start", true), L"Starten");
    EXPECT_EQ(l10n->translate(L"Quit", true), L"Beenden");
    EXPECT_EQ(l10n->translate(L"Back", true), L"Zur\x00FC"
                                              L"ck");
    l10n->drop();
}

// Bad files: nothing crashes, the good part of the file is kept and the default language works.
TEST_F(L10nFixture, BadFilesAreSurvived)
{
    const std::string pairs = utf16(L"\"Start\":\"Starten\"\n");
    // A fixed seed makes the 64 KiB of random bytes the same on every run.
    std::mt19937 random(12345);
    std::string garbage;
    for (int i = 0; i < 64 * 1024; ++i)
        garbage.push_back(static_cast<char>(random() & 0xFF));
    // Longer than any line of a normal language file, to test that a long line or key is read
    // without failing.
    const std::wstring longText(300000, L'x');

    struct SBad
    {
        const char* name;
        std::string bytes;
        // Whether Start must read as translated after switching to German.
        bool startTranslated;
        // Whether reading must log a line starting with "CL10n: "; the check compares both ways,
        // so a log line where none is expected fails too.
        bool logged;
    };
    // For example, the odd byte count leaves half a UTF-16 unit at the end: the good pair before
    // it is kept and the damage is logged, while the 8-bit text that is not UTF-8 yields no pair
    // and no log line.
    const std::vector<SBad> cases = {
        {"odd byte count", pairs + "\x22", true, true},
        // (8-bit text without a byte-order mark that is well-formed UTF-8 is read as UTF-8.)
        {"8-bit text that is no UTF-8", "\"Start\":\"St\xE4rten\"\n", false, false},
        {"UTF-8 cut within its last character", "\"Start\":\"Starten\"\n\"Quit\":\"\xC3", true, true},
        {"garbage", garbage, false, false},
        {"garbage after a good pair", pairs + garbage, true, false},
        {"one very long line", utf16(L"\"Start\":\"" + longText + L"\"\n"), true, false},
        {"an unterminated key to the end", utf16(L"\"Start\":\"Starten\"\n\"" + longText), true, false},
    };
    for (const SBad& c : cases)
    {
        SCOPED_TRACE(c.name);
        logger.lines.clear();
        CL10n* l10n = new CL10n(env, L"English");
        l10n->addLanguage(L"German", writeBytes("bad.txt", c.bytes));
        // Before setLanguage the current language is still English, so even a German file with a
        // Quit pair would not change this.
        EXPECT_EQ(l10n->translate(L"Quit", true), L"Quit");
        l10n->setLanguage(L"German");
        const std::wstring start = l10n->translate(L"Start", true);
        if (c.startTranslated)
            EXPECT_NE(start, L"Start");
        else
            EXPECT_EQ(start, L"Start");
        EXPECT_EQ(logger.contains(L"CL10n: "), c.logged);
        // Switching back to the default language must return keys unchanged whatever the bad file
        // put into the dictionary.
        l10n->setLanguage(L"English");
        EXPECT_EQ(l10n->translate(L"Start", true), L"Start");
        l10n->drop();
    }
}

// A language file in UTF-8 (another editor's), with or without its byte-order mark, translates
// like the UTF-16 one; the characters are code points, those beyond the BMP too, and a stray
// byte is U+FFFD. A file that is no UTF-8 (zero bytes) is read as UTF-16LE, as before.
TEST_F(L10nFixture, Utf8LanguageFilesTranslate)
{
    // Mixes a CRLF and LF line ending with characters of several bytes, so the line break rule and
    // multibyte decoding are both exercised.
    const std::string pairs = "\"Start\":\"Starten\"\r\n\"Back\":\"Zur\xC3\xBC"
                              "ck\"\n"
                              "\"Quit\":\"\xCE\x88\xCE\xBE\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82 \xF0\x9F\x9A\xAA\"\n";
    // Each case gives the file bytes and the texts Back and Quit must translate to; Start is
    // always expected as "Starten".
    const struct
    {
        const char* name;
        std::string bytes;
        std::wstring back;
        std::wstring quit;
    } cases[] = {
        {"UTF-8 without a mark", pairs, L"Zur\u00FCck", L"\u0388\u03BE\u03BF\u03B4\u03BF\u03C2 \U0001F6AA"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + pairs, L"Zur\u00FCck",
         L"\u0388\u03BE\u03BF\u03B4\u03BF\u03C2 \U0001F6AA"},
        {"UTF-8 mark and a stray byte",
         "\xEF\xBB\xBF\"Start\":\"Starten\"\n\"Back\":\"Zur\xFC"
         "ck\"\n",
         L"Zur\uFFFDck", L"Quit"},
        // Without the mark too: UTF-8 with fewer stray bytes than characters of two to four bytes.
        {"UTF-8 without a mark and a stray byte",
         "\"Start\":\"Starten\"\n\"Back\":\"Zur\xFC"
         "ck\"\n\"Quit\":\"\xCE\x88\xCE\xBE\"\n",
         L"Zur\uFFFDck", L"\u0388\u03BE"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        logger.lines.clear();
        CL10n* l10n = new CL10n(env, L"English");
        l10n->addLanguage(L"German", writeBytes("german.txt", c.bytes));
        EXPECT_FALSE(l10n->isLanguageMissingTexts(L"German"));
        l10n->setLanguage(L"German");
        EXPECT_EQ(l10n->translate(L"Start", true), L"Starten");
        EXPECT_EQ(l10n->translate(L"Back", true), c.back);
        EXPECT_EQ(l10n->translate(L"Quit", true), c.quit);
        // No UTF-8 case logs anything, not even those with a stray byte, which is just replaced by
        // U+FFFD.
        EXPECT_FALSE(logger.contains(L"CL10n: "));
        l10n->drop();
    }
    // The UTF-16LE file of the same pairs, without its mark, is no UTF-8 (it holds zero bytes).
    CL10n* l10n = new CL10n(env, L"English");
    // writeLanguage writes no byte-order mark, so only the zero bytes of the UTF-16LE units keep
    // this file from being taken as UTF-8.
    l10n->addLanguage(L"German", writeLanguage("utf16.txt", L"\"Start\":\"Starten\"\n"));
    l10n->setLanguage(L"German");
    EXPECT_EQ(l10n->translate(L"Start", true), L"Starten");
    l10n->drop();
}
