#include <gtest/gtest.h>
#include <irrlicht.h>
#include <cstdio>
#include "StubFont.h"
#include "gui/tree/wrapText.h"
#include "gui/widgets/CGuiLogDisplay.h"
#include "helpers/ECustomGuiElementType.h"
#include "helpers/Log.h"
#include "main/IMainClass.h"

using vostrel::LogList;
using vostrel::gui::CGuiLogDisplay;
using irr::core::rect;
using irr::video::SColor;

namespace
{
    // Keeps every log event, as the main object does.
    class CLogKeeper : public irr::IEventReceiver
    {
    public:
        bool OnEvent(const irr::SEvent& event) override
        {
            if (event.EventType != irr::EET_LOG_TEXT_EVENT)
                return false;
            lines.emplace_back(event.LogEvent.Level, irr::core::stringw(event.LogEvent.Text).c_str());
            return true;
        }
        LogList lines;
    };

    // A null device whose skin font is a stub font with "Hello World" 20 pixels high, and a log
    // display of 200 x 100 pixels at the top left corner.
    class LogDisplayTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            device = irr::createDevice(irr::video::EDT_NULL);
            ASSERT_NE(device, nullptr);
            env = device->getGUIEnvironment();
            font = new CStubFont(20);
            env->getSkin()->setFont(font);
            display = new CGuiLogDisplay(env, env->getRootGUIElement(), rect<irr::s32>(0, 0, 200, 100));
        }
        void TearDown() override
        {
            vostrel::setLogger(nullptr);
            if (display)
                display->drop();
            if (font)
                font->drop();
            if (device)
                device->drop();
        }

        void fill(std::size_t count)
        {
            static const irr::ELOG_LEVEL levels[] = {irr::ELL_DEBUG, irr::ELL_INFORMATION, irr::ELL_WARNING,
                                                     irr::ELL_ERROR};
            for (std::size_t i = lines.size(), end = lines.size() + count; i < end; ++i)
                lines.emplace_back(levels[i % 4], L"line " + std::to_wstring(i));
        }
        // Draws the GUI once and returns the texts that the display drew.
        std::vector<std::wstring> drawTexts()
        {
            font->calls.clear();
            env->drawAll();
            std::vector<std::wstring> texts;
            for (const auto& call : font->calls)
                texts.push_back(call.text);
            return texts;
        }
        std::vector<irr::s32> drawnTops() const
        {
            std::vector<irr::s32> tops;
            for (const auto& call : font->calls)
                tops.push_back(call.position.UpperLeftCorner.Y);
            return tops;
        }
        void moveScrollBar(irr::s32 position)
        {
            display->getScrollBar()->setPos(position);
            irr::SEvent event;
            event.EventType = irr::EET_GUI_EVENT;
            event.GUIEvent.Caller = display->getScrollBar();
            event.GUIEvent.Element = nullptr;
            event.GUIEvent.EventType = irr::gui::EGET_SCROLL_BAR_CHANGED;
            EXPECT_FALSE(display->OnEvent(event));
        }
        bool wheel(float notches)
        {
            irr::SEvent event;
            event.EventType = irr::EET_MOUSE_INPUT_EVENT;
            event.MouseInput.Event = irr::EMIE_MOUSE_WHEEL;
            event.MouseInput.Wheel = notches;
            event.MouseInput.X = event.MouseInput.Y = 10;
            event.MouseInput.ButtonStates = 0;
            event.MouseInput.Shift = event.MouseInput.Control = false;
            return display->OnEvent(event);
        }

        irr::IrrlichtDevice* device = nullptr;
        irr::gui::IGUIEnvironment* env = nullptr;
        CStubFont* font = nullptr;
        CGuiLogDisplay* display = nullptr;
        LogList lines;
    };
}

