// The user's own compose file: found where the library looks for it, read without waiting on
// it and within a size, and left out with a log line when it cannot be used.
#include <gtest/gtest.h>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include "helpers/CKeyCompose.h"
#include "support/CaptureLogger.h"
#include "support/ScopedLocale.h"
#include "support/TempFolder.h"
#include "support/loadMargin.h"

using testsupport::CaptureLogger;
using testsupport::ScopedLocale;
using testsupport::TempFolder;
using vostrel::CKeyCompose;

namespace
{
    // What the keys give once a sequence ends ("" while composing, or when it composed nothing).
    std::wstring composed(CKeyCompose& compose, std::initializer_list<unsigned long> keys)
    {
        CKeyCompose::SOutcome outcome;
        for (unsigned long key : keys)
            outcome = compose.press(key, 0);
        return outcome.composed ? outcome.text : std::wstring();
    }

    // The locale's own sequence and one that only the user's file has.
    std::wstring deadAcuteE(CKeyCompose& compose) { return composed(compose, {XKB_KEY_dead_acute, XKB_KEY_e}); }
    std::wstring composeZqj(CKeyCompose& compose)
    {
        return composed(compose, {XKB_KEY_Multi_key, XKB_KEY_z, XKB_KEY_q, XKB_KEY_j});
    }

