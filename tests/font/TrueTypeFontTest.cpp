#include "FontTestSupport.h"
#include "font/CGUITTFont.h"
#include "font/CGUITTGlyphPage.h"

using irr::gui::CGUITTFont;

namespace
{
    struct TrueTypeFontTest : NullDeviceFixture
    {
        CGUITTFont* font = nullptr;
        void SetUp() override
        {
            NullDeviceFixture::SetUp();
            font = CGUITTFont::create(driver, fs, dejaVuSans().c_str(), 18);
            ASSERT_NE(font, nullptr);
        }
        void TearDown() override
        {
            if (font)
                font->drop();
            EXPECT_EQ(CGUITTFont::getFaceCacheSize(), 0u);
            NullDeviceFixture::TearDown();
        }
        // The positions of the glyphs the last draw queued, in drawing order.
        std::vector<irr::core::position2di> drawnPositions() const
        {
            std::vector<irr::core::position2di> all;
            for (irr::u32 p = 0; p < font->getPageCount(); ++p)
                for (irr::u32 i = 0; i < font->getPage(p)->fillPositions.size(); ++i)
                    all.push_back(font->getPage(p)->fillPositions[i]);
            return all;
        }
    };

    TEST_F(TrueTypeFontTest, CreateRefusesMissingDriverPathAndUnusableSizes)
    {
        const irr::u32 cacheBefore = CGUITTFont::getFaceCacheSize();
        EXPECT_EQ(CGUITTFont::create(nullptr, fs, dejaVuSans().c_str(), 18), nullptr);
        EXPECT_EQ(CGUITTFont::create(driver, fs, "", 18), nullptr);
        EXPECT_EQ(CGUITTFont::create(driver, fs, dejaVuSans().c_str(), 0), nullptr);
        // -10 as u32: without the guard FreeType makes a 65535 px font.
        EXPECT_EQ(CGUITTFont::create(driver, fs, dejaVuSans().c_str(), static_cast<irr::u32>(-10)), nullptr);
        EXPECT_EQ(CGUITTFont::create(driver, fs, (temp + "/missing.ttf").c_str(), 18), nullptr);
        writeFile("broken.ttf", "not a font");
        testsupport::CaptureLogger logger(false);
        EXPECT_EQ(CGUITTFont::create(driver, fs, (temp + "/broken.ttf").c_str(), 18, true, true, 0.0f, &logger),
                  nullptr);
        EXPECT_TRUE(logger.hasLine(fontLine("CGUITTFont", "FT_New_Face failed."), irr::ELL_INFORMATION));
        EXPECT_EQ(CGUITTFont::create(driver, fs, (temp + "/missing.ttf").c_str(), 18, true, true, 0.0f, &logger),
                  nullptr);
        EXPECT_TRUE(logger.hasLine(fontLine("CGUITTFont - failed to open the file.", temp + "/missing.ttf"),
                                   irr::ELL_INFORMATION));
        EXPECT_EQ(CGUITTFont::getFaceCacheSize(), cacheBefore);

        // Without a file system the face comes straight from disk.
        CGUITTFont* direct = CGUITTFont::create(driver, nullptr, dejaVuMono().c_str(), 12);
        ASSERT_NE(direct, nullptr);
        EXPECT_EQ(CGUITTFont::getFaceCacheSize(), cacheBefore + 1);
        direct->drop();

        // Huge sizes are capped.
        CGUITTFont* huge = CGUITTFont::create(driver, fs, dejaVuSans().c_str(), 100000);
        ASSERT_NE(huge, nullptr);
        EXPECT_EQ(huge->getSize(), CGUITTFont::MaximumSize);
        EXPECT_LT(huge->getLineHeight(), 2 * CGUITTFont::MaximumSize);
        huge->drop();
    }

