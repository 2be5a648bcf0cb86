#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <irrlicht.h>
#include "StubFont.h"
#include "font/IFontManager.h"
#include "gui/widgets/CGuiVostrelButton.h"
#include "gui/widgets/CGuiVostrelEditBox.h"
#include "gui/widgets/CGuiVostrelListBox.h"
#include "gui/widgets/CGuiVostrelStaticText.h"

using namespace vostrel::gui;

namespace
{
    // Records every request; answers with the font set for a font string.
    struct CRecordingFontManager : vostrel::font::IFontManager
    {
        irr::gui::IGUIFont* getFont(const std::string& spec, irr::s32 size) override
        {
            requests.emplace_back(spec, size);
            auto found = fonts.find(spec);
            return found == fonts.end() ? nullptr : found->second;
        }
        void addFont(const std::string&) override {}
        void clearFonts() override {}
        std::map<std::string, std::vector<std::string>> getFontFamilies() override { return {}; }
        std::vector<std::pair<std::string, irr::s32>> requests;
        std::map<std::string, irr::gui::IGUIFont*> fonts;
    };

    struct CustomFontWidgetsTest : ::testing::Test
    {
        irr::IrrlichtDevice* device = nullptr;
        irr::gui::IGUIEnvironment* env = nullptr;
        CRecordingFontManager* manager = nullptr;
        CStubFont* big = nullptr;

        void SetUp() override
        {
            irr::SIrrlichtCreationParameters params;
            params.DriverType = irr::video::EDT_NULL;
            params.LoggingLevel = irr::ELL_NONE;
            device = irr::createDeviceEx(params);
            ASSERT_NE(device, nullptr);
            env = device->getGUIEnvironment();
            manager = new CRecordingFontManager();
            big = new CStubFont(30);
            manager->fonts["Big|Book"] = big;
        }
        void TearDown() override
        {
            env->clear();
            manager->drop();
            big->drop();
            device->drop();
        }

        // The four widgets, each with a way to read its override font.
        struct SWidget
        {
            const char* name;
            irr::gui::IGUIElement* element;
            IGuiCustomFontElement* mixin;
            std::function<irr::gui::IGUIFont*()> overrideFont;
        };
        std::vector<SWidget> makeAll(vostrel::font::IFontManager* fm)
        {
            const irr::core::recti rect(10, 10, 200, 100);
            irr::gui::IGUIElement* root = env->getRootGUIElement();
            auto* text = new CGuiVostrelStaticText(L"Text", false, false, env, root, -1, rect, fm);
            auto* button = new CGuiVostrelButton(env, root, -1, rect, fm);
            auto* edit = new CGuiVostrelEditBox(env, root, -1, rect, fm);
            auto* list = new CGuiVostrelListBox(env, root, -1, rect, fm);
            std::vector<SWidget> all = {
                {"static text", text, text, [text] { return text->getOverrideFont(); }},
                {"button", button, button, [button] { return button->getOverrideFont(); }},
                {"edit box", edit, edit, [edit] { return edit->getOverrideFont(); }},
                {"list box", list, list, [list] { return list->getOverrideFont(); }},
            };
            for (auto& widget : all)
                widget.element->drop(); // the root holds them
            return all;
        }
    };

    TEST_F(CustomFontWidgetsTest, TypesNamesAndDefaults)
    {
        const std::vector<SWidget> all = makeAll(manager);
        const struct
        {
            irr::s32 type;
            const char* name;
        } expected[] = {
            {32, "VostrelStaticText"}, {33, "VostrelButton"}, {34, "VostrelEditBox"}, {35, "VostrelListBox"}};
        for (size_t i = 0; i < all.size(); ++i)
        {
            EXPECT_EQ(all[i].element->getType(), expected[i].type);
            EXPECT_STREQ(all[i].element->getTypeName(), expected[i].name);
            EXPECT_EQ(all[i].mixin->getCustomFont(), "");
            EXPECT_EQ(all[i].mixin->getFontSize(), 90);
            EXPECT_EQ(all[i].overrideFont(), nullptr);
        }
        EXPECT_EQ(manager->getReferenceCount(), 5) << "every widget holds the manager";
        env->clear();
        EXPECT_EQ(manager->getReferenceCount(), 1);
    }