    void writeAt(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

    const std::string UserTable = "include \"%L\"\n<Multi_key> <z> <q> <j> : \"\xE2\x9C\x93\"\n";
    const std::wstring CheckMark = L"\u2713";

    // Makes the table on a thread of its own, within a limit that only catches a hang. A hung one
    // is freed afterwards (a writer opens the FIFO and closes it) so that the test can end.
    std::unique_ptr<CKeyCompose> makeWithin(double quietSeconds, const std::string& fifo, bool& hung)
    {
        std::mutex lock;
        std::condition_variable done;
        std::unique_ptr<CKeyCompose> made;
        bool finished = false;
        std::thread maker([&] {
            std::unique_ptr<CKeyCompose> compose = std::make_unique<CKeyCompose>();
            std::lock_guard<std::mutex> guard(lock);
            made = std::move(compose);
            finished = true;
            done.notify_all();
        });
        {
            std::unique_lock<std::mutex> guard(lock);
            hung = !done.wait_for(guard, testsupport::loadedDeadline(quietSeconds), [&] { return finished; });
        }
        // A reader that waits in its open of the FIFO sees its end at once; it may open it again
        // (for another locale), so the writer comes again until the table is made (bounded).
        for (int freed = 0; hung && !fifo.empty() && freed < 1000; ++freed)
        {
            {
                std::lock_guard<std::mutex> guard(lock);
                if (finished)
                    break;
            }
            const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                close(writer);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        maker.join();
        return made;
    }
}

// The user's file is found as the library finds it (XCOMPOSEFILE, then XDG_CONFIG_HOME/XCompose
// or ~/.config/XCompose, then ~/.XCompose), and its sequences are used; its include "%L" brings
// in the locale's table. A file without that include has its own sequences only. A relative
// XDG_CONFIG_HOME is no place to look (the base-directory rule): ~/.config is used instead.
TEST(UserComposeFile, TheUsersFileIsUsedWhereTheLibraryFindsIt)
{
    struct SCase
    {
        const char* where;
        bool withLocaleTable;
    };
    const SCase cases[] = {
        {"XCOMPOSEFILE", true},
        {"XDG_CONFIG_HOME", true},
        {"~/.config", true},
        {"~/.XCompose", true},
        {"XCOMPOSEFILE", false},
        {"XCOMPOSEFILE over ~/.XCompose", true},
        {"~/.config, not a relative XDG_CONFIG_HOME", true},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(std::string(test.where) + (test.withLocaleTable ? ", with include \"%L\"" : ", its own only"));
        ScopedLocale environment(nullptr, nullptr, "en_US.UTF-8");
        CaptureLogger logger;
        TempFolder folder("drozzle-compose");
        const std::string home = std::getenv("HOME");
        const std::string table = test.withLocaleTable ? UserTable : "<Multi_key> <z> <q> <j> : \"\xE2\x9C\x93\"\n";
        const std::string where = test.where;
        if (where == "XCOMPOSEFILE")
            setenv("XCOMPOSEFILE", folder.writeFile("mine", table).c_str(), 1);
        else if (where == "XDG_CONFIG_HOME")
        {
            setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
            folder.writeFile("XCompose", table);
        }
        else if (where == "~/.config")
        {
            ASSERT_EQ(mkdir((home + "/.config").c_str(), 0700), 0);
            writeAt(home + "/.config/XCompose", table);
        }
        else if (where == "~/.XCompose")
            writeAt(home + "/.XCompose", table);
        else if (where == "~/.config, not a relative XDG_CONFIG_HOME")
        {
            // Relative to the working folder, wherever that is: up to the root, down to the folder
            // whose XCompose has the sequence, but not the locale's.
            std::string relative;
            for (int up = 0; up < 32; ++up)
                relative += "../";
            setenv("XDG_CONFIG_HOME", (relative + folder.path().substr(1)).c_str(), 1);
            folder.writeFile("XCompose", "<Multi_key> <z> <q> <j> : \"X\"\n");
            ASSERT_EQ(mkdir((home + "/.config").c_str(), 0700), 0);
            writeAt(home + "/.config/XCompose", table);
        }
        else
        {
            // The first place found is the one used: ~/.XCompose has the sequence, but not the locale's.
            setenv("XCOMPOSEFILE", folder.writeFile("mine", UserTable).c_str(), 1);
            writeAt(home + "/.XCompose", "<Multi_key> <z> <q> <j> : \"X\"\n");
        }
        CKeyCompose compose;
        EXPECT_EQ(compose.getTableLocale(), "en_US.UTF-8");
        EXPECT_EQ(composeZqj(compose), CheckMark);
        EXPECT_EQ(deadAcuteE(compose), test.withLocaleTable ? L"\u00E9" : L"");
        EXPECT_FALSE(logger.contains(L"CKeyCompose: ")) << "nothing to say about a file that is used";
    }
}

// A file that cannot be used (a FIFO without a writer, a folder, one larger than the limit, one
// that is no compose table) is left out at once with a log line; the locale's table is used.
TEST(UserComposeFile, AFileThatCannotBeUsedLeavesTheLocalesTable)
{
    struct SCase
    {
        const char* what;
        const char* why;
    };
    const SCase cases[] = {
        {"a FIFO without a writer", "is not a regular file"},
        {"a folder", "is not a regular file"},
        {"one byte over the limit", "is larger than 1024 KiB"},
        {"no compose table", "holds no compose table that can be read"},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        ScopedLocale environment(nullptr, nullptr, "en_US.UTF-8");
        CaptureLogger logger;
        TempFolder folder("drozzle-compose");
        const std::string what = test.what;
        const std::string path = folder.file("XCompose");
        std::string fifo;
        if (what == "a FIFO without a writer")
        {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            fifo = path;
        }
        else if (what == "a folder")
            ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        else if (what == "one byte over the limit")
        {
            // Comment lines after the user's own table: all of it would be a valid table.
            std::string big = UserTable;
            while (big.size() <= CKeyCompose::MaxUserFileSize)
                big += "# " + std::string(77, 'c') + "\n";
            big.resize(CKeyCompose::MaxUserFileSize + 1);
            big.back() = '\n';
            folder.writeFile("XCompose", big);
        }
        else
        {
            // The library gives up on a file after ten lines it cannot read.
            std::string broken;
            for (int line = 0; line < 20; ++line)
                broken += "<Multi_key> <z> <q> <j> : \"unterminated\n";
            folder.writeFile("XCompose", broken);
        }
        setenv("XCOMPOSEFILE", path.c_str(), 1);

        bool hung = false;
        std::unique_ptr<CKeyCompose> compose = makeWithin(5.0, fifo, hung);
        EXPECT_FALSE(hung) << "the start waits on the compose file";
        if (compose == nullptr)
            continue;
        EXPECT_EQ(compose->getTableLocale(), "en_US.UTF-8");
        EXPECT_EQ(deadAcuteE(*compose), L"\u00E9");
        EXPECT_EQ(composeZqj(*compose), L"");
        EXPECT_TRUE(logger.contains(L"CKeyCompose: the compose file \"" + std::wstring(path.begin(), path.end()) +
                                        L"\" " + std::wstring(test.why, test.why + std::strlen(test.why)) +
                                        L"; the compose sequences of the locale are used",
                                    irr::ELL_WARNING))
            << (logger.lines.empty() ? std::string("no log line") : logger.narrowTexts().back());
    }
}

// The largest file that is read still is: the limit itself.
TEST(UserComposeFile, AFileOfTheLimitIsRead)
{
    ScopedLocale environment(nullptr, nullptr, "en_US.UTF-8");
    CaptureLogger logger;
    TempFolder folder("drozzle-compose");
    std::string big = UserTable;
    while (big.size() < CKeyCompose::MaxUserFileSize)
        big += "# " + std::string(77, 'c') + "\n";
    big.resize(CKeyCompose::MaxUserFileSize);
    big.back() = '\n';
    setenv("XCOMPOSEFILE", folder.writeFile("XCompose", big).c_str(), 1);
    CKeyCompose compose;
    EXPECT_EQ(composeZqj(compose), CheckMark);
    EXPECT_FALSE(logger.contains(L"CKeyCompose: "));
}