TEST_F(LogDisplayTest, ConstructionMetricsAndType)
{
    EXPECT_EQ(display->getType(), static_cast<irr::gui::EGUI_ELEMENT_TYPE>(28));
    EXPECT_STREQ(display->getTypeName(), "LogDisplay");
    EXPECT_EQ(display->getID(), -1);
    EXPECT_EQ(display->getLineHeight(), 25u);
    EXPECT_EQ(display->getVisibleLines(), 5u);
    EXPECT_TRUE(display->isFollowingTail());
    EXPECT_TRUE(display->isBackgroundOverridden());
    EXPECT_EQ(display->getBackgroundColor(), env->getSkin()->getColor(irr::gui::EGDC_WINDOW));
    irr::gui::IGUIScrollBar* bar = display->getScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), display);
    EXPECT_TRUE(bar->isSubElement());
    EXPECT_EQ(bar->getRelativePosition(), rect<irr::s32>(185, 0, 200, 100));
    EXPECT_EQ(bar->getSmallStep(), 1);
    EXPECT_EQ(bar->getMin(), 0);
    EXPECT_EQ(display->getLevelColor(irr::ELL_DEBUG), SColor(255, 0, 0, 128));
    EXPECT_EQ(display->getLevelColor(irr::ELL_INFORMATION), SColor(255, 0, 0, 0));
    EXPECT_EQ(display->getLevelColor(irr::ELL_WARNING), SColor(255, 128, 128, 0));
    EXPECT_EQ(display->getLevelColor(irr::ELL_ERROR), SColor(255, 128, 0, 0));
}

TEST_F(LogDisplayTest, NothingButBackgroundWithoutAList)
{
    EXPECT_TRUE(drawTexts().empty());
    display->setLogMessages(&lines);
    fill(2);
    display->setVisible(false);
    EXPECT_TRUE(drawTexts().empty()) << "a hidden display draws nothing";
    display->setVisible(true);
    EXPECT_EQ(drawTexts().size(), 2u);
    display->setLogMessages(nullptr);
    EXPECT_TRUE(drawTexts().empty());
}

TEST_F(LogDisplayTest, FollowsTheNewestLineInLevelColours)
{
    display->setLogMessages(&lines);
    fill(10);
    EXPECT_EQ(drawTexts(), (std::vector<std::wstring>{L"line 6", L"line 7", L"line 8", L"line 9"}));
    EXPECT_EQ(drawnTops(), (std::vector<irr::s32>{0, 25, 50, 75}));
    EXPECT_EQ(display->getScrollBar()->getMax(), 6);
    EXPECT_EQ(display->getScrollBar()->getPos(), 6);
    EXPECT_EQ(display->getScrollBar()->getLargeStep(), 5);
    // Lines 6 to 9 are warning, error, debug and information lines.
    const SColor colours[] = {SColor(255, 128, 128, 0), SColor(255, 128, 0, 0), SColor(255, 0, 0, 128),
                              SColor(255, 0, 0, 0)};
    for (std::size_t i = 0; i < 4; ++i)
    {
        const auto& call = font->calls[i];
        EXPECT_EQ(call.color, colours[i]) << i;
        EXPECT_EQ(call.position.UpperLeftCorner.X, 0);
        EXPECT_EQ(irr::core::dimension2d<irr::u32>(call.position.getSize()), font->getDimension(call.text.c_str()));
        ASSERT_TRUE(call.hasClip);
        EXPECT_EQ(call.clip, rect<irr::s32>(0, 0, 185, 100)) << "the scroll bar is outside the text clip";
    }

    // A new line shows up at the next draw, at the bottom.
    lines.emplace_back(irr::ELL_ERROR, L"newest");
    EXPECT_EQ(drawTexts(), (std::vector<std::wstring>{L"line 7", L"line 8", L"line 9", L"newest"}));
    EXPECT_EQ(display->getScrollBar()->getMax(), 7);
}

TEST_F(LogDisplayTest, ShortListIsDrawnFromTheTop)
{
    display->setLogMessages(&lines);
    fill(3);
    EXPECT_EQ(drawTexts(), (std::vector<std::wstring>{L"line 0", L"line 1", L"line 2"}));
    EXPECT_EQ(drawnTops(), (std::vector<irr::s32>{0, 25, 50}));
    // The bar's range never goes below 0, whatever the short list.
    EXPECT_EQ(display->getScrollBar()->getMin(), 0);
    EXPECT_EQ(display->getScrollBar()->getMax(), 0);
    fill(3);
    EXPECT_EQ(drawTexts().front(), L"line 2");
    EXPECT_EQ(display->getScrollBar()->getMin(), 0);
    EXPECT_EQ(display->getScrollBar()->getMax(), 2);
}