    TEST_F(CustomFontWidgetsTest, TheFontFollowsTheFontStringAndTheBaseSize)
    {
        for (SWidget& widget : makeAll(manager))
        {
            SCOPED_TRACE(widget.name);
            manager->requests.clear();
            manager->IFontManager::setDefaultSize(19); // base 18
            widget.mixin->setCustomFont("Big|Book", 90);
            EXPECT_EQ(widget.overrideFont(), big);
            EXPECT_EQ(manager->requests.back(), std::make_pair(std::string("Big|Book"), 16));
            widget.mixin->setCustomFont("Big|Book", 150);
            EXPECT_EQ(manager->requests.back().second, 27);
            // Below the readable minimum (a small window, a small or negative percentage): the minimum.
            widget.mixin->setCustomFont("Big|Book", 60);
            EXPECT_EQ(manager->requests.back().second, 12) << "18 x 60 / 100 = 10 is raised to the minimum";
            widget.mixin->setCustomFont("Big|Book", -50);
            EXPECT_EQ(manager->requests.back().second, 12);
            widget.mixin->setCustomFont("Big|Book", 67);
            EXPECT_EQ(manager->requests.back().second, 12) << "18 x 67 / 100 = 12 exactly";

            // A position update applies the font again at the manager's new base size.
            widget.mixin->setCustomFont("Big|Book", 100);
            manager->IFontManager::setDefaultSize(40); // base 38
            widget.element->setRelativePosition(irr::core::recti(0, 0, 300, 120));
            EXPECT_EQ(manager->requests.back(), std::make_pair(std::string("Big|Book"), 38));

            // A font string the manager cannot resolve, and an empty one: the skin's font.
            widget.mixin->setCustomFont("Nope|Book", 100);
            EXPECT_EQ(widget.overrideFont(), nullptr);
            widget.mixin->setCustomFont("Big|Book", 100);
            const size_t before = manager->requests.size();
            widget.mixin->setCustomFont("", 100);
            EXPECT_EQ(widget.overrideFont(), nullptr);
            EXPECT_EQ(manager->requests.size(), before) << "the empty font string asks nothing";
        }
    }

    TEST_F(CustomFontWidgetsTest, WithoutAFontManagerNothingChanges)
    {
        for (SWidget& widget : makeAll(nullptr))
        {
            widget.mixin->setCustomFont("Big|Book", 100);
            EXPECT_EQ(widget.overrideFont(), nullptr) << widget.name;
            EXPECT_EQ(widget.mixin->getScaledFontSize(), 0);
        }
    }

