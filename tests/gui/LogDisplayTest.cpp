#include <gtest/gtest.h>
#include <irrlicht.h>
#include "StubFont.h"
#include "gui/CGuiLogDisplay.h"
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
            Lines.emplace_back(event.LogEvent.Level, irr::core::stringw(event.LogEvent.Text).c_str());
            return true;
        }
        LogList Lines;
    };

    // A null device whose skin font is a stub font with "Hello World" 20 pixels high, and a log
    // display of 200 x 100 pixels at the top left corner.
    class LogDisplayTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Device = irr::createDevice(irr::video::EDT_NULL);
            ASSERT_NE(Device, nullptr);
            Env = Device->getGUIEnvironment();
            Font = new CStubFont(20);
            Env->getSkin()->setFont(Font);
            Display = new CGuiLogDisplay(Env, Env->getRootGUIElement(), rect<irr::s32>(0, 0, 200, 100));
        }
        void TearDown() override
        {
            vostrel::setLogger(nullptr);
            if (Display)
                Display->drop();
            if (Font)
                Font->drop();
            if (Device)
                Device->drop();
        }

        void fill(std::size_t count)
        {
            static const irr::ELOG_LEVEL levels[] = {irr::ELL_DEBUG, irr::ELL_INFORMATION, irr::ELL_WARNING,
                                                     irr::ELL_ERROR};
            for (std::size_t i = Lines.size(), end = Lines.size() + count; i < end; ++i)
                Lines.emplace_back(levels[i % 4], L"line " + std::to_wstring(i));
        }
        // Draws the GUI once and returns the texts that the display drew.
        std::vector<std::wstring> drawTexts()
        {
            Font->Calls.clear();
            Env->drawAll();
            std::vector<std::wstring> texts;
            for (const auto& call : Font->Calls)
                texts.push_back(call.Text);
            return texts;
        }
        std::vector<irr::s32> drawnTops() const
        {
            std::vector<irr::s32> tops;
            for (const auto& call : Font->Calls)
                tops.push_back(call.Position.UpperLeftCorner.Y);
            return tops;
        }
        void moveScrollBar(irr::s32 position)
        {
            Display->getScrollBar()->setPos(position);
            irr::SEvent event;
            event.EventType = irr::EET_GUI_EVENT;
            event.GUIEvent.Caller = Display->getScrollBar();
            event.GUIEvent.Element = nullptr;
            event.GUIEvent.EventType = irr::gui::EGET_SCROLL_BAR_CHANGED;
            EXPECT_FALSE(Display->OnEvent(event));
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
            return Display->OnEvent(event);
        }

        irr::IrrlichtDevice* Device = nullptr;
        irr::gui::IGUIEnvironment* Env = nullptr;
        CStubFont* Font = nullptr;
        CGuiLogDisplay* Display = nullptr;
        LogList Lines;
    };
}

TEST_F(LogDisplayTest, ConstructionMetricsAndType)
{
    EXPECT_EQ(Display->getType(), static_cast<irr::gui::EGUI_ELEMENT_TYPE>(28));
    EXPECT_STREQ(Display->getTypeName(), "LogDisplay");
    EXPECT_EQ(Display->getID(), -1);
    EXPECT_EQ(Display->getLineHeight(), 25u);
    EXPECT_EQ(Display->getVisibleLines(), 5u);
    EXPECT_TRUE(Display->isFollowingTail());
    EXPECT_TRUE(Display->isBackgroundOverridden());
    EXPECT_EQ(Display->getBackgroundColor(), Env->getSkin()->getColor(irr::gui::EGDC_WINDOW));
    irr::gui::IGUIScrollBar* bar = Display->getScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), Display);
    EXPECT_TRUE(bar->isSubElement());
    EXPECT_EQ(bar->getRelativePosition(), rect<irr::s32>(185, 0, 200, 100));
    EXPECT_EQ(bar->getSmallStep(), 1);
    EXPECT_EQ(bar->getMin(), 0);
    EXPECT_EQ(Display->getLevelColor(irr::ELL_DEBUG), SColor(255, 0, 0, 128));
    EXPECT_EQ(Display->getLevelColor(irr::ELL_INFORMATION), SColor(255, 0, 0, 0));
    EXPECT_EQ(Display->getLevelColor(irr::ELL_WARNING), SColor(255, 128, 128, 0));
    EXPECT_EQ(Display->getLevelColor(irr::ELL_ERROR), SColor(255, 128, 0, 0));
}

