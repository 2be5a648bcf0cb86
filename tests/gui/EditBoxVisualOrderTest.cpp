#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <irrlicht.h>
#include "font/CGUITTFont.h"
#include "gui/widgets/CGuiVostrelEditBox.h"

using irr::gui::CGUITTFont;
using vostrel::gui::CGuiVostrelEditBox;

namespace
{
    // The program's edit box on a null device, in DejaVu Sans as the skin's font.
    struct EditBoxVisualOrderTest : ::testing::Test
    {
        void SetUp() override
        {
            device = irr::createDevice(irr::video::EDT_NULL, irr::core::dimension2du(800, 600));
            ASSERT_NE(device, nullptr);
            env = device->getGUIEnvironment();
            font = CGUITTFont::create(device->getVideoDriver(), device->getFileSystem(),
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 18);
            ASSERT_NE(font, nullptr);
            env->getSkin()->setFont(font);
            edit =
                new CGuiVostrelEditBox(env, env->getRootGUIElement(), -1, irr::core::recti(10, 10, 400, 40), nullptr);
        }
        void TearDown() override
        {
            if (edit)
                edit->drop();
            if (font)
                font->drop();
            if (device)
                device->drop();
        }
        void key(irr::EKEY_CODE code, bool shift = false)
        {
            irr::SEvent event;
            event.EventType = irr::EET_KEY_INPUT_EVENT;
            event.KeyInput.Key = code;
            event.KeyInput.Char = 0;
            event.KeyInput.PressedDown = true;
            event.KeyInput.Shift = shift;
            event.KeyInput.Control = false;
            edit->OnEvent(event);
        }
        using Pieces = std::vector<irr::core::vector2di>;

        irr::IrrlichtDevice* device = nullptr;
        irr::gui::IGUIEnvironment* env = nullptr;
        CGUITTFont* font = nullptr;
        CGuiVostrelEditBox* edit = nullptr;
    };

    // The cursor and the mark keep their logical positions (the keys move them through the text
    // as it was typed) and are drawn where those characters are drawn: in a Hebrew name the
    // start is at the right end.
    TEST_F(EditBoxVisualOrderTest, CursorAndMarkSitWhereTheirCharactersAreDrawn)
    {
        const wchar_t* sarah = L"\u05E9\u05E8\u05D4";
        edit->setText(sarah);
        const std::vector<CGUITTFont::SCharacterSpan> spans = font->getCharacterSpans(sarah);
        ASSERT_EQ(spans.size(), 3u);
        const irr::s32 width = static_cast<irr::s32>(font->getDimension(sarah).Width);
        ASSERT_GT(width, 0);

        key(irr::KEY_HOME);
        EXPECT_EQ(edit->getCursorOffset(), width) << "before the first letter: the right end";
        key(irr::KEY_RIGHT);
        EXPECT_EQ(edit->getCursorOffset(), spans[0].left) << "after shin: on its left";
        key(irr::KEY_END);
        EXPECT_EQ(edit->getCursorOffset(), 0) << "after the last letter: the left end";

        // Marking the last letter marks the leftmost glyph; the whole word is one piece.
        key(irr::KEY_LEFT, true);
        EXPECT_EQ(edit->getMarkedPieces(), (Pieces{{0, spans[2].right}}));
        key(irr::KEY_HOME, true);
        EXPECT_EQ(edit->getMarkedPieces(), (Pieces{{0, width}}));

        // A left-to-right line: the cursor after the characters before it.
        const wchar_t* latin = L"Sara";
        edit->setText(latin);
        key(irr::KEY_HOME);
        EXPECT_EQ(edit->getCursorOffset(), 0);
        key(irr::KEY_RIGHT);
        EXPECT_EQ(edit->getCursorOffset(), font->getCharacterSpans(latin)[1].left);

        // Mixed: the Hebrew word after "ab " is drawn right to left within the line, and a
        // mark across both runs is drawn as the pieces where its characters are.
        const wchar_t* mixed = L"ab \u05E9\u05E8";
        edit->setText(mixed);
        const std::vector<CGUITTFont::SCharacterSpan> mixedSpans = font->getCharacterSpans(mixed);
        key(irr::KEY_HOME);
        for (int i = 0; i < 3; ++i)
            key(irr::KEY_RIGHT);
        EXPECT_EQ(edit->getCursorOffset(), mixedSpans[3].right) << "before shin: its right side";
        key(irr::KEY_RIGHT, true);
        EXPECT_EQ(edit->getMarkedPieces(), (Pieces{{mixedSpans[3].left, mixedSpans[3].right}}));
        key(irr::KEY_HOME);
        key(irr::KEY_RIGHT);
        key(irr::KEY_RIGHT, true);
        key(irr::KEY_RIGHT, true);
        key(irr::KEY_RIGHT, true);
        // "b", the space and shin: b and the space touch; shin is drawn at the far end of the word.
        EXPECT_EQ(edit->getMarkedPieces(),
                  (Pieces{{mixedSpans[1].left, mixedSpans[2].right}, {mixedSpans[3].left, mixedSpans[3].right}}));

        // A number in a Hebrew name is drawn left to right within the name's run: "12" at the
        // left end of the line, the name on its right. The cursor before the 1 sits on the 1's
        // left (the left end), after the 2 on the 2's right; a cursor that took the name's
        // direction for the digits would sit between them.
        const wchar_t* numbered = L"\u05E9\u05E8 12";
        edit->setText(numbered);
        const std::vector<CGUITTFont::SCharacterSpan> numberedSpans = font->getCharacterSpans(numbered);
        ASSERT_EQ(numberedSpans.size(), 5u);
        ASSERT_EQ(numberedSpans[3].left, 0) << "the 1 is drawn first";
        ASSERT_EQ(numberedSpans[4].left, numberedSpans[3].right);
        key(irr::KEY_HOME);
        EXPECT_EQ(edit->getCursorOffset(), static_cast<irr::s32>(font->getDimension(numbered).Width))
            << "before shin: the right end";
        for (int i = 0; i < 3; ++i)
            key(irr::KEY_RIGHT);
        EXPECT_EQ(edit->getCursorOffset(), 0) << "before the 1: its left side";
        key(irr::KEY_RIGHT);
        EXPECT_EQ(edit->getCursorOffset(), numberedSpans[3].right) << "after the 1, before the 2";
        key(irr::KEY_END);
        EXPECT_EQ(edit->getCursorOffset(), numberedSpans[4].right) << "after the 2: its right side";

        // Drawn focused, with a mark, the box draws without fault.
        env->setFocus(edit);
        edit->draw();
    }
}