    TEST_F(CustomFontWidgetsTest, AttributesRoundTripAndMissingValues)
    {
        irr::io::IFileSystem* fs = device->getFileSystem();
        for (SWidget& widget : makeAll(manager))
        {
            SCOPED_TRACE(widget.name);
            widget.mixin->setCustomFont("Big|Book", 120);
            irr::io::IAttributes* out = fs->createEmptyAttributes();
            widget.element->serializeAttributes(out);
            const irr::u32 count = out->getAttributeCount();
            const bool isEdit = widget.element->getType() == 34;
            ASSERT_GE(count, isEdit ? 3u : 2u);
            const irr::u32 first = count - (isEdit ? 3 : 2);
            EXPECT_STREQ(out->getAttributeName(first), "CustomFont");
            EXPECT_STREQ(out->getAttributeName(first + 1), "FontSize");
            if (isEdit)
            {
                EXPECT_STREQ(out->getAttributeName(first + 2), "ValidChars");
            }
            EXPECT_EQ(out->getAttributeAsInt("FontSize"), 120);

            // Read back into a fresh state.
            widget.mixin->setCustomFont("", 90);
            widget.element->deserializeAttributes(out);
            EXPECT_EQ(widget.mixin->getCustomFont(), "Big|Book");
            EXPECT_EQ(widget.mixin->getFontSize(), 120);
            // Only the static text applies it at once; the others at their next position update.
            if (widget.element->getType() == 32)
            {
                EXPECT_EQ(widget.overrideFont(), big) << "the static text takes its font as it reads it";
            }
            widget.element->setRelativePosition(irr::core::recti(0, 0, 50, 50));
            EXPECT_EQ(widget.overrideFont(), big);

            // Missing keys: no "CustomFont" reads as empty, no "FontSize" keeps the value.
            out->clear();
            widget.element->serializeAttributes(out);
            irr::io::IAttributes* without = fs->createEmptyAttributes();
            for (irr::u32 i = 0; i < out->getAttributeCount(); ++i)
            {
                const std::string name = out->getAttributeName(i);
                if (name == "CustomFont" || name == "FontSize")
                    continue;
                if (out->getAttributeType(i) == irr::io::EAT_ENUM)
                {
                    irr::core::array<irr::core::stringc> literals;
                    out->getAttributeEnumerationLiteralsOfEnumeration(i, literals);
                    std::vector<const char*> pointers;
                    for (irr::u32 l = 0; l < literals.size(); ++l)
                        pointers.push_back(literals[l].c_str());
                    pointers.push_back(nullptr);
                    without->addEnum(name.c_str(), out->getAttributeAsString(i).c_str(), pointers.data());
                }
                else
                    without->addString(name.c_str(), out->getAttributeAsStringW(i).c_str());
            }
            widget.element->deserializeAttributes(without);
            EXPECT_EQ(widget.mixin->getCustomFont(), "");
            EXPECT_EQ(widget.mixin->getFontSize(), 120);
            without->drop();
            out->drop();
        }
    }

    // Counts the events its children hand up (the engine edit box hands up the keys it does not use).
    struct CRecordingParent : irr::gui::IGUIElement
    {
        CRecordingParent(irr::gui::IGUIEnvironment* env)
            : irr::gui::IGUIElement(irr::gui::EGUIET_ELEMENT, env, env->getRootGUIElement(), -1,
                                    irr::core::recti(0, 0, 400, 400))
        {}
        bool OnEvent(const irr::SEvent&) override
        {
            ++seen;
            return false;
        }
        int seen = 0;
    };

    TEST_F(CustomFontWidgetsTest, EditBoxLetsOnlyValidCharactersAndEditingKeysThrough)
    {
        auto* parent = new CRecordingParent(env);
        parent->drop();
        auto* edit = new CGuiVostrelEditBox(env, parent, -1, irr::core::recti(0, 0, 200, 30), manager);
        edit->drop();
        env->setFocus(edit);
        auto key = [&](irr::EKEY_CODE code, wchar_t c, bool control = false) {
            irr::SEvent event = {};
            event.EventType = irr::EET_KEY_INPUT_EVENT;
            event.KeyInput.Key = code;
            event.KeyInput.Char = c;
            event.KeyInput.PressedDown = true;
            event.KeyInput.Control = control;
            return edit->OnEvent(event);
        };
        // With every character allowed, "a" is typed, and so is a character of any script that a
        // key event carries (the key code of a non-Latin key is 0 in the engine's X11 device).
        key(irr::KEY_KEY_A, L'a');
        EXPECT_STREQ(edit->getText(), L"a");
        edit->setText(L"");
        const std::wstring scripts = std::wstring(L"\u00FC\u0414\u674E\u03A9e\u0301") + wchar_t(0x1F600);
        for (wchar_t c : scripts)
            key(static_cast<irr::EKEY_CODE>(0), c);
        EXPECT_EQ(std::wstring(edit->getText()), scripts);
        edit->setText(L"");

        edit->setValidChars(L"0123456789");
        const struct
        {
            irr::EKEY_CODE code;
            wchar_t c;
            bool control;
            bool passes;
        } table[] = {
            {irr::KEY_KEY_7, L'7', false, true},  {irr::KEY_KEY_A, L'a', false, false},
            {irr::KEY_HOME, 0, false, false},     {irr::KEY_KEY_V, 0x16, true, false},
            {irr::KEY_LEFT, 0, false, true},      {irr::KEY_RIGHT, 0, false, true},
            {irr::KEY_UP, 0, false, true},        {irr::KEY_DOWN, 0, false, true},
            {irr::KEY_DELETE, 0, false, true},    {irr::KEY_RETURN, L'\r', false, true},
            {irr::KEY_ESCAPE, 0x1B, false, true}, {irr::KEY_TAB, L'\t', false, true},
            {irr::KEY_BACK, 0x08, false, true},   {irr::KEY_NUMPAD3, L'3', false, true},
        };
        for (const auto& row : table)
        {
            edit->setText(L"12");
            parent->seen = 0;
            const bool consumed = key(row.code, row.c, row.control);
            // The engine box either uses a key or hands it to the parent; a filtered key does neither.
            EXPECT_EQ(consumed || parent->seen > 0, row.passes) << row.code;
            if (!row.passes)
            {
                EXPECT_STREQ(edit->getText(), L"12") << row.code;
            }
        }
        edit->setText(L"");
        key(irr::KEY_KEY_7, L'7');
        key(irr::KEY_KEY_A, L'a');
        key(irr::KEY_KEY_8, L'8');
        EXPECT_STREQ(edit->getText(), L"78");
        key(irr::KEY_BACK, 0x08);
        EXPECT_STREQ(edit->getText(), L"7");
    }