TEST_F(LogDisplayTest, NothingButBackgroundWithoutAList)
{
    EXPECT_TRUE(drawTexts().empty());
    Display->setLogMessages(&Lines);
    fill(2);
    Display->setVisible(false);
    EXPECT_TRUE(drawTexts().empty()) << "a hidden display draws nothing";
    Display->setVisible(true);
    EXPECT_EQ(drawTexts().size(), 2u);
    Display->setLogMessages(nullptr);
    EXPECT_TRUE(drawTexts().empty());
}

TEST_F(LogDisplayTest, FollowsTheNewestLineInLevelColours)
{
    Display->setLogMessages(&Lines);
    fill(10);
    EXPECT_EQ(drawTexts(), (std::vector<std::wstring>{L"line 6", L"line 7", L"line 8", L"line 9"}));
    EXPECT_EQ(drawnTops(), (std::vector<irr::s32>{0, 25, 50, 75}));
    EXPECT_EQ(Display->getScrollBar()->getMax(), 6);
    EXPECT_EQ(Display->getScrollBar()->getPos(), 6);
    EXPECT_EQ(Display->getScrollBar()->getLargeStep(), 5);
    // Lines 6 to 9 are warning, error, debug and information lines.
    const SColor colours[] = {SColor(255, 128, 128, 0), SColor(255, 128, 0, 0), SColor(255, 0, 0, 128),
                              SColor(255, 0, 0, 0)};
    for (std::size_t i = 0; i < 4; ++i)
    {
        const auto& call = Font->Calls[i];
        EXPECT_EQ(call.Color, colours[i]) << i;
        EXPECT_EQ(call.Position.UpperLeftCorner.X, 0);
        EXPECT_EQ(irr::core::dimension2d<irr::u32>(call.Position.getSize()), Font->getDimension(call.Text.c_str()));
        ASSERT_TRUE(call.HasClip);
        EXPECT_EQ(call.Clip, rect<irr::s32>(0, 0, 185, 100)) << "the scroll bar is outside the text clip";
    }

    // A new line shows up at the next draw, at the bottom.
    Lines.emplace_back(irr::ELL_ERROR, L"newest");
    EXPECT_EQ(drawTexts(), (std::vector<std::wstring>{L"line 7", L"line 8", L"line 9", L"newest"}));
    EXPECT_EQ(Display->getScrollBar()->getMax(), 7);
}

TEST_F(LogDisplayTest, ShortListIsDrawnFromTheTop)
{
    Display->setLogMessages(&Lines);
    fill(3);
    EXPECT_EQ(drawTexts(), (std::vector<std::wstring>{L"line 0", L"line 1", L"line 2"}));
    EXPECT_EQ(drawnTops(), (std::vector<irr::s32>{0, 25, 50}));
    // The bar's range never goes below 0, whatever the short list.
    EXPECT_EQ(Display->getScrollBar()->getMin(), 0);
    EXPECT_EQ(Display->getScrollBar()->getMax(), 0);
    fill(3);
    EXPECT_EQ(drawTexts().front(), L"line 2");
    EXPECT_EQ(Display->getScrollBar()->getMin(), 0);
    EXPECT_EQ(Display->getScrollBar()->getMax(), 2);
}

