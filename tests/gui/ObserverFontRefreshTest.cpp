#include <string>
#include <utility>
#include <vector>
#include "WidgetFixture.h"
#include "command/CStackObserverDefault.h"
#include "font/IFontManager.h"
#include "gui/widgets/CGuiVostrelButton.h"

using irr::core::rect;

namespace
{
    // Records every font request; makes no fonts.
    struct SRecordingFontManager : vostrel::font::IFontManager
    {
        irr::gui::IGUIFont* getFont(const std::string& spec, irr::s32 size) override
        {
            requests.emplace_back(spec, size);
            return nullptr;
        }
        void addFont(const std::string&) override {}
        void clearFonts() override {}
        std::map<std::string, std::vector<std::string>> getFontFamilies() override { return {}; }
        std::vector<std::pair<std::string, irr::s32>> requests;
    };

    using ObserverFontRefreshTest = WidgetFixture;

    // The widgets of a GUI file are placed (and take their font) before the observer's first
    // step sets the base size: the observer has them take their font again.
    TEST_F(ObserverFontRefreshTest, AWindowSizeChangeGivesTheCustomFontWidgetsTheNewBaseSize)
    {
        SRecordingFontManager* fonts = new SRecordingFontManager();
        auto* button = new vostrel::gui::CGuiVostrelButton(env, root, -1, rect<irr::s32>(0, 0, 100, 30), fonts);
        button->setCustomFont("Caption|Style", 200);
        button->drop();
        auto* observer = new vostrel::command::CStackObserverDefault(env, root, fonts, 65, 120, "Skin|Style");
        fonts->requests.clear();
        observer->update();
        // 800 x 600: min(800 / 120, 600 / 65) = 6, base 6 * 95 / 100 = 5, the button 5 * 200 / 100.
        const std::pair<std::string, irr::s32> expected("Caption|Style", 10);
        bool asked = false;
        for (const auto& request : fonts->requests)
            asked = asked || request == expected;
        EXPECT_TRUE(asked);
        observer->drop();
        fonts->drop();
    }
}