    TEST_F(CustomFontWidgetsTest, ListBoxMeasuresAndDrawsItemsInItsOwnFont)
    {
        auto* list =
            new CGuiVostrelListBox(env, env->getRootGUIElement(), -1, irr::core::recti(0, 0, 200, 300), manager);
        list->drop();
        list->addItem(L"First");
        list->addItem(L"Second");
        CStubFont* skinFont = new CStubFont(10);
        env->getSkin()->setFont(skinFont);
        skinFont->drop();
        list->draw();
        EXPECT_EQ(list->getItemHeight(), 14) << "skin font height + 4";
        ASSERT_EQ(skinFont->calls.size(), 2u);

        list->setCustomFont("Big|Book", 100);
        EXPECT_EQ(list->getItemHeight(), 34) << "own font height + 4, at once";
        skinFont->calls.clear();
        list->draw();
        EXPECT_TRUE(skinFont->calls.empty());
        ASSERT_EQ(big->calls.size(), 2u);
        EXPECT_EQ(big->calls[0].text, L"First");
        EXPECT_EQ(big->calls[1].position.UpperLeftCorner.Y - big->calls[0].position.UpperLeftCorner.Y, 34);
        // Other calls that re-measure keep the own font.
        list->addItem(L"Third");
        list->setRelativePosition(irr::core::recti(0, 0, 210, 300));
        EXPECT_EQ(list->getItemHeight(), 34);
        EXPECT_EQ(list->getItemAt(5, 1 + 34 + 2), 1);

        list->setCustomFont("", 100);
        EXPECT_EQ(list->getItemHeight(), 14);
    }
}

namespace
{
    // A font whose characters are half its size wide and its size high, as a real face scales;
    // with a spacing, each character is that many pixels wider still, as hinted glyphs are at
    // small sizes (the text is then a little wider than in proportion).
    struct CSizedFont : CStubFont
    {
        CSizedFont(irr::u32 newSize, irr::u32 newSpacing) : CStubFont(newSize), spacing(newSpacing) {}
        irr::core::dimension2d<irr::u32> getDimension(const wchar_t* text) const override
        {
            const irr::u32 length = static_cast<irr::u32>(std::wcslen(text ? text : L""));
            return irr::core::dimension2d<irr::u32>(length * (height + 2 * spacing) / 2, height);
        }
        irr::u32 spacing;
    };

    // Makes a sized font for each size asked for, and keeps it: "Hinted|Book" with a pixel of
    // spacing, any other font string without.
    struct CSizedFontManager : vostrel::font::IFontManager
    {
        ~CSizedFontManager() override
        {
            for (auto& entry : fonts)
                entry.second->drop();
        }
        irr::gui::IGUIFont* getFont(const std::string& spec, irr::s32 size) override
        {
            if (size <= 0)
                return nullptr;
            const irr::u32 spacing = spec == "Hinted|Book" ? 1 : 0;
            auto found = fonts.find({spacing, size});
            if (found == fonts.end())
                found =
                    fonts.emplace(std::make_pair(spacing, size), new CSizedFont(static_cast<irr::u32>(size), spacing))
                        .first;
            return found->second;
        }
        void addFont(const std::string&) override {}
        void clearFonts() override {}
        std::map<std::string, std::vector<std::string>> getFontFamilies() override { return {}; }
        std::map<std::pair<irr::u32, irr::s32>, CSizedFont*> fonts;
    };