    TEST_F(TrueTypeFontTest, FontsOfOneFileShareTheFaceAndReleaseItWithTheLast)
    {
        testsupport::CaptureLogger logger(false);
        font->drop();
        font = nullptr;
        ASSERT_EQ(CGUITTFont::getFaceCacheSize(), 0u);
        EXPECT_FALSE(CGUITTFont::isLibraryInitialized());
        CGUITTFont* a = CGUITTFont::create(driver, fs, dejaVuSans().c_str(), 18, true, true, 0.0f, &logger);
        CGUITTFont* b = CGUITTFont::create(driver, fs, dejaVuSans().c_str(), 24, true, true, 0.0f, &logger);
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(logger.hasLine(fontLine("CGUITTFont", "Freetype got initialized"), irr::ELL_INFORMATION));
        EXPECT_TRUE(logger.hasLine(
            fontLine("CGUITTFont", "Creating new font: " + dejaVuSans() + " 24pt +antialias +transparency"),
            irr::ELL_INFORMATION));
        EXPECT_EQ(a->getFace(), b->getFace());
        EXPECT_EQ(CGUITTFont::getFaceCacheSize(), 1u);
        EXPECT_GT(b->getLineHeight(), a->getLineHeight());
        a->drop();
        EXPECT_EQ(CGUITTFont::getFaceCacheSize(), 1u);
        EXPECT_TRUE(CGUITTFont::isLibraryInitialized());
        // The remaining font still works on the shared face.
        EXPECT_GT(b->getDimension(L"Hello").Width, 0u);
        b->drop();
        EXPECT_EQ(CGUITTFont::getFaceCacheSize(), 0u);
        EXPECT_FALSE(CGUITTFont::isLibraryInitialized());
        EXPECT_TRUE(logger.hasLine(fontLine("CGUITTFont", "Freetype got released"), irr::ELL_INFORMATION));
    }

    // A new font has the codes 0 to 126 loaded: looking any of them up loads nothing more, and
    // the first code above them is loaded only when it is asked for. Only the glyphs looked up
    // have a slot: the face holds thousands more, and reading them does not make one.
    TEST_F(TrueTypeFontTest, CreationPreloadsTheCodesBelow127)
    {
        irr::u32 faceGlyphs = 0;
        auto loadedGlyphs = [this, &faceGlyphs] {
            irr::u32 loaded = 0;
            irr::u32 index = 1;
            for (; font->getGlyph(index) != nullptr; ++index)
                loaded += font->getGlyph(index)->hasImages() ? 1 : 0;
            faceGlyphs = index - 1;
            return loaded;
        };
        const irr::u32 slots = font->getGlyphSlotCount();
        const irr::u32 preloaded = loadedGlyphs();
        EXPECT_GT(faceGlyphs, 2000u) << "DejaVu Sans";
        EXPECT_EQ(font->getGlyphSlotCount(), slots);
        EXPECT_LT(slots, 200u);
        EXPECT_GE(slots, preloaded);
        EXPECT_GE(preloaded, 90u) << "the printable ASCII glyphs";
        for (irr::u32 code = 0; code < 127; ++code)
            font->lookupGlyph(static_cast<wchar_t>(code));
        EXPECT_EQ(loadedGlyphs(), preloaded);
        ASSERT_NE(font->lookupGlyph(L'\u00e4'), 0u);
        EXPECT_GT(loadedGlyphs(), preloaded);
    }

    TEST_F(TrueTypeFontTest, MetricsAtEighteenPixels)
    {
        // DejaVu Sans at 18 px: ascender 17, descender about 4.
        EXPECT_EQ(font->getAscender(), 17);
        EXPECT_GE(font->getTextHeight(), 20u);
        EXPECT_LE(font->getTextHeight(), 23u);
        EXPECT_GE(font->getLineHeight(), font->getTextHeight());
        EXPECT_EQ(font->getType(), irr::gui::EGFT_CUSTOM);
        // Umlauts and the sharp s are real glyphs (looked up by full code point).
        for (wchar_t c : std::wstring(L"\u00e4\u00f6\u00fc\u00c4\u00d6\u00dc\u00df"))
        {
            const irr::u32 index = font->lookupGlyph(c);
            ASSERT_NE(index, 0u) << static_cast<int>(c);
            EXPECT_TRUE(font->getGlyph(index)->hasImages());
            EXPECT_GT(font->getCharacterWidth(c), 5u);
        }
        // A code point beyond 16 bits is not cut down to its low 16 bits (U+10041 is not "A").
        EXPECT_EQ(font->lookupGlyph(static_cast<wchar_t>(0x10041)), 0u);
        EXPECT_EQ(font->getCharacterWidth(static_cast<wchar_t>(0x10041)),
                  font->getCharacterWidth(static_cast<wchar_t>(0xFFFD)))
            << "no face holds it: drawn as U+FFFD";
        EXPECT_NE(font->lookupGlyph(static_cast<wchar_t>(0x1F600)), font->lookupGlyph(static_cast<wchar_t>(0xF600)));
    }