TEST_F(LogDisplayTest, ScrollingAwayAndBack)
{
    Display->setLogMessages(&Lines);
    fill(10);
    drawTexts();
    moveScrollBar(3);
    EXPECT_FALSE(Display->isFollowingTail());
    EXPECT_EQ(drawTexts().front(), L"line 3");
    fill(5);
    EXPECT_EQ(drawTexts().front(), L"line 3") << "new lines do not move a view scrolled away";

    EXPECT_TRUE(wheel(1.f));
    EXPECT_EQ(Display->getScrollBar()->getPos(), 2);
    EXPECT_EQ(drawTexts().front(), L"line 2");
    EXPECT_TRUE(wheel(1.9f)) << "the wheel value is truncated toward zero";
    EXPECT_EQ(Display->getScrollBar()->getPos(), 1);
    EXPECT_TRUE(wheel(5.f));
    EXPECT_EQ(Display->getScrollBar()->getPos(), 0) << "clamped at the top";
    EXPECT_TRUE(wheel(1.f));
    EXPECT_EQ(Display->getScrollBar()->getPos(), 0);
    EXPECT_FALSE(Display->isFollowingTail());

    // Back at the end, the display follows again.
    EXPECT_TRUE(wheel(-100.f));
    EXPECT_EQ(Display->getScrollBar()->getPos(), 11);
    EXPECT_TRUE(Display->isFollowingTail());
    fill(1);
    EXPECT_EQ(drawTexts().back(), L"line 15");

    moveScrollBar(4);
    EXPECT_FALSE(Display->isFollowingTail());
    moveScrollBar(Display->getScrollBar()->getMax());
    EXPECT_TRUE(Display->isFollowingTail());

    // Other events are not taken, and a scroll event of another element changes nothing.
    irr::SEvent event;
    event.EventType = irr::EET_GUI_EVENT;
    event.GUIEvent.Caller = Display;
    event.GUIEvent.Element = nullptr;
    event.GUIEvent.EventType = irr::gui::EGET_SCROLL_BAR_CHANGED;
    Display->getScrollBar()->setPos(0);
    EXPECT_FALSE(Display->OnEvent(event));
    EXPECT_TRUE(Display->isFollowingTail());
}

TEST_F(LogDisplayTest, UpdateScrollRange)
{
    Display->setLogMessages(&Lines);
    fill(3);
    const irr::s32 max = Display->getScrollBar()->getMax();
    const irr::s32 position = Display->getScrollBar()->getPos();
    Display->updateScrollRange();
    EXPECT_EQ(Display->getScrollBar()->getMax(), max) << "a short list changes nothing";
    EXPECT_EQ(Display->getScrollBar()->getPos(), position);
    fill(7);
    Display->getScrollBar()->setPos(0);
    Display->updateScrollRange();
    EXPECT_EQ(Display->getScrollBar()->getMax(), 6);
    EXPECT_EQ(Display->getScrollBar()->getLargeStep(), 5);
    EXPECT_EQ(Display->getScrollBar()->getPos(), 6);
}

TEST_F(LogDisplayTest, SkinFontChangeAndResize)
{
    Display->setLogMessages(&Lines);
    fill(10);
    drawTexts();
    CStubFont* big = new CStubFont(40);
    Env->getSkin()->setFont(big);
    big->drop();
    Font->Calls.clear();
    Env->drawAll();
    EXPECT_EQ(Display->getLineHeight(), 50u);
    EXPECT_EQ(Display->getVisibleLines(), 3u);
    ASSERT_EQ(big->Calls.size(), 2u);
    EXPECT_EQ(big->Calls[0].Text, L"line 8");
    EXPECT_TRUE(Font->Calls.empty());

    // A resize recomputes the metrics and puts the scroll bar at the new right edge.
    Display->setRelativePosition(rect<irr::s32>(0, 0, 300, 200));
    EXPECT_EQ(Display->getVisibleLines(), 5u);
    EXPECT_EQ(Display->getScrollBar()->getRelativePosition(), rect<irr::s32>(285, 0, 300, 200));

    // A font less than a pixel high does not divide by zero.
    CStubFont* flat = new CStubFont(0);
    Env->getSkin()->setFont(flat);
    flat->drop();
    Env->drawAll();
    EXPECT_GE(Display->getLineHeight(), 1u);
    Env->getSkin()->setFont(Font);
}

