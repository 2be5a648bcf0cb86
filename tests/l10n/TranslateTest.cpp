/*
 * Checks a CL10n built with English as the default and a German file of two pairs. The tests cover
 * translate and getDefaultText across language switches, and how the dictionary records call flags
 * and German's missing-text mark. They also cover the free translateText helper with and without a
 * localizer, and restoring one element while null arguments are refused. SetUp gives every test a
 * fresh instance, and TearDown drops it.
 */
#include "L10nFixture.h"
#include "l10n/CL10n.h"
#include "l10n/translateText.h"

using vostrel::l10n::CL10n;

namespace
{
    class TranslateTest : public L10nFixture
    {
    protected:
        void SetUp() override
        {
            L10nFixture::SetUp();
            l10n = new CL10n(env, L"English");
            l10n->addLanguage(L"German", writeLanguage("german.txt", L"\"Start\":\"Starten\"\n\"Quit\":\"Beenden\"\n"));
        }
        void TearDown() override
        {
            // The guard lets a test drop the instance itself and null the pointer without a second
            // drop.
            if (l10n)
                l10n->drop();
            L10nFixture::TearDown();
        }
        CL10n* l10n = nullptr;
    };
}

TEST_F(TranslateTest, TranslateAndDefaultTextTable)
{
    enum EOp
    {
        TRANSLATE,
        DEFAULT_TEXT
    };
    struct SStep
    {
        const wchar_t* language;
        EOp op;
        const wchar_t* text;
        const wchar_t* expected;
    };
    // The steps share one instance and run in order, so earlier rows change later ones: German
    // DEFAULT_TEXT of "Starten" gives "Starten" before translate has shown it, and "Start" once
    // the third row has.
    const SStep steps[] = {
        {L"English", TRANSLATE, L"Start", L"Start"},
        {L"German", DEFAULT_TEXT, L"Starten", L"Starten"}, // not shown yet: unknown
        {L"German", TRANSLATE, L"Start", L"Starten"},
        {L"German", DEFAULT_TEXT, L"Starten", L"Start"},
        {L"German", TRANSLATE, L"Starten", L"Starten"}, // an already shown text stays
        {L"German", TRANSLATE, L"Hello", L"Hello"}, // unknown: unchanged
        {L"German", DEFAULT_TEXT, L"Hello", L"Hello"},
        {L"German", TRANSLATE, L"", L""},
        {L"German", DEFAULT_TEXT, L"", L""},
        {L"English", TRANSLATE, L"Starten", L"Start"}, // the shown German text maps back to its key
        {L"English", TRANSLATE, L"Quit", L"Quit"},
        {L"Czech", TRANSLATE, L"Quit", L"Quit"}, // an unregistered language gives the keys
        {L"German", TRANSLATE, L"Quit", L"Beenden"},
    };
    for (const SStep& step : steps)
    {
        // Rows are only told apart by language and text, so both label any failure.
        SCOPED_TRACE(std::wstring(step.language) + L" " + step.text);
        l10n->setLanguage(step.language);
        // Even the unregistered "Czech" is reported back as the current language.
        EXPECT_EQ(l10n->getLanguage(), step.language);
        const std::wstring result =
            step.op == TRANSLATE ? l10n->translate(step.text, true) : l10n->getDefaultText(step.text);
        EXPECT_EQ(result, step.expected);
    }
    EXPECT_EQ(l10n->getDefaultLanguage(), L"English");
}

TEST_F(TranslateTest, DictionaryAndFlagsBookkeeping)
{
    const std::size_t before = l10n->getDictionary().size();
    EXPECT_EQ(l10n->translate(L"", true), L"");
    EXPECT_EQ(l10n->getDictionary().size(), before);

    // A new text is added with the call's flag; English is not registered, so no language flag.
    EXPECT_EQ(l10n->translate(L"Options", false), L"Options");
    ASSERT_EQ(l10n->getDictionary().count(L"Options"), 1u);
    EXPECT_FALSE(l10n->getDictionary().at(L"Options").flag);

    // Meeting it without a German text while German is current sets German's missing flag.
    l10n->setLanguage(L"German");
    EXPECT_FALSE(l10n->isLanguageMissingTexts(L"German"));
    EXPECT_EQ(l10n->translate(L"Options", false), L"Options");
    EXPECT_FALSE(l10n->isLanguageMissingTexts(L"German"));
    // Although no missing mark is set, "Options" now holds an entry for German.
    EXPECT_EQ(l10n->getDictionary().at(L"Options").translations.count(L"German"), 1u);
    EXPECT_EQ(l10n->translate(L"Quit", true), L"Beenden");
    EXPECT_FALSE(l10n->isLanguageMissingTexts(L"German"));

    l10n->setLanguage(L"English");
    // "Help" enters the dictionary while English is current; meeting it later under German with no
    // German text is what sets the mark, unlike "Options", first met under German.
    EXPECT_EQ(l10n->translate(L"Help", true), L"Help");
    l10n->setLanguage(L"German");
    EXPECT_EQ(l10n->translate(L"Help", true), L"Help");
    EXPECT_TRUE(l10n->isLanguageMissingTexts(L"German"));
}

TEST_F(TranslateTest, TranslateTextWithAndWithoutLocalizer)
{
    l10n->setLanguage(L"German");
    EXPECT_EQ(vostrel::l10n::translateText(L"Start", l10n), L"Starten");
    // With a null localizer the text comes back unchanged.
    EXPECT_EQ(vostrel::l10n::translateText(L"Start", nullptr), L"Start");
}

TEST_F(TranslateTest, RestoreSingleElementAndNullArguments)
{
    irr::gui::IGUIStaticText* text = env->addStaticText(L"Start", irr::core::rect<irr::s32>(0, 0, 50, 10));
    l10n->setLanguage(L"German");
    l10n->localizeElement(text, false);
    EXPECT_STREQ(text->getText(), L"Starten");
    l10n->restoreElement(text);
    EXPECT_STREQ(text->getText(), L"Start");
    // Null elements and a null custom localizer are refused without harm.
    l10n->localizeElement(nullptr, true);
    l10n->restoreElement(nullptr);
    l10n->setCustomLocalizer(irr::gui::EGUIET_BUTTON, nullptr);
    // The refused calls are expected to leave lines prefixed "CL10n: " in the fixture's logger.
    EXPECT_TRUE(logger.contains(L"CL10n: "));
}