    TEST_F(TrueTypeFontTest, LineBreaksInDimensionAndDraw)
    {
        const irr::u32 one = font->getDimension(L"A").Height;
        const irr::u32 line = font->getLineHeight();
        const struct
        {
            const wchar_t* text;
            irr::u32 lines;
        } table[] = {{L"AB", 1},     {L"A\r\nB", 2},   {L"A\nB", 2}, {L"A\rB", 2},
                     {L"A\r\rB", 3}, {L"A\n\r\nB", 3}, {L"A\n", 2}};
        for (const auto& row : table)
            EXPECT_EQ(font->getDimension(row.text).Height, one + (row.lines - 1) * line) << row.lines;
        // The width is that of the widest line.
        EXPECT_EQ(font->getDimension(L"WWW\nA").Width, font->getDimension(L"WWW").Width);

        font->draw(L"A\r\nB", irr::core::recti(10, 20, 300, 300), irr::video::SColor(255, 0, 0, 0));
        std::vector<irr::core::position2di> drawn = drawnPositions();
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[1].Y - drawn[0].Y, static_cast<irr::s32>(line)) << "A and B have equal tops at 18 px";
    }

    TEST_F(TrueTypeFontTest, HorizontalCentringShiftsEveryLineByTheWidestLine)
    {
        const irr::core::recti box(0, 0, 400, 200);
        const irr::u32 wide = font->getDimension(L"WWWWW").Width;
        font->draw(L"I\nWWWWW", box, irr::video::SColor(255, 0, 0, 0), true, false);
        std::vector<irr::core::position2di> centred = drawnPositions();
        font->draw(L"I\nWWWWW", box, irr::video::SColor(255, 0, 0, 0), false, false);
        std::vector<irr::core::position2di> plain = drawnPositions();
        ASSERT_EQ(centred.size(), 6u);
        ASSERT_EQ(plain.size(), 6u);
        const irr::s32 shift = (400 - static_cast<irr::s32>(wide)) >> 1;
        for (size_t i = 0; i < centred.size(); ++i)
            EXPECT_EQ(centred[i].X - plain[i].X, shift) << i;
        // Vertical centring moves the block by half the free height.
        font->draw(L"I", box, irr::video::SColor(255, 0, 0, 0), false, true);
        const irr::s32 down = (200 - static_cast<irr::s32>(font->getDimension(L"I").Height)) >> 1;
        EXPECT_EQ(drawnPositions()[0].Y - plain[0].Y, down);
    }

    TEST_F(TrueTypeFontTest, KerningPairsAndTheirUse)
    {
        // DejaVu Sans has a kerning table: "AV" is tighter than A and V apart.
        ASSERT_TRUE(FT_HAS_KERNING(font->getFace()));
        const irr::s32 pair = font->getPairKerning(L'V', L'A').X;
        EXPECT_LT(pair, 0);
        EXPECT_EQ(font->getKerningWidth(L"V", L"A"), pair);
        EXPECT_EQ(font->getKerningWidth(L"V", nullptr), 0);
        EXPECT_EQ(font->getPairKerning(L'V', 0), irr::core::vector2di(0, 0));
        EXPECT_EQ(static_cast<irr::s32>(font->getDimension(L"AV").Width),
                  static_cast<irr::s32>(font->getCharacterWidth(L'A') + font->getCharacterWidth(L'V')) + pair);
        // The global kerning adds to every pair.
        font->setKerningWidth(3);
        EXPECT_EQ(font->getPairKerning(L'V', L'A').X, pair + 3);
        font->setKerningWidth(0);

        // Drawn: V starts at A's advance plus the pair kerning.
        font->draw(L"AV", irr::core::recti(0, 0, 200, 50), irr::video::SColor(255, 0, 0, 0));
        const irr::u32 vIndex = font->lookupGlyph(L'V');
        const irr::u32 aIndex = font->lookupGlyph(L'A');
        std::vector<irr::core::position2di> drawn = drawnPositions();
        ASSERT_EQ(drawn.size(), 2u);
        const irr::s32 aPen = drawn[0].X - font->getGlyph(aIndex)->fill.offset.X;
        const irr::s32 vPen = drawn[1].X - font->getGlyph(vIndex)->fill.offset.X;
        EXPECT_EQ(vPen - aPen, static_cast<irr::s32>(font->getCharacterWidth(L'A')) + pair);
    }

    // A font keeps one reference of each fallback, however often it is offered, and gives it
    // back when the font goes; the font itself and null are no fallbacks.
    TEST_F(TrueTypeFontTest, AFallbackIsHeldOnceUntilTheFontGoes)
    {
        CGUITTFont* fallback = CGUITTFont::create(driver, fs, dejaVuMono().c_str(), 18);
        ASSERT_NE(fallback, nullptr);
        font->addFallback(fallback);
        font->addFallback(fallback);
        font->addFallback(font);
        font->addFallback(nullptr);
        EXPECT_EQ(font->getFallbackCount(), 1u);
        EXPECT_EQ(font->getFallback(0), fallback);
        EXPECT_EQ(font->getFallback(1), nullptr);
        EXPECT_EQ(fallback->getReferenceCount(), 2);
        EXPECT_EQ(font->getReferenceCount(), 1);
        font->drop();
        font = nullptr;
        EXPECT_EQ(fallback->getReferenceCount(), 1);
        fallback->drop();
    }

    TEST_F(TrueTypeFontTest, CharacterFromPositionAndMissingCharacters)
    {
        EXPECT_EQ(font->getCharacterFromPos(L"Hello", 0), 0);
        const irr::s32 h = static_cast<irr::s32>(font->getCharacterWidth(L'H'));
        EXPECT_EQ(font->getCharacterFromPos(L"Hello", h), 0);
        EXPECT_EQ(font->getCharacterFromPos(L"Hello", h + 1), 1);
        EXPECT_EQ(font->getCharacterFromPos(L"Hello", 10000), -1);
        EXPECT_EQ(font->getCharacterFromPos(L"", 0), -1);

        // U+0378 is unassigned: no face holds it, so it is drawn as U+FFFD, never as nothing.
        const wchar_t missing = 0x0378;
        const wchar_t replacement = 0xFFFD;
        ASSERT_EQ(font->lookupGlyph(missing), 0u);
        ASSERT_NE(font->lookupGlyph(replacement), 0u);
        EXPECT_GT(font->getCharacterWidth(replacement), 5u);
        EXPECT_EQ(font->getCharacterWidth(missing), font->getCharacterWidth(replacement));
        font->draw(std::wstring(L"A").append(1, missing).append(L"B").c_str(), irr::core::recti(0, 0, 200, 50),
                   irr::video::SColor(255, 0, 0, 0));
        std::vector<irr::core::position2di> withGap = drawnPositions();
        ASSERT_EQ(withGap.size(), 3u);
        font->draw(std::wstring(L"A").append(1, replacement).append(L"B").c_str(), irr::core::recti(0, 0, 200, 50),
                   irr::video::SColor(255, 0, 0, 0));
        EXPECT_EQ(drawnPositions(), withGap) << "the same as U+FFFD itself";
    }

    TEST_F(TrueTypeFontTest, InvisibleCharactersAdvanceButAreNotDrawn)
    {
        font->setInvisibleCharacters(L"V\n");
        font->draw(L"AVA", irr::core::recti(0, 0, 300, 50), irr::video::SColor(255, 0, 0, 0));
        std::vector<irr::core::position2di> drawn = drawnPositions();
        ASSERT_EQ(drawn.size(), 2u);
        // The second A follows V: kerning (A, V) applies, as V was the previous letter.
        const irr::s32 expected = static_cast<irr::s32>(font->getCharacterWidth(L'A') + font->getCharacterWidth(L'V')) +
                                  font->getPairKerning(L'A', L'V').X;
        EXPECT_EQ(drawn[1].X - drawn[0].X, expected);
        // An invisible line break no longer breaks in draw, but still does in getDimension.
        font->draw(L"A\nA", irr::core::recti(0, 0, 300, 50), irr::video::SColor(255, 0, 0, 0));
        drawn = drawnPositions();
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0].Y, drawn[1].Y);
        EXPECT_GT(drawn[1].X, drawn[0].X);
        EXPECT_GT(font->getDimension(L"A\nA").Height, font->getDimension(L"A").Height);
    }

    TEST_F(TrueTypeFontTest, OptionSettersResetGlyphsOnlyOnChange)
    {
        ASSERT_EQ(font->getPageCount(), 1u);
        font->setTransparent(true);
        font->setHinting(false, false);
        font->setOutlineThickness(std::nextafter(0.0f, 1.0f));
        EXPECT_EQ(font->getPageCount(), 1u) << "no change, no reset";
        font->setHinting(true, false);
        EXPECT_EQ(font->getPageCount(), 0u);
        EXPECT_TRUE(font->usesHinting());
        font->lookupGlyph(L'x');
        EXPECT_EQ(font->getPageCount(), 1u);
        font->setMonochrome(true);
        EXPECT_EQ(font->getPageCount(), 0u);
        EXPECT_TRUE(font->isMonochrome());
        // A monochrome glyph is drawn from an A1R5G5B5 image on its page.
        const irr::u32 index = font->lookupGlyph(L'x');
        EXPECT_TRUE(font->getGlyph(index)->hasImages());
    }

    TEST_F(TrueTypeFontTest, OutlinedGlyphsGetASecondLayerDrawnUnderneath)
    {
        font->setOutlineThickness(1.5f);
        EXPECT_EQ(font->getPageCount(), 0u);
        const irr::u32 index = font->lookupGlyph(L'O');
        const irr::gui::SGUITTGlyph* glyph = font->getGlyph(index);
        ASSERT_TRUE(glyph->fill.page && glyph->outline.page);
        EXPECT_FALSE(glyph->outlineSpans.empty());
        // The outline is larger than the fill by about the thickness on every side.
        EXPECT_GE(glyph->outline.sourceRect.getWidth(), glyph->fill.sourceRect.getWidth() + 2);
        EXPECT_LE(glyph->outline.sourceRect.getWidth(), glyph->fill.sourceRect.getWidth() + 5);
        EXPECT_LT(glyph->outline.offset.X, glyph->fill.offset.X);
        EXPECT_GT(glyph->outline.offset.Y, glyph->fill.offset.Y);
        font->draw(L"OO", irr::core::recti(0, 0, 200, 50), irr::video::SColor(255, 0, 0, 0));
        irr::u32 fills = 0, outlines = 0;
        for (irr::u32 p = 0; p < font->getPageCount(); ++p)
        {
            fills += font->getPage(p)->fillPositions.size();
            outlines += font->getPage(p)->outlinePositions.size();
        }
        EXPECT_EQ(fills, 2u);
        EXPECT_EQ(outlines, 2u);
    }
}

