/*
 * Checks that initLocalization gives the main object's data hub a localizer with English as both
 * default and current language and no added languages, held by a single reference, and that
 * localizing the hub's GUI leaves an untranslated caption as it is. The fixture sets the
 * application names, then makes a temporary per-user data folder, and releases the folder after
 * each test.
 */
#include <cstdlib>
#include <memory>
#include <string>
#include <gtest/gtest.h>
#include <irrlicht.h>
#include "data/CDataHub.h"
#include "helpers/Log.h"
#include "l10n/IL10n.h"
#include "main/initLocalization.h"
#include "main/AppStrings.h"
#include "main/CMainClass.h"
#include "support/TempFolder.h"

namespace
{
    // A main object whose hub opens a null device, its settings in a temporary per-user folder.
    class InitLocalizationTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            vostrel::setAppName("Drozzle_Shader");
            vostrel::setAppFolder("Drozzle");
            vostrel::setAppSubFolder("Drozzle");
            home.reset(new testsupport::UserDataFolder("drozzle-l10n-init"));
            root = home->path();
            ASSERT_FALSE(root.empty());
        }
        void TearDown() override { home.reset(); }
        std::unique_ptr<testsupport::UserDataFolder> home;
        // Path of the temporary folder; an empty path fails the set-up.
        std::string root;
    };
}

TEST_F(InitLocalizationTest, HandsTheHubAnEnglishLocalizer)
{
    vostrel::CMainClass main;
    vostrel::data::CDataHub* hub = new vostrel::data::CDataHub(&main, irr::video::EDT_NULL);
    main.setDataHub(hub);
    // Dropping the creator's reference relies on setDataHub keeping its own, since
    // main.getDataHub() is used afterwards.
    hub->drop();
    vostrel::l10n::initLocalization(&main);

    vostrel::l10n::IL10n* localizer = main.getDataHub()->getLocalizer();
    ASSERT_NE(localizer, nullptr);
    EXPECT_EQ(localizer->getDefaultLanguage(), L"English");
    EXPECT_EQ(localizer->getLanguage(), L"English");
    EXPECT_TRUE(localizer->getLanguages().empty());
    // The hub holds the only reference.
    localizer->grab();
    // One grab giving a count of 2 shows that exactly one reference existed before it; the drop
    // restores that count.
    EXPECT_EQ(localizer->getReferenceCount(), 2);
    localizer->drop();

    // It works on the hub's GUI: a caption passes through unchanged.
    irr::gui::IGUIEnvironment* env = main.getDataHub()->getGUIEnvironment();
    irr::gui::IGUIButton* button = env->addButton(irr::core::rect<irr::s32>(0, 0, 10, 10), nullptr, -1, L"Start");
    localizer->localizeElement(env->getRootGUIElement(), true);
    // No language file was added, so the caption is its own English text and comes back unchanged.
    EXPECT_STREQ(button->getText(), L"Start");
}
