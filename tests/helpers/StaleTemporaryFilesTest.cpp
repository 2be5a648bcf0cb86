#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <ctime>
#include <string>
#include <vector>
#include "helpers/removeStaleTemporaryFiles.h"
#include "helpers/writeFileAtomically.h"
#include "support/CaptureLogger.h"
#include "support/TempFolder.h"

using vostrel::removeStaleTemporaryFiles;

namespace
{
    bool exists(const std::string& path)
    {
        struct stat status;
        return lstat(path.c_str(), &status) == 0;
    }

    // Sets the file's times to `secondsAgo` before now.
    void age(const std::string& path, int secondsAgo)
    {
        std::timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        now.tv_sec -= secondsAgo;
        const std::timespec times[2] = {now, now};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
    }
}

// What a write killed before its rename leaves ("setup.xml.vouJSy") goes at the next start when
// it is older than the start; a temporary file of a write of this run (younger) stays, and so
// does everything that is not named as our temporary files are.
TEST(StaleTemporaryFiles, OnlyOurOldTemporaryFilesAreRemoved)
{
    testsupport::TempFolder folder("drozzle-stale");
    ASSERT_FALSE(folder.path().empty());
    const std::string live = folder.writeFile("setup.xml", "<live/>");
    struct SCase
    {
        const char* name;
        int secondsAgo;
        bool removed;
    };
    const SCase cases[] = {
        {"setup.xml.vouJSy", 60, true}, // left by a kill during the write
        {"setup.xml.A1b2C3", 3600, true}, // an older one
        {"setup.xml.Fresh1", -5, false}, // a write after the start: may still be running
        {"setup.xml.bad", 60, false}, // the kept copy of a damaged file
        {"setup.xml.bad.2", 60, false}, // and of the next one
        {"setup.xml.vouJS", 60, false}, // five characters
        {"setup.xml.vouJSyy", 60, false}, // seven
        {"setup.xml.vou_Sy", 60, false}, // not mkstemp's letters
        {"setup.xmlXvouJSy", 60, false}, // no dot
        {"replay.xml.vouJSy", 60, false}, // another file's (removed by its own call)
        {"xsetup.xml.vouJSy", 60, false},
    };
    std::timespec start{};
    clock_gettime(CLOCK_REALTIME, &start);
    for (const SCase& c : cases)
        age(folder.writeFile(c.name, "partial"), c.secondsAgo);
    // A folder and a link with the pattern's name stay too.
    ASSERT_EQ(mkdir(folder.file("setup.xml.Folder").c_str(), 0700), 0);
    ASSERT_EQ(symlink(live.c_str(), folder.file("setup.xml.LinkTo").c_str()), 0);
    age(folder.file("setup.xml.LinkTo"), 60);

    testsupport::CaptureLogger log;
    EXPECT_EQ(removeStaleTemporaryFiles(live, start), 2);
    for (const SCase& c : cases)
        EXPECT_EQ(exists(folder.file(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(exists(live));
    EXPECT_TRUE(exists(folder.file("setup.xml.Folder")));
    EXPECT_TRUE(exists(folder.file("setup.xml.LinkTo")));
    EXPECT_EQ(log.count(L"setup.xml.vouJSy\", left by a write that did not finish"), 1);
    EXPECT_EQ(log.count(L"left by a write that did not finish"), 2);

    // A write of this run keeps no temporary file, and the next call finds nothing more.
    ASSERT_TRUE(vostrel::writeFileAtomically(live, std::vector<char>{'o', 'k'}));
    EXPECT_EQ(removeStaleTemporaryFiles(live, start), 0);
    EXPECT_TRUE(exists(folder.file("setup.xml.Fresh1")));
    EXPECT_EQ(removeStaleTemporaryFiles(folder.file("missing/setup.xml"), start), 0);
}

// The start time is taken before main: it lies before anything the test makes now.
TEST(StaleTemporaryFiles, TheProgramStartIsBeforeNow)
{
    std::timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::timespec& start = vostrel::getProgramStartTime();
    EXPECT_GT(start.tv_sec, 0);
    EXPECT_TRUE(start.tv_sec < now.tv_sec || (start.tv_sec == now.tv_sec && start.tv_nsec <= now.tv_nsec));
}