namespace
{
    // The glyph images the last draw queued, in drawing order, with their places.
    struct SQueuedGlyph
    {
        irr::core::position2di at;
        irr::core::recti source;
    };
    std::vector<SQueuedGlyph> queuedGlyphs(const CGUITTFont* font)
    {
        std::vector<SQueuedGlyph> all;
        for (irr::u32 p = 0; p < font->getPageCount(); ++p)
            for (irr::u32 i = 0; i < font->getPage(p)->fillPositions.size(); ++i)
                all.push_back({font->getPage(p)->fillPositions[i], font->getPage(p)->fillRects[i]});
        return all;
    }

    // Hebrew is drawn right to left: the first letter at the right end, the last at the left.
    TEST_F(TrueTypeFontTest, RightToLeftTextIsDrawnInVisualOrder)
    {
        const wchar_t* sarah = L"\u05E9\u05E8\u05D4";
        font->draw(sarah, irr::core::recti(0, 0, 300, 50), irr::video::SColor(255, 0, 0, 0));
        const std::vector<SQueuedGlyph> drawn = queuedGlyphs(font);
        ASSERT_EQ(drawn.size(), 3u);
        // Queued left to right: he, resh, shin.
        const wchar_t leftToRight[] = {0x05D4, 0x05E8, 0x05E9};
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(drawn[i].source, font->getGlyph(font->lookupGlyph(leftToRight[i]))->fill.sourceRect) << i;
        EXPECT_LT(drawn[0].at.X, drawn[1].at.X);
        EXPECT_LT(drawn[1].at.X, drawn[2].at.X);

        const std::vector<CGUITTFont::SCharacterSpan> spans = font->getCharacterSpans(sarah);
        ASSERT_EQ(spans.size(), 3u);
        EXPECT_EQ(spans[2].left, 0);
        EXPECT_EQ(spans[1].left, spans[2].right);
        EXPECT_EQ(spans[0].left, spans[1].right);
        EXPECT_EQ(spans[0].right, static_cast<irr::s32>(font->getDimension(sarah).Width));
        for (const CGUITTFont::SCharacterSpan& span : spans)
            EXPECT_TRUE(span.rightToLeft);
        // The character under the left end is the last one typed.
        EXPECT_EQ(font->getCharacterFromPos(sarah, 1), 2);

        // In a left-to-right line the Hebrew word is a run of its own, still right to left;
        // the bracket that closes it in logical order is drawn mirrored on its left.
        const std::vector<CGUITTFont::SCharacterSpan> mixed = font->getCharacterSpans(L"ab \u05E9\u05E8!");
        ASSERT_EQ(mixed.size(), 6u);
        EXPECT_EQ(mixed[0].left, 0);
        EXPECT_FALSE(mixed[1].rightToLeft);
        EXPECT_TRUE(mixed[3].rightToLeft);
        EXPECT_GT(mixed[3].left, mixed[4].left) << "shin right of resh";
        EXPECT_GT(mixed[5].left, mixed[3].left) << "the line's own direction places the '!' last";
        // A sentence that starts with a right-to-left name keeps the name at its start: the
        // line runs left to right as the program's languages do.
        const std::vector<CGUITTFont::SCharacterSpan> sentence = font->getCharacterSpans(L"\u05E9\u05E8 wins");
        ASSERT_EQ(sentence.size(), 7u);
        EXPECT_LT(sentence[0].left, sentence[3].left) << "the name left of \"wins\"";
        EXPECT_GT(sentence[0].left, sentence[1].left) << "the name itself right to left";
        EXPECT_LT(sentence[3].left, sentence[6].left);
        EXPECT_FALSE(sentence[3].rightToLeft);
        const std::vector<CGUITTFont::SCharacterSpan> latin = font->getCharacterSpans(L"ab");
        EXPECT_FALSE(latin[0].rightToLeft);
        EXPECT_LT(latin[0].left, latin[1].left);
    }