TEST_F(LogDisplayTest, ScrollingAwayAndBack)
{
    display->setLogMessages(&lines);
    fill(10);
    drawTexts();
    moveScrollBar(3);
    EXPECT_FALSE(display->isFollowingTail());
    EXPECT_EQ(drawTexts().front(), L"line 3");
    fill(5);
    EXPECT_EQ(drawTexts().front(), L"line 3") << "new lines do not move a view scrolled away";

    EXPECT_TRUE(wheel(1.f));
    EXPECT_EQ(display->getScrollBar()->getPos(), 2);
    EXPECT_EQ(drawTexts().front(), L"line 2");
    EXPECT_TRUE(wheel(1.9f)) << "the wheel value is truncated toward zero";
    EXPECT_EQ(display->getScrollBar()->getPos(), 1);
    EXPECT_TRUE(wheel(5.f));
    EXPECT_EQ(display->getScrollBar()->getPos(), 0) << "clamped at the top";
    EXPECT_TRUE(wheel(1.f));
    EXPECT_EQ(display->getScrollBar()->getPos(), 0);
    EXPECT_FALSE(display->isFollowingTail());

    // Back at the end, the display follows again.
    EXPECT_TRUE(wheel(-100.f));
    EXPECT_EQ(display->getScrollBar()->getPos(), 11);
    EXPECT_TRUE(display->isFollowingTail());
    fill(1);
    EXPECT_EQ(drawTexts().back(), L"line 15");

    moveScrollBar(4);
    EXPECT_FALSE(display->isFollowingTail());
    moveScrollBar(display->getScrollBar()->getMax());
    EXPECT_TRUE(display->isFollowingTail());

    // Other events are not taken, and a scroll event of another element changes nothing.
    irr::SEvent event;
    event.EventType = irr::EET_GUI_EVENT;
    event.GUIEvent.Caller = display;
    event.GUIEvent.Element = nullptr;
    event.GUIEvent.EventType = irr::gui::EGET_SCROLL_BAR_CHANGED;
    display->getScrollBar()->setPos(0);
    EXPECT_FALSE(display->OnEvent(event));
    EXPECT_TRUE(display->isFollowingTail());
}

TEST_F(LogDisplayTest, UpdateScrollRange)
{
    display->setLogMessages(&lines);
    fill(3);
    const irr::s32 max = display->getScrollBar()->getMax();
    const irr::s32 position = display->getScrollBar()->getPos();
    display->updateScrollRange();
    EXPECT_EQ(display->getScrollBar()->getMax(), max) << "a short list changes nothing";
    EXPECT_EQ(display->getScrollBar()->getPos(), position);
    fill(7);
    display->getScrollBar()->setPos(0);
    display->updateScrollRange();
    EXPECT_EQ(display->getScrollBar()->getMax(), 6);
    EXPECT_EQ(display->getScrollBar()->getLargeStep(), 5);
    EXPECT_EQ(display->getScrollBar()->getPos(), 6);
}

TEST_F(LogDisplayTest, SkinFontChangeAndResize)
{
    display->setLogMessages(&lines);
    fill(10);
    drawTexts();
    CStubFont* big = new CStubFont(40);
    env->getSkin()->setFont(big);
    big->drop();
    font->calls.clear();
    env->drawAll();
    EXPECT_EQ(display->getLineHeight(), 50u);
    EXPECT_EQ(display->getVisibleLines(), 3u);
    ASSERT_EQ(big->calls.size(), 2u);
    EXPECT_EQ(big->calls[0].text, L"line 8");
    EXPECT_TRUE(font->calls.empty());

    // A resize recomputes the metrics and puts the scroll bar at the new right edge.
    display->setRelativePosition(rect<irr::s32>(0, 0, 300, 200));
    EXPECT_EQ(display->getVisibleLines(), 5u);
    EXPECT_EQ(display->getScrollBar()->getRelativePosition(), rect<irr::s32>(285, 0, 300, 200));

    // A font less than a pixel high does not divide by zero.
    CStubFont* flat = new CStubFont(0);
    env->getSkin()->setFont(flat);
    flat->drop();
    env->drawAll();
    EXPECT_GE(display->getLineHeight(), 1u);
    env->getSkin()->setFont(font);
}

