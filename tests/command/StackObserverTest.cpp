#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include <irrlicht.h>
#include "command/CStackObserverDefault.h"
#include "font/IFontManager.h"

using vostrel::command::CStackObserverDefault;

namespace
{
    // A font manager that records every request and answers with a fixed font.
    struct CFakeFontManager : vostrel::font::IFontManager
    {
        irr::gui::IGUIFont* getFont(const std::string& spec, irr::s32 size) override
        {
            calls.push_back("getFont " + spec + " " + std::to_string(size) + " base " + std::to_string(defaultSize));
            return answer;
        }
        void addFont(const std::string&) override {}
        void clearFonts() override {}
        std::map<std::string, std::vector<std::string>> getFontFamilies() override { return {}; }
        irr::s32 setDefaultSize(irr::s32 size) override
        {
            calls.push_back("setDefaultSize " + std::to_string(size));
            return IFontManager::setDefaultSize(size);
        }
        std::vector<std::string> calls;
        irr::gui::IGUIFont* answer = nullptr;
    };

    struct StackObserverTest : ::testing::Test
    {
        irr::IrrlichtDevice* device = nullptr;
        irr::gui::IGUIEnvironment* env = nullptr;
        CFakeFontManager* manager = nullptr;
        irr::gui::IGUIElement* panel = nullptr;
        void SetUp() override
        {
            irr::SIrrlichtCreationParameters params;
            params.DriverType = irr::video::EDT_NULL;
            params.LoggingLevel = irr::ELL_NONE;
            device = irr::createDeviceEx(params);
            ASSERT_NE(device, nullptr);
            env = device->getGUIEnvironment();
            manager = new CFakeFontManager();
            panel = env->addTab(irr::core::recti(0, 0, 1920, 1080));
        }
        void TearDown() override
        {
            manager->drop();
            device->drop();
        }
    };

    // The base size follows the window; the skin font is the same size, but never below the
    // readable minimum (12 pixels).
    TEST_F(StackObserverTest, FontSizeFollowsTheWatchedElement)
    {
        const struct
        {
            irr::s32 w, h, windowSize, skinSize;
        } table[] = {{1920, 1080, 16, 16}, {1280, 720, 10, 12}, {1024, 768, 8, 12}, {1600, 1200, 13, 13},
                     {1440, 780, 12, 12},  {800, 600, 6, 12},   {640, 480, 5, 12},  {100, 50, 0, 12}};
        CStackObserverDefault* observer = new CStackObserverDefault(env, panel, manager, 65, 120, "A|B");
        for (const auto& row : table)
        {
            panel->setRelativePosition(irr::core::recti(0, 0, row.w, row.h));
            manager->calls.clear();
            observer->update();
            EXPECT_EQ(observer->getFontSize(), row.skinSize) << row.w << "x" << row.h;
            // The base size first, then the skin font.
            const std::vector<std::string> expected = {"setDefaultSize " + std::to_string(row.windowSize),
                                                       "getFont A|B " + std::to_string(row.skinSize) + " base " +
                                                           std::to_string(row.windowSize * 95 / 100)};
            EXPECT_EQ(manager->calls, expected) << row.w << "x" << row.h;
        }
        observer->drop();
    }

    TEST_F(StackObserverTest, OnlyAChangedRectangleSetsTheSkinFont)
    {
        irr::gui::IGUISkin* skin = env->getSkin();
        irr::gui::IGUIFont* builtIn = skin->getFont();
        CStackObserverDefault* observer = new CStackObserverDefault(env, panel, manager, 65, 120, "A|B");
        EXPECT_EQ(manager->getReferenceCount(), 2) << "the observer holds the manager";

        // No font from the manager: the skin keeps its font, the base size still changes.
        observer->update();
        EXPECT_EQ(skin->getFont(), builtIn);
        EXPECT_EQ(manager->getDefaultSize(), 15);

        irr::gui::IGUIFont* other = env->getBuiltInFont();
        manager->answer = other;
        manager->calls.clear();
        observer->update();
        EXPECT_TRUE(manager->calls.empty()) << "unchanged rectangle: no calls";
        panel->setRelativePosition(irr::core::recti(0, 0, 1280, 720));
        observer->update();
        EXPECT_EQ(manager->calls.size(), 2u);
        EXPECT_EQ(skin->getFont(), other);

        // The first update of a new observer always sets the font (the last rectangle starts empty).
        irr::gui::IGUIFont* stub = builtIn; // any font object will do
        observer->drop();
        manager->answer = stub;
        observer = new CStackObserverDefault(env, nullptr, manager, 65, 120, "A|B");
        observer->update();
        EXPECT_TRUE(manager->calls.size() == 2u) << "a null element watches nothing";
        observer->setElement(nullptr); // the GUI root
        observer->update();
        EXPECT_EQ(manager->calls.size(), 4u);
        EXPECT_EQ(skin->getFont(), stub);
        observer->drop();
        EXPECT_EQ(manager->getReferenceCount(), 1);
    }

    // The window's new size counts in the first update after a resize: the elements are laid
    // out at that size in the same frame (the environment fits its root when it draws), so the
    // font must be the new size's too, not the old one's until the next frame.
    TEST_F(StackObserverTest, TheFontFollowsAResizedWindowInTheSameFrame)
    {
        CStackObserverDefault* observer = new CStackObserverDefault(env, nullptr, manager, 65, 120, "A|B");
        observer->setElement(nullptr); // the GUI root
        const struct
        {
            irr::u32 w, h;
            irr::s32 skinSize;
        } sizes[] = {{1920, 1080, 16}, {640, 480, 12}, {2400, 1300, 20}};
        for (const auto& size : sizes)
        {
            device->getVideoDriver()->OnResize(irr::core::dimension2du(size.w, size.h));
            observer->update();
            EXPECT_EQ(observer->getFontSize(), size.skinSize) << size.w << "x" << size.h;
            EXPECT_EQ(env->getRootGUIElement()->getAbsolutePosition(),
                      irr::core::recti(0, 0, static_cast<irr::s32>(size.w), static_cast<irr::s32>(size.h)));
        }
        observer->drop();
    }
}
