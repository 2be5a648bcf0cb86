#include "L10nFixture.h"
#include "l10n/CL10n.h"
#include <set>

using vostrel::l10n::CL10n;

// The game's German texts, read from the data archive through the engine file system.
TEST_F(L10nFixture, GermanFromTheDataArchive)
{
    irr::io::IFileSystem* fs = env->getFileSystem();
    ASSERT_TRUE(fs->addFileArchive(DROZZLE_ARCHIVE_PATH, true, false));
    CL10n* l10n = new CL10n(env, L"English");
    l10n->addLanguage(L"German", "data/l10n/german.txt");
    EXPECT_FALSE(l10n->isLanguageMissingTexts(L"German"));
    const auto& dictionary = l10n->getDictionary();
    EXPECT_GT(dictionary.size(), 20u);
    l10n->setLanguage(L"German");
    EXPECT_EQ(l10n->translate(L"Quit", true), L"Beenden");
    EXPECT_EQ(l10n->translate(L"Back to Menu", true), L"Zur\x00FC"
                                                      L"ck zum Men\x00FC");
    EXPECT_EQ(l10n->translate(L"No network could be searched", true), L"Es konnte kein Netzwerk durchsucht werden");

    // Every German text leads back to its key, and the byte-order mark is in no key. Two keys
    // sharing one German text would make restoring a caption ambiguous.
    std::set<std::wstring> germanTexts;
    for (const auto& entry : dictionary)
    {
        EXPECT_TRUE(germanTexts.insert(l10n->translate(entry.first, true)).second) << "German text used twice";
        SCOPED_TRACE(std::string(entry.first.begin(), entry.first.end()));
        EXPECT_EQ(entry.first.find(L'\xFEFF'), std::wstring::npos);
        const std::wstring german = l10n->translate(entry.first, true);
        EXPECT_EQ(l10n->getDefaultText(german), entry.first);
    }
    l10n->drop();
}
