// The rate-limited report of counted events, control characters in texts from outside, and the
// bounded log list.
#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include <ILogger.h>
#include "helpers/CRateLimitedReport.h"
#include "helpers/Log.h"
#include "helpers/StringHelpers.h"
#include "helpers/LogList.h"
#include "helpers/replaceControlCharacters.h"
#include "support/CaptureLogger.h"

namespace
{
    // Copies each captured line's text in order, so the whole log can be compared with one vector.
    std::vector<std::wstring> textsOf(const testsupport::CaptureLogger& log)
    {
        std::vector<std::wstring> texts;
        for (const testsupport::LogLine& line : log.lines)
            texts.push_back(line.text);
        return texts;
    }

    std::vector<irr::ELOG_LEVEL> levelsOf(const testsupport::CaptureLogger& log)
    {
        std::vector<irr::ELOG_LEVEL> levels;
        for (const testsupport::LogLine& line : log.lines)
            levels.push_back(line.level);
        return levels;
    }

    // The formatter handed to flush; it turns the pending count into the line's text.
    std::wstring countLine(std::size_t n) { return L"CTest: " + std::to_wstring(n) + L" events"; }
}

TEST(RateLimitedReport, FirstLineAtOnceThenAtMostOneAnIntervalWithEveryEventCounted)
{
    testsupport::CaptureLogger log;
    vostrel::CRateLimitedReport report(std::chrono::milliseconds(200));
    // flush returns whether it wrote a line.
    EXPECT_FALSE(report.flush(countLine, irr::ELL_WARNING)); // nothing pending: no line
    report.add();
    EXPECT_TRUE(report.flush(countLine, irr::ELL_WARNING));
    for (int i = 0; i < 50; ++i)
    {
        report.add(2);
        // Within the 200 ms interval flush writes nothing but keeps counting, so 50 adds of 2
        // leave 100 pending.
        EXPECT_FALSE(report.flush(countLine, irr::ELL_WARNING));
    }
    EXPECT_EQ(report.getPending(), 100u);
    // 220 ms is past the interval, so the next flush writes all 100 in one line; the total becomes
    // 1 + 100 = 101 and pending drops back to 0.
    std::this_thread::sleep_for(std::chrono::milliseconds(220));
    EXPECT_TRUE(report.flush(countLine, irr::ELL_WARNING));
    EXPECT_EQ(textsOf(log), (std::vector<std::wstring>{L"CTest: 1 events", L"CTest: 100 events"}));
    EXPECT_EQ(levelsOf(log), (std::vector<irr::ELOG_LEVEL>{irr::ELL_WARNING, irr::ELL_WARNING}));
    EXPECT_EQ(report.getTotal(), 101u);
    EXPECT_EQ(report.getPending(), 0u);
}

TEST(ControlCharacters, ReplacedInTextsAndInEveryLogLine)
{
    struct Case
    {
        std::wstring in, out;
    };
    // Newline, carriage return, tab, ESC, an embedded NUL, DEL and the C1 codes 0x85 and 0x9f each
    // become '?'. Non-ASCII letters and the no-break space 0xa0 are kept. The NUL case needs the
    // length-5 constructor because the literal would end at the NUL.
    const Case cases[] = {
        {L"plain \x00e4\x20ac text", L"plain \x00e4\x20ac text"},
        {L"a\nb\rc\td", L"a?b?c?d"},
        {L"\x1b[31mred\x1b[0m", L"?[31mred?[0m"},
        {std::wstring(L"nul\0x", 5), L"nul?x"},
        {L"del\x7f c1\x85\x9f \xa0", L"del? c1?? \xa0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vostrel::replaceControlCharacters(c.in), c.out);
    // In the narrow form the UTF-8 bytes of 'ä' are kept even though they are above 0x7f.
    EXPECT_EQ(vostrel::replaceControlCharacters(std::string("a\nb\x1b\xc3\xa4")), "a?b?\xc3\xa4");

    testsupport::CaptureLogger log;
    // A newline inside a name from outside would otherwise start what looks like a second log
    // line; logMessage replaces it, so exactly one line arrives.
    vostrel::logMessage(L"CTest: name \"Eve\nCCommandGameLogic: forged\x1b[2J\"", irr::ELL_INFORMATION);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text, L"CTest: name \"Eve?CCommandGameLogic: forged?[2J\"");
}

TEST(LogList, KeepsTheNewestLinesAndCountsRepeatsOfTheNewest)
{
    vostrel::LogList list(3);
    EXPECT_TRUE(list.add(irr::ELL_INFORMATION, L"a"));
    // The same level and text as the newest line returns false and adds nothing; the repeat is
    // counted and shown as a suffix on the newest line.
    EXPECT_FALSE(list.add(irr::ELL_INFORMATION, L"a"));
    EXPECT_FALSE(list.add(irr::ELL_INFORMATION, L"a"));
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(std::get<1>(list.back()), L"a (repeated 2 times)");
    EXPECT_EQ(list.getRepeats(), 2u);
    // "a" at the warning level is a new line; with b and c added there are four lines against a
    // capacity of 3, so the oldest is trimmed.
    EXPECT_TRUE(list.add(irr::ELL_WARNING, L"a")); // another level: a new line
    EXPECT_TRUE(list.add(irr::ELL_WARNING, L"b"));
    EXPECT_TRUE(list.add(irr::ELL_WARNING, L"c"));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.getTrimmed(), 1u);
    EXPECT_EQ(std::get<1>(list[0]), L"a");
    EXPECT_EQ(std::get<0>(list[0]), irr::ELL_WARNING);
    EXPECT_EQ(std::get<1>(list[2]), L"c");
    // Lines kept as they are are never counted as repeats.
    list.emplace_back(irr::ELL_WARNING, L"c");
    list.emplace_back(irr::ELL_WARNING, L"c");
    // The capacity of 3 holds for these lines too, and setCapacity shrinks the list at once.
    EXPECT_EQ(std::get<1>(list.back()), L"c");
    EXPECT_EQ(list.size(), 3u);
    list.setCapacity(1);
    EXPECT_EQ(list.size(), 1u);
}
