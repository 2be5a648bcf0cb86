/*
 * Tests `CFontManager` against copies of the DejaVu fonts in the fixture's temporary folder. The
 * tests cover the recursive scan into path-sorted system entries with family and style, look-ups
 * by `Family|Style` strings with `;`-separated alternatives, and the font cache keyed
 * `Family|Style|size`. They also cover size limits, program fonts added with `addFont`, log lines,
 * clearing and the default size. `SetUp` places three fonts at depths 1, 0 and 2, so only a
 * recursive scan finds them all; tests that expect four entries copy one more font first.
 */
#include "FontTestSupport.h"
#include "font/CFontManager.h"
#include "font/CGUITTFont.h"

using vostrel::font::CFontManager;

namespace
{
    // A font folder of copied DejaVu files, one of them in a sub-folder.
    struct FontManagerTest : NullDeviceFixture
    {
        void SetUp() override
        {
            NullDeviceFixture::SetUp();
            copyInto(dejaVuSans(), "sans/DejaVuSans.ttf");
            copyInto(dejaVuMono(), "DejaVuSansMono.ttf");
            copyInto(std::string(dejaVuFolder()) + "/DejaVuSans-Bold.ttf", "b/deeper/DejaVuSans-Bold.ttf");
        }
        // Cache keys in the order `getCacheEntries` returns them, so tests check content and order
        // together.
        std::vector<std::string> keys(const CFontManager& manager) const
        {
            std::vector<std::string> result;
            for (const auto& entry : manager.getCacheEntries())
                result.push_back(entry.first);
            return result;
        }
    };

    TEST_F(FontManagerTest, ScanFindsTtfFilesInSubFoldersInSortedOrderWithAbsolutePaths)
    {
        // A name that is only the extension, an upper-case extension and a name that merely
        // contains `.ttf` are expected to be skipped without a log line; with `broken.ttf` the
        // scan still expects exactly four fonts.
        copyInto(dejaVuSans(), ".ttf");
        copyInto(dejaVuSans(), "X.TTF");
        copyInto(dejaVuSans(), "sans/DejaVuSans.ttf.bak");
        // A second copy of the same family and style, listed after "sans/".
        copyInto(dejaVuSans(), "zz/Copy.ttf");
        writeFile("broken.ttf", "no font");
        testsupport::CaptureLogger logger(false);
        CFontManager manager(env, &logger, temp);
        const std::vector<vostrel::font::SFontFile>& fonts = manager.getSystemFonts();
        // Sorted by byte value of the path: 'D' (0x44) comes before 'b' (0x62), so the top-level
        // Mono file comes first, then "b/", "sans/", "zz/".
        ASSERT_EQ(fonts.size(), 4u);
        EXPECT_EQ(fonts[0].file, temp + "/DejaVuSansMono.ttf");
        EXPECT_EQ(fonts[0].family, "DejaVu Sans Mono");
        EXPECT_EQ(fonts[0].style, "Book");
        EXPECT_EQ(fonts[1].file, temp + "/b/deeper/DejaVuSans-Bold.ttf");
        EXPECT_EQ(fonts[1].style, "Bold");
        EXPECT_EQ(fonts[2].file, temp + "/sans/DejaVuSans.ttf");
        EXPECT_EQ(fonts[3].file, temp + "/zz/Copy.ttf");
        // The first listed of two equal entries is the one found.
        EXPECT_EQ(manager.findSystemFontFile("Nope|Book;DejaVu Sans|Book"), temp + "/sans/DejaVuSans.ttf");
        // No matching alternative gives an empty string, not a path.
        EXPECT_EQ(manager.findSystemFontFile("Nope|Book"), "");
        const std::vector<testsupport::LogLine> lines = managerLines(logger);
        ASSERT_EQ(lines.size(), 1u);
        // The scan's warning names the file relative to the scanned folder, while `addFont`'s
        // warning further down carries the full path it was given.
        EXPECT_EQ(lines[0].text, L"Failed to load font \"broken.ttf\".");
        EXPECT_EQ(lines[0].level, irr::ELL_WARNING);
    }

    TEST_F(FontManagerTest, AFolderThatCannotBeEnteredScansNothingAndTheWorkingDirectoryIsKept)
    {
        // The working directory holds a font: a scan of it would find it.
        copyInto(dejaVuSans(), "cwd/InTheWorkingDirectory.ttf");
        const irr::io::path before = (temp + "/cwd").c_str();
        ASSERT_TRUE(fs->changeWorkingDirectoryTo(before));
        // A missing folder, an empty string and a path to a file each give no fonts; the empty
        // string does not fall back to the working directory, which holds a font.
        for (const std::string& folder : {temp + "/missing", std::string(), temp + "/sans/DejaVuSans.ttf"})
        {
            CFontManager manager(env, nullptr, folder);
            EXPECT_TRUE(manager.getSystemFonts().empty()) << folder;
            EXPECT_EQ(fs->getWorkingDirectory(), before) << folder;
        }
        CFontManager scanned(env, nullptr, temp);
        EXPECT_EQ(scanned.getSystemFonts().size(), 4u);
        EXPECT_EQ(fs->getWorkingDirectory(), before);
        // Checks the process's own working directory as well, not only the engine's view of it.
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        EXPECT_EQ(std::string(cwd), temp + "/cwd");
        // Leaves the temporary folder before `TearDown` removes it.
        ASSERT_TRUE(fs->changeWorkingDirectoryTo("/"));
    }

