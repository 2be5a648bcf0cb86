/*
 * Exercises the platform helpers against the real process environment, the disk and, when one is
 * open, an X display. The functions covered are user-folder resolution from XDG_DATA_HOME or HOME,
 * file-name cleaning, number and date formatting, UUID generation, mounting the data archive
 * through initFileSystem, and the X error handler. The tests change environment variables, the
 * working folder and the process-wide application folder names. EnvironmentGuard puts the listed
 * variables back when it goes out of scope, and each test sets the working folder and folder names
 * back itself. The archive test hands a CDataHub to a CMainClass and collects the engine's log
 * events through LogCatcher.
 */
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <irrlicht.h>
#include "data/CDataHub.h"
#include "helpers/PlatformHelpers.h"
#include "helpers/UuidHelpers.h"
#include "main/initFileSystem.h"
#include "main/AppStrings.h"
#include "helpers/getApplicationInfo.h"
#include "main/CMainClass.h"
#include "helpers/Log.h"
#include "support/CaptureLogger.h"
#include "support/TempFolder.h"
#include <X11/Xlib.h>
#include <cwchar>

using namespace vostrel;

namespace
{
    // Gives true only when stat succeeds and the path is a directory, so a missing path or a plain
    // file gives false; the tests use it to check that getUserFolder created each level on disk.
    bool isFolder(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    // Restores the environment variables a test changes.
    struct EnvironmentGuard
    {
        // Records for each name whether the variable existed and its value, so that a variable
        // that was absent is unset again afterwards rather than left set to an empty string.
        EnvironmentGuard(std::initializer_list<const char*> names)
        {
            for (const char* name : names)
            {
                const char* value = getenv(name);
                saved.push_back({name, value != nullptr, value != nullptr ? value : ""});
            }
        }
        // Runs at every exit from the test, including a failed ASSERT, so one test's environment
        // never leaks into the next.
        ~EnvironmentGuard()
        {
            for (const auto& s : saved)
                if (std::get<1>(s))
                    setenv(std::get<0>(s).c_str(), std::get<2>(s).c_str(), 1);
                else
                    unsetenv(std::get<0>(s).c_str());
        }
        // Each entry is the name, whether the variable was set, and its value (empty when it was
        // not set).
        std::vector<std::tuple<std::string, bool, std::string>> saved;
    };
}

TEST(PlatformHelpers, UserFolderTakesTheApplicationsTwoFolderLevelsInOrder)
{
    // The application's strings reach the framework as its application information.
    EnvironmentGuard guard({"XDG_DATA_HOME"});
    const testsupport::TempFolder folder("drozzle-platform-levels");
    ASSERT_FALSE(folder.path().empty());
    setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
    setAppFolder("Outer");
    setAppSubFolder("Inner");
    EXPECT_EQ(getApplicationInfo().folder, "Outer");
    EXPECT_EQ(getApplicationInfo().subFolder, "Inner");
    // The two levels follow a fixed middle folder in outer-then-inner order, and the result always
    // ends in a slash.
    EXPECT_EQ(getUserFolder(), folder.path() + "/VostrelGames/Outer/Inner/");
    // The folder names are process-wide and outlive this test, so they are set back here.
    setAppFolder("Drozzle");
    setAppSubFolder("Drozzle");
}

TEST(PlatformHelpers, UserFolderFollowsXdgThenHomeAndCreatesEveryLevel)
{
    EnvironmentGuard guard({"XDG_DATA_HOME", "HOME"});
    setAppFolder("Drozzle");
    setAppSubFolder("Drozzle");
    const testsupport::TempFolder folder("drozzle-platform");
    const std::string temp = folder.path();
    ASSERT_FALSE(temp.empty());

    // The trailing slash of the variable is not doubled in the result, and every level below the
    // temp folder is created, as the isFolder check shows.
    setenv("XDG_DATA_HOME", (temp + "/xdg/nested/").c_str(), 1);
    EXPECT_EQ(getUserFolder(), temp + "/xdg/nested/VostrelGames/Drozzle/Drozzle/");
    EXPECT_TRUE(isFolder(temp + "/xdg/nested/VostrelGames/Drozzle/Drozzle"));

    // A relative XDG_DATA_HOME is ignored; the home folder gets .local/share created.
    setenv("XDG_DATA_HOME", "relative", 1);
    // Because a relative XDG value is passed over, the base becomes HOME plus "/.local/share".
    setenv("HOME", (temp + "/home").c_str(), 1);
    EXPECT_EQ(getUserFolder(), temp + "/home/.local/share/VostrelGames/Drozzle/Drozzle/");
    EXPECT_TRUE(isFolder(temp + "/home/.local/share/VostrelGames/Drozzle/Drozzle"));

    // Characters that cannot be in a folder name are cleaned away.
    setAppSubFolder("Dro/zz:le");
    // With XDG_DATA_HOME unset the home fallback is used; the '/' and ':' are dropped from
    // "Dro/zz:le", so the path is the same as before.
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(getUserFolder(), temp + "/home/.local/share/VostrelGames/Drozzle/Drozzle/");
    setAppSubFolder("Drozzle");

    // An empty HOME with no XDG value leaves no base folder, so both getUserFolder and
    // CDataHub::getSettingsPath return empty strings.
    setenv("HOME", "", 1);
    EXPECT_EQ(getUserFolder(), "");
    EXPECT_EQ(data::CDataHub::getSettingsPath(), "");
}

TEST(PlatformHelpers, SmallPlatformFunctions)
{
    // The characters are removed, not replaced: "a/b:c*d" becomes "abcd", and all nine characters
    // before "ok" on the next line go.
    EXPECT_EQ(cleanFileName("a/b:c*d"), "abcd");
    EXPECT_EQ(cleanFileName("<>:\"/\\|?*ok"), "ok");
    EXPECT_EQ(getFontFolder(), "/usr/share/fonts");
    EXPECT_EQ(getDriveList(), (std::vector<std::wstring>{L"/"}));

    wchar_t buffer[12];
    // This is the lowest int, whose magnitude does not fit in an int; its 11 characters plus the
    // terminator fill the 12-wide buffer exactly, and 0 means success.
    EXPECT_EQ(intToWideText(-2147483647 - 1, buffer, 12), 0);
    EXPECT_EQ(std::wstring(buffer), L"-2147483648");
    // Five digits cannot fit into 3 wide characters, so the call fails with a non-zero code; a
    // null buffer gives EINVAL.
    EXPECT_NE(intToWideText(12345, buffer, 3), 0);
    EXPECT_EQ(intToWideText(5, nullptr, 3), EINVAL);

    EnvironmentGuard guard({"TZ"});
    // Fixing TZ to UTC and calling tzset makes the local date independent of the machine. 86400 ×
    // 365 seconds is exactly the non-leap year 1970, so the date is 1 January 1971. The return
    // value 11 is the length of "01 Jan 1971".
    setenv("TZ", "UTC", 1);
    tzset();
    char date[32];
    EXPECT_EQ(formatDate(86400u * 365u, date, sizeof(date)), 11);
    EXPECT_STREQ(date, "01 Jan 1971");
    // A 4-byte buffer cannot hold the date, so the call returns 0.
    EXPECT_EQ(formatDate(0, date, 4), 0);
}

TEST(PlatformHelpers, UuidsAreVersionFourAndUniqueAcrossThreads)
{
    // The pattern requires lowercase hex in 8-4-4-4-12 groups, the version digit 4, and a variant
    // digit of 8, 9, a or b.
    const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i)
    {
        // Odd and even i alternate between the two generators, so both pass the same format and
        // uniqueness checks.
        const std::string id = i % 2 ? generateUuid() : createUuid();
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    std::vector<std::string> fromThreads(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < fromThreads.size(); ++t)
        threads.emplace_back([&fromThreads, t] { fromThreads[t] = generateUuid(); });
    // Each thread writes only its own slot, so no lock is needed; the join comes before any slot
    // is read.
    for (auto& t : threads)
        t.join();
    for (const auto& id : fromThreads)
        seen.insert(id);
    // 200 ids from the loop plus 4 from the threads give 204 only if no two ids were the same.
    EXPECT_EQ(seen.size(), 204u);
    EXPECT_EQ(generateUuidW().size(), 36u);
    EXPECT_EQ(createUuidW().size(), 36u);
}

namespace
{
    // Stores the text of each log event the device delivers; returning true marks every event as
    // handled.
    struct LogCatcher : irr::IEventReceiver
    {
        bool OnEvent(const irr::SEvent& event) override
        {
            if (event.EventType == irr::EET_LOG_TEXT_EVENT)
                lines.push_back(event.LogEvent.Text);
            return true;
        }
        std::vector<std::string> lines;
    };
}

// Mounts a small archive the way the program mounts its own: paths inside are kept.
TEST(InitFileSystem, MountsTheArchiveWithItsPathsAndLogsTheResult)
{
    EnvironmentGuard guard({"XDG_DATA_HOME", "DISPLAY"});
    unsetenv("DISPLAY");
    const testsupport::TempFolder folder("drozzle-platform");
    const std::string temp = folder.path();
    ASSERT_FALSE(temp.empty());
    setenv("XDG_DATA_HOME", temp.c_str(), 1);
    // The archives are made in the temp folder and looked up relative to the working folder, so
    // the old working folder is saved and restored at the end.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(temp.c_str()), 0);
    // Two files of one name in different folders, as in the real archive ("drozzle.xml").
    std::system(
        "mkdir -p data/sub data/other && printf 'inside' > data/sub/file.txt && printf 'second' > data/other/file.txt");
    // zip keeps the "data/..." paths, and removing the folder afterwards leaves the archive as the
    // only source of the files; broken.zip is plain text under a zip name.
    ASSERT_EQ(std::system("zip -q -r test.zip data && rm -rf data && printf 'not a zip' > broken.zip"), 0);

    struct Attempt
    {
        const char* archive;
        const char* line;
        bool mounted;
    };
    // Three outcomes are tried: a real archive, a file that is not a zip, and a name with no file.
    // Each comes with its expected log line and whether the files should be found.
    const std::vector<Attempt> attempts = {
        {"test.zip", "Adding file archive \"test.zip\" to file system", true},
        {"broken.zip", "Attempt to add file archive \"broken.zip\" to file system failed", false},
        {"missing.zip", "initFileSystem: data archive \"missing.zip\" not found in the working folder", false},
    };
    for (const Attempt& attempt : attempts)
    {
        SCOPED_TRACE(attempt.archive);
        // A new receiver, main object and hub for each attempt keep an earlier mount from making a
        // later attempt's lookups succeed.
        LogCatcher catcher;
        CMainClass main;
        data::CDataHub* hub = new data::CDataHub(&catcher, irr::video::EDT_NULL);
        main.setDataHub(hub);
        hub->drop();
        // With the catcher as the device's receiver, the log lines from initFileSystem end up in
        // catcher.lines.
        hub->getDevice()->setEventReceiver(&catcher);
        setDataArchiveName(attempt.archive);
        initFileSystem(&main);
        EXPECT_NE(std::find(catcher.lines.begin(), catcher.lines.end(), attempt.line), catcher.lines.end());
        irr::io::IFileSystem* fs = hub->getFileSystem();
        EXPECT_EQ(fs->existFile("data/sub/file.txt"), attempt.mounted);
        // An upper-case lookup gives the same answer as the lower-case one.
        EXPECT_EQ(fs->existFile("DATA/SUB/FILE.TXT"), attempt.mounted);
        if (attempt.mounted)
        {
            irr::io::IReadFile* file = fs->createAndOpenFile("data/sub/file.txt");
            ASSERT_NE(file, nullptr);
            char text[7] = {0};
            EXPECT_EQ(file->read(text, 6), 6);
            EXPECT_STREQ(text, "inside");
            file->drop();
            // A second file of the same name, read from its own folder, shows that whole paths are
            // kept and not only file names.
            file = fs->createAndOpenFile("data/other/file.txt");
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(file->read(text, 6), 6);
            EXPECT_STREQ(text, "second");
            file->drop();
        }
        // The receiver goes back to main before catcher is destroyed at the end of the iteration,
        // so the device is not left pointing at it.
        hub->getDevice()->setEventReceiver(&main);
    }
    // The archive name is process-wide, so it is cleared for the tests that follow.
    setDataArchiveName("");
    EXPECT_EQ(chdir(previous), 0);
}

// Without the handler Xlib's default one would end this test process.
TEST(XErrorHandler, KeepsTheProcessAliveAndLogsTheErrorLater)
{
    // The test runs only when DISPLAY is set and the display opens; otherwise it is skipped.
    Display* display = getenv("DISPLAY") != nullptr ? XOpenDisplay(nullptr) : nullptr;
    if (display == nullptr)
        GTEST_SKIP() << "no X display";
    installXErrorHandler();
    // Logs any errors still pending from earlier, so the count and log lines below belong to this
    // test alone.
    logPendingXErrors();
    const unsigned before = getXErrorCount();
    XDestroyWindow(display, static_cast<Window>(0x1)); // no such window: BadWindow
    // XSync waits for the server's reply, so the error has already been delivered and counted when
    // the check runs.
    XSync(display, False);
    EXPECT_EQ(getXErrorCount(), before + 1);

    testsupport::CaptureLogger logger;
    logPendingXErrors();
    // A second call logs nothing because the first one emptied the pending errors, which leaves
    // exactly one line.
    logPendingXErrors();
    setLogger(nullptr);
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].level, irr::ELL_WARNING);
    const std::string line = logger.narrowTexts()[0];
    // rfind at position 0 tests the prefix: error code 3 followed by its name.
    EXPECT_EQ(line.rfind("XErrorHandler: X error 3 (BadWindow", 0), 0u) << line;
    XCloseDisplay(display);
}