TEST_F(LogDisplayTest, AttributesAndTheirDefaults)
{
    irr::io::IFileSystem* fs = env->getFileSystem();
    // Written after the base attributes, the colours in level order.
    irr::io::IAttributes* out = fs->createEmptyAttributes(env->getVideoDriver());
    display->serializeAttributes(out);
    std::vector<std::string> names;
    for (irr::u32 i = 0; i < out->getAttributeCount(); ++i)
        names.push_back(out->getAttributeName(static_cast<irr::s32>(i)));
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 5, names.end()),
              (std::vector<std::string>{"OverrideBackground", "BackgroundColor", "TextColor_Debug", "TextColor_Warning",
                                        "TextColor_Error"}));
    EXPECT_EQ(out->getAttributeAsColor("TextColor_Error"), SColor(255, 128, 0, 0));

    // A full set reads back what it says.
    out->setAttribute("OverrideBackground", true);
    out->setAttribute("BackgroundColor", SColor(255, 1, 2, 3));
    out->setAttribute("TextColor_Warning", SColor(255, 4, 5, 6));
    display->deserializeAttributes(out);
    EXPECT_TRUE(display->isBackgroundOverridden());
    EXPECT_EQ(display->getBackgroundColor(), SColor(255, 1, 2, 3));
    EXPECT_EQ(display->getLevelColor(irr::ELL_WARNING), SColor(255, 4, 5, 6));
    EXPECT_EQ(display->getLevelColor(irr::ELL_ERROR), SColor(255, 128, 0, 0));
    out->drop();

    // Only the base attributes and the error colour: the rest get their defaults.
    irr::io::IAttributes* in = fs->createEmptyAttributes(env->getVideoDriver());
    static_cast<irr::gui::IGUIElement*>(display)->IGUIElement::serializeAttributes(in);
    in->addColor("TextColor_Error", SColor(255, 200, 0, 0));
    in->addColor("TextColor_Information", SColor(255, 9, 9, 9));
    display->deserializeAttributes(in);
    in->drop();
    EXPECT_FALSE(display->isBackgroundOverridden());
    EXPECT_EQ(display->getBackgroundColor(), env->getSkin()->getColor(irr::gui::EGDC_WINDOW));
    EXPECT_EQ(display->getLevelColor(irr::ELL_DEBUG), SColor(0));
    EXPECT_EQ(display->getLevelColor(irr::ELL_WARNING), SColor(0));
    EXPECT_EQ(display->getLevelColor(irr::ELL_ERROR), SColor(255, 200, 0, 0));
    EXPECT_EQ(display->getLevelColor(irr::ELL_INFORMATION), SColor(255, 0, 0, 0)) << "reading adds no level";

    display->setLogMessages(&lines);
    lines.emplace_back(irr::ELL_WARNING, L"warned");
    drawTexts();
    ASSERT_EQ(font->calls.size(), 1u);
    EXPECT_EQ(font->calls[0].color, SColor(0));
}

// Lines logged through the engine logger land in the list at once, also while the display
// draws (the logger is synchronous): the display must keep reading valid lines.
TEST_F(LogDisplayTest, LinesLoggedThroughTheEngineAndDuringTheDraw)
{
    CLogKeeper keeper;
    device->setEventReceiver(&keeper);
    device->getLogger()->setLogLevel(irr::ELL_DEBUG);
    vostrel::setLogger(device->getLogger());
    keeper.lines.clear();
    display->setLogMessages(&keeper.lines);

    vostrel::logMessage(L"CTest: first", irr::ELL_INFORMATION);
    vostrel::logMessage(L"CTest: trouble", irr::ELL_ERROR);
    EXPECT_EQ(drawTexts(), (std::vector<std::wstring>{L"CTest: first", L"CTest: trouble"}));
    EXPECT_EQ(font->calls[1].color, SColor(255, 128, 0, 0));

    // Every drawn line logs two more, which moves the list's storage again and again.
    int depth = 0;
    font->onDraw = [&]() {
        if (depth++ > 0)
            return;
        keeper.lines.shrink_to_fit();
        vostrel::logMessage(L"CTest: logged while drawing", irr::ELL_WARNING);
        vostrel::logMessage(L"CTest: and again", irr::ELL_DEBUG);
        depth = 0;
    };
    for (int i = 0; i < 4; ++i)
        vostrel::logMessage((L"CTest: line " + std::to_wstring(i)).c_str(), irr::ELL_INFORMATION);
    const std::size_t before = keeper.lines.size();
    const std::vector<std::wstring> drawn = drawTexts();
    // The lines that were there when the draw began, from the scroll position on.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn.back(), L"CTest: line 3");
    EXPECT_EQ(keeper.lines.size(), before + 2 * drawn.size());
    font->onDraw = nullptr;
    // The next draw shows them, the newest at the bottom.
    EXPECT_EQ(drawTexts().back(), L"CTest: and again");
    device->setEventReceiver(nullptr);
}