    // A combining mark takes no room and sits over its letter, in the skin's monospaced face
    // (whose marks are a full cell wide) as in the proportional one.
    TEST_F(TrueTypeFontTest, CombiningMarksSitOverTheirBase)
    {
        CGUITTFont* mono = CGUITTFont::create(driver, fs, dejaVuMono().c_str(), 18);
        ASSERT_NE(mono, nullptr);
        for (CGUITTFont* face : {font, mono})
        {
            SCOPED_TRACE(face == mono ? "mono" : "sans");
            EXPECT_EQ(face->getDimension(L"e\u0301x").Width, face->getDimension(L"ex").Width);
            const std::vector<CGUITTFont::SCharacterSpan> spans = face->getCharacterSpans(L"e\u0301x");
            ASSERT_EQ(spans.size(), 3u);
            EXPECT_EQ(spans[1].left, spans[0].left);
            EXPECT_EQ(spans[1].right, spans[0].right);

            face->draw(L"e\u0301\u0308", irr::core::recti(0, 0, 300, 50), irr::video::SColor(255, 0, 0, 0));
            const std::vector<SQueuedGlyph> drawn = queuedGlyphs(face);
            ASSERT_EQ(drawn.size(), 3u);
            const SQueuedGlyph& letter = drawn[0];
            for (size_t m = 1; m < 3; ++m)
            {
                // Each mark's ink lies within the letter's, horizontally, and above it.
                EXPECT_GE(drawn[m].at.X, letter.at.X) << m;
                EXPECT_LE(drawn[m].at.X + drawn[m].source.getWidth(), letter.at.X + letter.source.getWidth()) << m;
                EXPECT_LE(drawn[m].at.Y + drawn[m].source.getHeight(), letter.at.Y) << m;
            }
            // The second mark is stacked above the first.
            EXPECT_LE(drawn[2].at.Y + drawn[2].source.getHeight(), drawn[1].at.Y);
        }
        mono->drop();
    }
}