    TEST_F(FontManagerTest, FontStrings)
    {
        CFontManager manager(env, nullptr, temp);
        struct Row
        {
            const char* spec;
            bool found;
            std::vector<std::string> keys;
        };
        // Expected: no spec without a style matches; matching is case-sensitive; spaces are not
        // trimmed; empty alternatives are skipped; a spec that matches nothing adds no cache
        // entry.
        const Row table[] = {
            {"", false, {}},
            {";", false, {}},
            {"DejaVu Sans", false, {}},
            {"DejaVu Sans|Book|X", false, {}},
            {"dejavu sans|book", false, {}},
            {" DejaVu Sans|Book", false, {}},
            {"Arial|Regular", false, {}},
            {"DejaVu Sans|Book;", true, {"DejaVu Sans|Book|18"}},
            {"Arial|Regular;;DejaVu Sans|Bold", true, {"DejaVu Sans|Bold|18"}},
        };
        for (const Row& row : table)
        {
            // A fresh manager per row, so the keys come from this one spec alone.
            CFontManager fresh(env, nullptr, temp);
            irr::gui::IGUIFont* font = fresh.getFont(row.spec, 18);
            EXPECT_EQ(font != nullptr, row.found) << row.spec;
            EXPECT_EQ(keys(fresh), row.keys) << row.spec;
        }
        // A trailing ";" adds nothing: the same font as without it.
        irr::gui::IGUIFont* plain = manager.getFont("DejaVu Sans|Book", 18);
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(manager.getFont("DejaVu Sans|Book;", 18), plain);
        // A missing first choice: cached under the alternative that matched; the same pointer again.
        irr::gui::IGUIFont* second = manager.getFont("Consolas|Regular;DejaVu Sans Mono|Book", 18);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(manager.getFont("Consolas|Regular;DejaVu Sans Mono|Book", 18), second);
        // The cache key is the alternative that matched, so the plain spec finds the font made for
        // the longer one.
        EXPECT_EQ(manager.getFont("DejaVu Sans Mono|Book", 18), second) << "shared alternative, shared font";
        // Two sizes, two fonts.
        irr::gui::IGUIFont* bigger = manager.getFont("DejaVu Sans|Book", 19);
        EXPECT_NE(bigger, plain);
        // ' ' (0x20) sorts before '|' (0x7C), so the Mono key comes first.
        EXPECT_EQ(keys(manager),
                  (std::vector<std::string>{"DejaVu Sans Mono|Book|18", "DejaVu Sans|Book|18", "DejaVu Sans|Book|19"}));
        // The manager keeps the only reference.
        EXPECT_EQ(plain->getReferenceCount(), 1);
    }

    TEST_F(FontManagerTest, SizesOfZeroOrBelowGiveNoFontAndHugeSizesAreCapped)
    {
        CFontManager manager(env, nullptr, temp);
        // The lowest int is written as a sum because the literal 2147483648 does not fit an int.
        for (irr::s32 size : {0, -1, -9, -2147483647 - 1})
        {
            EXPECT_EQ(manager.getFont("DejaVu Sans|Book", size), nullptr) << size;
        }
        // Refused sizes leave no cache entry, not even a null one.
        EXPECT_TRUE(manager.getCacheEntries().empty());
        irr::gui::IGUIFont* huge = manager.getFont("DejaVu Sans|Book", 2000000);
        ASSERT_NE(huge, nullptr);
        EXPECT_EQ(static_cast<irr::gui::CGUITTFont*>(huge)->getSize(), irr::gui::CGUITTFont::MaximumSize);
        // Size 512 gives the same pointer, so both requests reach one cached font after capping.
        EXPECT_EQ(manager.getFont("DejaVu Sans|Book", 512), huge);
    }

    TEST_F(FontManagerTest, AFontThatCannotBeMadeIsCachedAsNullAndEndsTheWalk)
    {
        // "late/" sorts before "sans/", so this copy becomes the first DejaVu Sans Book match;
        // deleting it after the scan makes creating the font fail.
        copyInto(dejaVuSans(), "late/Vanishing.ttf");
        CFontManager manager(env, nullptr, temp);
        ASSERT_EQ(manager.getSystemFonts().size(), 4u);
        // Both copies of DejaVu Sans Book; remove the first so that creating it fails.
        ASSERT_EQ(std::remove((temp + "/late/Vanishing.ttf").c_str()), 0);
        EXPECT_EQ(manager.getFont("DejaVu Sans|Book;DejaVu Sans Mono|Book", 18), nullptr);
        // Only the failed alternative is cached, as null: neither the second copy nor the Mono
        // alternative was tried.
        EXPECT_EQ(keys(manager), (std::vector<std::string>{"DejaVu Sans|Book|18"}));
        EXPECT_FALSE(manager.getCacheEntries()[0].second);
        // The cached null is returned again without a new attempt.
        EXPECT_EQ(manager.getFont("DejaVu Sans|Book;DejaVu Sans Mono|Book", 18), nullptr);
    }