// A line wider than the display continues on the next rows (23 characters of 8 pixels fit the
// 185 pixels left of the scroll bar): broken after a blank, or between characters in a word
// longer than a row, never before a combining mark; the newest line still ends on the bottom row.
TEST_F(LogDisplayTest, ALongLineWrapsInsteadOfBeingCut)
{
    display->setLogMessages(&lines);
    fill(3);
    lines.emplace_back(irr::ELL_WARNING, L"setup.xml is damaged and kept as setup.xml.bad");
    EXPECT_EQ(drawTexts(),
              (std::vector<std::wstring>{L"line 2", L"setup.xml is damaged", L"and kept as", L"setup.xml.bad"}));
    EXPECT_EQ(drawnTops(), (std::vector<irr::s32>{0, 25, 50, 75}));
    // Line 2 is a warning too: every row in the warning colour.
    for (const auto& call : font->calls)
        EXPECT_EQ(call.color, SColor(255, 128, 128, 0));
}

// A line of 2,000,000 characters (a replay's name, logged) is kept cut, and each frame of the
// display measures what a line of the kept length takes, not the whole line: the newest rows end
// with the note of the cut.
TEST_F(LogDisplayTest, AHugeLineCostsAFrameWhatAKeptLineCosts)
{
    display->setLogMessages(&lines);
    lines.add(irr::ELL_INFORMATION, L"CCommandGameScene: turn indicator 1 shows " + std::wstring(2000000, L'x'));
    font->measuredCharacters = 0;
    const std::vector<std::wstring> texts = drawTexts();
    ASSERT_FALSE(texts.empty());
    std::wstring shown;
    for (const std::wstring& row : texts)
        shown += row + L" ";
    EXPECT_NE(shown.find(L"xxx ... (1998042 more characters) "), std::wstring::npos) << "the rows: " << shown;
    // The kept line wraps as any line of its length does (a small multiple of it, see below).
    EXPECT_LT(font->measuredCharacters, 40 * LogList::MaxLineLength) << font->measuredCharacters;
}