TEST_F(LogDisplayTest, AttributesAndTheirDefaults)
{
    irr::io::IFileSystem* fs = Env->getFileSystem();
    // Written after the base attributes, the colours in level order.
    irr::io::IAttributes* out = fs->createEmptyAttributes(Env->getVideoDriver());
    Display->serializeAttributes(out);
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
    Display->deserializeAttributes(out);
    EXPECT_TRUE(Display->isBackgroundOverridden());
    EXPECT_EQ(Display->getBackgroundColor(), SColor(255, 1, 2, 3));
    EXPECT_EQ(Display->getLevelColor(irr::ELL_WARNING), SColor(255, 4, 5, 6));
    EXPECT_EQ(Display->getLevelColor(irr::ELL_ERROR), SColor(255, 128, 0, 0));
    out->drop();

    // Only the base attributes and the error colour: the rest get their defaults.
    irr::io::IAttributes* in = fs->createEmptyAttributes(Env->getVideoDriver());
    static_cast<irr::gui::IGUIElement*>(Display)->IGUIElement::serializeAttributes(in);
    in->addColor("TextColor_Error", SColor(255, 200, 0, 0));
    in->addColor("TextColor_Information", SColor(255, 9, 9, 9));
    Display->deserializeAttributes(in);
    in->drop();
    EXPECT_FALSE(Display->isBackgroundOverridden());
    EXPECT_EQ(Display->getBackgroundColor(), Env->getSkin()->getColor(irr::gui::EGDC_WINDOW));
    EXPECT_EQ(Display->getLevelColor(irr::ELL_DEBUG), SColor(0));
    EXPECT_EQ(Display->getLevelColor(irr::ELL_WARNING), SColor(0));
    EXPECT_EQ(Display->getLevelColor(irr::ELL_ERROR), SColor(255, 200, 0, 0));
    EXPECT_EQ(Display->getLevelColor(irr::ELL_INFORMATION), SColor(255, 0, 0, 0)) << "reading adds no level";

    Display->setLogMessages(&Lines);
    Lines.emplace_back(irr::ELL_WARNING, L"warned");
    drawTexts();
    ASSERT_EQ(Font->Calls.size(), 1u);
    EXPECT_EQ(Font->Calls[0].Color, SColor(0));
}

// Lines logged through the engine logger land in the list at once, also while the display
// draws (the logger is synchronous): the display must keep reading valid lines.
TEST_F(LogDisplayTest, LinesLoggedThroughTheEngineAndDuringTheDraw)
{
    CLogKeeper keeper;
    Device->setEventReceiver(&keeper);
    Device->getLogger()->setLogLevel(irr::ELL_DEBUG);
    vostrel::setLogger(Device->getLogger());
    keeper.Lines.clear();
    Display->setLogMessages(&keeper.Lines);

    vostrel::logMessage(L"CTest: first", irr::ELL_INFORMATION);
    vostrel::logMessage(L"CTest: trouble", irr::ELL_ERROR);
    EXPECT_EQ(drawTexts(), (std::vector<std::wstring>{L"CTest: first", L"CTest: trouble"}));
    EXPECT_EQ(Font->Calls[1].Color, SColor(255, 128, 0, 0));

    // Every drawn line logs two more, which moves the list's storage again and again.
    int depth = 0;
    Font->OnDraw = [&]() {
        if (depth++ > 0)
            return;
        keeper.Lines.shrink_to_fit();
        vostrel::logMessage(L"CTest: logged while drawing", irr::ELL_WARNING);
        vostrel::logMessage(L"CTest: and again", irr::ELL_DEBUG);
        depth = 0;
    };
    for (int i = 0; i < 4; ++i)
        vostrel::logMessage((L"CTest: line " + std::to_wstring(i)).c_str(), irr::ELL_INFORMATION);
    const std::size_t before = keeper.Lines.size();
    const std::vector<std::wstring> drawn = drawTexts();
    // The lines that were there when the draw began, from the scroll position on.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn.back(), L"CTest: line 3");
    EXPECT_EQ(keeper.Lines.size(), before + 2 * drawn.size());
    Font->OnDraw = nullptr;
    // The next draw shows them, the newest at the bottom.
    EXPECT_EQ(drawTexts().back(), L"CTest: and again");
    Device->setEventReceiver(nullptr);
}