    TEST_F(FontManagerTest, ProgramFontsComeFirstAndAreLogged)
    {
        testsupport::CaptureLogger logger(false);
        CFontManager manager(env, &logger, temp);
        // A missing file adds no log line; only the broken file and the stored font are logged
        // below.
        manager.addFont(temp + "/missing.ttf");
        writeFile("broken.ttf", "no font");
        manager.addFont(temp + "/broken.ttf");
        // Copied after the manager was built, so its scan does not see this file as a system font.
        copyInto(dejaVuSans(), "program/Own.ttf");
        manager.addFont(temp + "/program/Own.ttf");
        ASSERT_EQ(manager.getProgramFonts().size(), 1u);
        EXPECT_EQ(manager.getProgramFonts()[0].file, temp + "/program/Own.ttf");
        const std::vector<testsupport::LogLine> lines = managerLines(logger);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].text,
                  irr::core::stringw(("Failed to load font \"" + temp + "/broken.ttf\".").c_str()).c_str());
        EXPECT_EQ(lines[1].text, L"Information of font \"DejaVu Sans\" (style Book) stored.");
        EXPECT_EQ(lines[1].level, irr::ELL_INFORMATION);

        // The program font wins over the system font of the same names.
        irr::gui::IGUIFont* font = manager.getFont("DejaVu Sans|Book", 18);
        ASSERT_NE(font, nullptr);
        EXPECT_STREQ(static_cast<irr::gui::CGUITTFont*>(font)->getFileName().c_str(),
                     (temp + "/program/Own.ttf").c_str());

        // Families: program fonts first, then system fonts; a style in both lists twice.
        const auto families = manager.getFontFamilies();
        ASSERT_EQ(families.size(), 2u);
        EXPECT_EQ(families.begin()->first, "DejaVu Sans");
        // Families come from an ordered map; the program font's Book comes first, then system
        // styles in scan order: "b/deeper/" Bold before "sans/" Book.
        EXPECT_EQ(families.at("DejaVu Sans"), (std::vector<std::string>{"Book", "Bold", "Book"}));
        EXPECT_EQ(families.at("DejaVu Sans Mono"), (std::vector<std::string>{"Book"}));

        // Without a logger nothing is logged.
        CFontManager silent(env, nullptr, temp);
        // With a null logger `addFont` still stores the font.
        silent.addFont(temp + "/program/Own.ttf");
        EXPECT_EQ(silent.getProgramFonts().size(), 1u);
    }

    TEST_F(FontManagerTest, DefaultSizeIsNinetyFivePercentTruncated)
    {
        CFontManager manager(env, nullptr, "");
        EXPECT_EQ(manager.getDefaultSize(), 18);
        const struct
        {
            irr::s32 in, out;
        } table[] = {{20, 19}, {1, 0}, {-10, -9}, {18, 17}, {100, 95}};
        for (const auto& row : table)
        {
            EXPECT_EQ(manager.setDefaultSize(row.in), row.out) << row.in;
            EXPECT_EQ(manager.getDefaultSize(), row.out) << row.in;
        }
    }

    TEST_F(FontManagerTest, ClearFontsDropsEveryFontAndTheManagerStaysUsable)
    {
        CFontManager manager(env, nullptr, temp);
        irr::gui::IGUIFont* font = manager.getFont("DejaVu Sans|Book", 18);
        ASSERT_NE(font, nullptr);
        // An extra reference held by the test, so the font outlives the cache's drop.
        font->grab();
        // Missing first alternative: cached under "DejaVu Sans|Bold|18", giving two entries.
        manager.getFont("Nope|Book;DejaVu Sans|Bold", 18);
        EXPECT_EQ(manager.getCacheEntries().size(), 2u);
        manager.clearFonts();
        EXPECT_TRUE(manager.getCacheEntries().empty());
        EXPECT_EQ(font->getReferenceCount(), 1) << "the cache's reference was dropped, the caller's kept";
        font->drop();
        // After clearing, a look-up makes the font anew.
        EXPECT_NE(manager.getFont("DejaVu Sans|Book", 18), nullptr);
    }

    TEST_F(FontManagerTest, TheSystemFontFolderHoldsTheFallbackFamilies)
    {
        // With no folder given, the scan reads the real system font tree, so this test depends on
        // the installed DejaVu fonts.
        CFontManager manager(env, nullptr);
        EXPECT_NE(manager.findSystemFontFile("DejaVu Sans|Book"), "");
        EXPECT_NE(manager.findSystemFontFile("DejaVu Sans Mono|Book"), "");
        for (const auto& entry : manager.getSystemFonts())
            EXPECT_EQ(entry.file.rfind("/usr/share/fonts/", 0), 0u) << entry.file;
    }
}