    irr::s32 sizeOf(irr::gui::IGUIFont* font)
    {
        return font != nullptr ? static_cast<irr::s32>(static_cast<CSizedFont*>(font)->height) : 0;
    }

    // A text that does not fit its box takes the largest smaller size in which it does, with the
    // button's margins; a text that fits keeps the widget's size; a new text is fitted anew.
    TEST_F(CustomFontWidgetsTest, ATextTooLargeForItsBoxTakesTheLargestSizeThatFits)
    {
        CSizedFontManager* sized = new CSizedFontManager();
        sized->IFontManager::setDefaultSize(40); // base 38: size 38 at 100 percent
        irr::gui::IGUIElement* root = env->getRootGUIElement();
        // 200 x 40: margins of 2 + 10 on either side leave 176 x 36 for the text.
        auto* button = new CGuiVostrelButton(env, root, -1, irr::core::recti(0, 0, 200, 40), sized);
        auto* label =
            new CGuiVostrelStaticText(L"", false, false, env, root, -1, irr::core::recti(0, 0, 150, 30), sized);
        button->drop();
        label->drop();
        const struct
        {
            const wchar_t* text;
            irr::s32 buttonSize, labelSize;
            const char* font = "Any|Book";
            irr::s32 percent = 100;
        } cases[] = {
            // Fits at the widget's size in neither (the heights alone: 38 > 36 and > 30).
            {L"Hi", 36, 30},
            // 30 characters: 30 x 11 = 330 > 176 ... 30 x 5.5 = 165; in the label 30 x 5 = 150.
            {L"Netzwerkspiel anbieten (Host).", 11, 10},
            // At 28 pixels (74 percent) 11 characters take 154 pixels: the button holds them, the
            // label of 150 is a little too narrow and takes 27 (148), one pixel less, not two.
            {L"Spiel laden", 28, 27, "Any|Book", 74},
            // A pixel wider per character: 32 x 20 = 640 pixels at 38 ask for 8 in the label,
            // where the text still takes 160; it fits at 7 (144). The button: 10 (192), then 9 (176).
            {L"Verbindung zum Host ist verloren", 9, 7, "Hinted|Book"},
            // Whole at the smallest size, not cut, even where it is still too wide.
            {L"A name far too long for any of the two boxes to hold at a readable size at all", 6, 6},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(irr::core::stringc(c.text).c_str());
            button->setCustomFont(c.font, c.percent);
            label->setCustomFont(c.font, c.percent);
            button->setText(c.text);
            label->setText(c.text);
            EXPECT_EQ(sizeOf(button->getOverrideFont()), c.buttonSize);
            EXPECT_EQ(sizeOf(label->getOverrideFont()), c.labelSize);
            EXPECT_STREQ(button->getText(), c.text);
            EXPECT_STREQ(label->getText(), c.text);
        }
        // A short text again: the largest size that fits its box once more.
        button->setText(L"Hi");
        EXPECT_EQ(sizeOf(button->getOverrideFont()), 36);
        // A larger box takes the widget's own size.
        button->setRelativePosition(irr::core::recti(0, 0, 400, 100));
        EXPECT_EQ(sizeOf(button->getOverrideFont()), 38);

        // A wrapped text fits with all its lines: 4 words of 4 letters in 150 x 40.
        label->setRelativePosition(irr::core::recti(0, 0, 150, 40));
        label->setWordWrap(true);
        label->setText(L"aaaa bbbb cccc dddd eeee ffff");
        EXPECT_LE(label->getTextHeight(), 40);
        EXPECT_LE(label->getTextWidth(), 150);
        EXPECT_LT(sizeOf(label->getOverrideFont()), 20) << "one line of 38 pixels is higher than the box";
        env->clear();
        sized->drop();
    }
}