TEST(WrapText, RowsOfAFontAtAWidth)
{
    CStubFont* font = new CStubFont(10);
    const struct
    {
        const wchar_t* text;
        irr::s32 width;
        std::vector<std::wstring> rows;
    } cases[] = {
        {L"short", 80, {L"short"}},
        {L"one two three", 80, {L"one two", L"three"}},
        // A row that ends at a blank: the next row starts at the next word, not indented by the
        // blanks (a word that fills the row; blanks that line up columns).
        {L"abcdefghij klm", 80, {L"abcdefghij", L"klm"}},
        {L"one two    three", 80, {L"one two", L"three"}},
        // Words that fill the row exactly, a blank after them: the row keeps its last word.
        {L"abc def ghi", 56, {L"abc def", L"ghi"}},
        // A path without blanks: between characters.
        {L"/usr/share/fonts/dejavu", 80, {L"/usr/share", L"/fonts/dej", L"avu"}},
        // The accent stays with its e (the row is a character longer than the width).
        {L"abcdefge\u0301xyz", 64, {L"abcdefge\u0301", L"xyz"}},
        // Narrower than one character: a character a row.
        {L"abc", 3, {L"a", L"b", L"c"}},
        {L"", 80, {L""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vostrel::gui::wrapText(font, c.text, c.width), c.rows)
            << irr::core::stringc(c.text).c_str() << " at " << c.width;
    EXPECT_EQ(vostrel::gui::wrapText(nullptr, L"no font", 10), std::vector<std::wstring>{L"no font"});
    font->drop();
}

// The wrapping's work grows with the line's length, not with its square: a line ten and a
// hundred times as long takes about ten and a hundred times the measured characters (and
// measurements), each row costing the same. A line of 2,000,000 characters, as a replay's
// name once made, wraps into its rows like a short one.
TEST(WrapText, WorkGrowsInProportionToTheLine)
{
    CStubFont* font = new CStubFont(10);
    struct SWork
    {
        std::size_t rows, measurements, characters;
    };
    auto wrap = [font](std::size_t length) {
        std::wstring text;
        for (std::size_t i = 0; i < length; ++i)
            text.push_back(i % 7 == 6 ? L' ' : static_cast<wchar_t>(L'a' + i % 26));
        font->measurements = font->measuredCharacters = 0;
        const std::vector<std::wstring> rows = vostrel::gui::wrapText(font, text, 185);
        std::size_t kept = 0;
        for (const std::wstring& row : rows)
        {
            EXPECT_LE(row.size() * 8, 185u);
            kept += row.size();
        }
        EXPECT_GE(kept, length * 6 / 7) << "every character but the blanks at the breaks is in a row";
        return SWork{rows.size(), font->measurements, font->measuredCharacters};
    };
    const SWork small = wrap(2000);
    const SWork larger = wrap(20000);
    ASSERT_GT(small.rows, 50u);
    // Ten times the line: ten times the rows, and ten times the work within a tenth more.
    EXPECT_NEAR(double(larger.rows) / small.rows, 10.0, 0.5);
    ASSERT_LE(larger.characters, 11 * small.characters) << small.characters << " then " << larger.characters;
    ASSERT_LE(larger.measurements, 11 * small.measurements) << small.measurements << " then " << larger.measurements;
    const SWork huge = wrap(2000000);
    EXPECT_LE(huge.characters, 1100 * small.characters) << small.characters << " then " << huge.characters;
    EXPECT_LE(huge.measurements, 1100 * small.measurements);
    std::printf("wrapping 2,000 characters: %zu measurements of %zu characters; 2,000,000: %zu of %zu\n",
                small.measurements, small.characters, huge.measurements, huge.characters);
    font->drop();
}

// A line without a blank (a name, a path) wraps between characters at the same cost per row.
TEST(WrapText, ALongWordWrapsInProportionToo)
{
    CStubFont* font = new CStubFont(10);
    auto work = [font](std::size_t length) {
        font->measuredCharacters = 0;
        const std::vector<std::wstring> rows = vostrel::gui::wrapText(font, std::wstring(length, L'x'), 80);
        EXPECT_EQ(rows.size(), length / 10);
        return font->measuredCharacters;
    };
    const std::size_t small = work(2000);
    ASSERT_LE(work(20000), 11 * small);
    EXPECT_LE(work(2000000), 1100 * small);
    font->drop();
}

// What the log keeps stays bounded: a long line is kept cut (before a base character, with a
// note of what was left out), a repeat of a long line is still counted, and the oldest lines go
// while all of them together hold more than MaxCharacters.
TEST(LogList, KeepsLongLinesCutAndAllLinesWithinTheirCharacters)
{
    using vostrel::LogList;
    LogList list;
    const std::wstring huge(2000000, L'x');
    EXPECT_TRUE(list.add(irr::ELL_INFORMATION, huge));
    const std::wstring& kept = std::get<1>(list.back());
    EXPECT_EQ(kept, std::wstring(LogList::MaxLineLength, L'x') + L" ... (1998000 more characters)");
    EXPECT_EQ(list.getCharacters(), kept.size());
    EXPECT_FALSE(list.add(irr::ELL_INFORMATION, huge));
    EXPECT_EQ(list.getRepeats(), 1u);
    // A line of exactly the longest length is kept whole, without a note; one character more is cut.
    const std::wstring longest(LogList::MaxLineLength, L'y');
    list.add(irr::ELL_INFORMATION, longest);
    EXPECT_EQ(std::get<1>(list.back()).substr(LogList::MaxLineLength - 2), L"yy");
    list.add(irr::ELL_INFORMATION, longest + L"z");
    EXPECT_EQ(std::get<1>(list.back()).substr(LogList::MaxLineLength - 2), L"yy ... (1 more characters)");

    // The cut keeps an e with its accents.
    const std::wstring accented = std::wstring(LogList::MaxLineLength - 1, L'a') + L"e\u0301\u0302" + huge;
    list.emplace_back(irr::ELL_WARNING, accented);
    EXPECT_EQ(std::get<1>(list.back()).substr(0, LogList::MaxLineLength),
              std::wstring(LogList::MaxLineLength - 1, L'a') + L" ");

    // Long lines until more than MaxCharacters came: the oldest went, the newest is whole.
    const std::size_t lines = 2 * LogList::MaxCharacters / LogList::MaxLineLength;
    for (std::size_t i = 0; i < lines; ++i)
        list.add(irr::ELL_INFORMATION, std::to_wstring(i) + L" " + huge);
    EXPECT_LE(list.getCharacters(), LogList::MaxCharacters);
    EXPECT_LT(list.size(), lines);
    EXPECT_GT(list.size(), lines / 4);
    const std::wstring newest = std::to_wstring(lines - 1) + L" ";
    EXPECT_EQ(std::get<1>(list.back()).substr(0, newest.size()), newest);
    std::size_t counted = 0;
    for (const auto& line : list)
        counted += std::get<1>(line).size();
    EXPECT_EQ(counted, list.getCharacters());
    list.clear();
    EXPECT_EQ(list.getCharacters(), 0u);
}
