// The game's start-up on a null device with the real data archive: languages, GUI and scene,
// the camera, the stored language, the renderer settings and the menu; then the language combo
// of the real GUI, whose German file translates the language names too.
#include <cstdlib>
#include <fstream>
#include "PlayFixture.h"
#include "main/AppStrings.h"
#include "command/ICommandStack.h"
#include "data/CDataHub.h"
#include "game/CMenuMain.h"
#include "game/getReplayFilePath.h"
#include "main/initGame.h"
#include "gui/factory/CGuiElementFactory.h"
#include "helpers/ECustomGuiElementType.h"
#include "gui/tree/findElement.h"
#include "l10n/IL10n.h"
#include "main/CMainClass.h"
#include "support/TempFolder.h"

using namespace playtest;

namespace
{
    // Each test runs in a fresh user data folder; start() optionally stores a language, builds the
    // game on a null device and finds the language combo.
    class StartUpTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            userData.reset(new testsupport::UserDataFolder("drozzle-play-startup"));
            ASSERT_FALSE(userData->path().empty());
            // The settings file's root element is the application name.
            vostrel::setAppName("Drozzle_Shader");
        }
        // main goes first, so the game is destroyed before its user data folder is removed.
        void TearDown() override
        {
            main.reset();
            userData.reset();
        }
        // With a non-empty language, writes a settings file holding just that key. type names the
        // XML element, e.g. "German" and "string" give <string name="language" value="German" />.
        void start(const std::wstring& language, const char* type = "string")
        {
            if (!language.empty())
            {
                // Cutting the last 10 characters of the replay file's path places setup.xml in the
                // same folder, as long as the replay file's name is 10 characters long.
                const std::string replay = vostrel::command::getReplayFilePath();
                std::ofstream(replay.substr(0, replay.size() - 10) + "setup.xml")
                    << "<?xml version=\"1.0\"?>\n<Drozzle_Shader>\n<" << type << " name=\"language\" value=\""
                    << std::string(language.begin(), language.end()) << "\" />\n</Drozzle_Shader>\n";
            }
            // Resetting destroys any game built by an earlier start().
            main.reset(new vostrel::CMainClass());
            hub = new vostrel::data::CDataHub(main.get(), irr::video::EDT_NULL);
            main->setDataHub(hub);
            hub->drop();
            // The GUI and scene files come from the real data archive, with folder paths inside it
            // kept.
            ASSERT_TRUE(hub->getFileSystem()->addFileArchive(DROZZLE_ARCHIVE_PATH, true, false))
                << DROZZLE_ARCHIVE_PATH;
            // The GUI file's own widget types come from the element factory (set-up step 5).
            auto* factory = new vostrel::gui::CGuiElementFactory(hub->getGUIEnvironment(), nullptr, hub->getLocalizer(),
                                                                 [this]() { return hub->getLocalizer(); });
            hub->getGUIEnvironment()->registerGUIElementFactory(factory);
            factory->drop();
            renderer = new FakeRenderer(hub->getSceneManager());
            hub->setSceneRenderer(renderer);
            renderer->drop();
            vostrel::initGame(main.get());
            // combo stays null when the GUI has no combo box named CbLanguage; the tests assert on
            // that. The static_cast is only reached for a match of that type.
            root = hub->getGUIEnvironment()->getRootGUIElement();
            combo = static_cast<irr::gui::IGUIComboBox*>(
                vostrel::gui::findElement(root, "CbLanguage", -1, irr::gui::EGUIET_COMBO_BOX));
        }
        std::wstring caption(const char* name)
        {
            irr::gui::IGUIElement* e = vostrel::gui::findElement(root, name, -1, irr::gui::EGUIET_COUNT);
            // A missing element yields "<missing>", so a failed expectation shows that text
            // instead of crashing.
            return e ? e->getText() : L"<missing>";
        }
        // Mimics a player's choice: selects the item, then sends the combo-changed GUI event
        // through the command stack.
        void choose(irr::s32 index)
        {
            combo->setSelected(index);
            irr::SEvent e;
            e.EventType = irr::EET_GUI_EVENT;
            e.GUIEvent.Caller = combo;
            e.GUIEvent.Element = nullptr;
            e.GUIEvent.EventType = irr::gui::EGET_COMBO_BOX_CHANGED;
            main->getCommandStack()->OnEvent(e);
        }

        std::unique_ptr<testsupport::UserDataFolder> userData;
        std::unique_ptr<vostrel::CMainClass> main;
        vostrel::data::CDataHub* hub = nullptr;
        FakeRenderer* renderer = nullptr;
        irr::gui::IGUIElement* root = nullptr;
        irr::gui::IGUIComboBox* combo = nullptr;
    };
}

TEST_F(StartUpTest, SceneCameraRendererAndMenu)
{
    start(L"");
    irr::scene::ISceneManager* smgr = hub->getSceneManager();
    irr::scene::ICameraSceneNode* camera = smgr->getActiveCamera();
    ASSERT_NE(camera, nullptr);
    // The camera stands 15 units in front of the board's centre on -Z and looks straight at it.
    EXPECT_EQ(camera->getPosition(), irr::core::vector3df(0, -1, -15));
    EXPECT_EQ(camera->getTarget(), irr::core::vector3df(0, -1, 0));
    // The renderer gets the scene and its light after the first frame, with the renderer the
    // program makes then.
    EXPECT_TRUE(renderer->added.empty());
    // The renderer is empty until this call, so the scene is handed over only after the first
    // frame.
    main->runStepsAfterFirstFrame();
    ASSERT_EQ(renderer->added.size(), 1u);
    EXPECT_EQ(renderer->added[0], smgr->getRootSceneNode());
    EXPECT_EQ(renderer->extents, (std::vector<std::pair<irr::u32, irr::f32>>{{0, 75.0f}, {1, 100.0f}, {2, 500.0f}}));
    // The light direction is close to a unit vector: 0.0854² + 0.8544² + 0.5126² ≈ 0.007 + 0.730 +
    // 0.263 = 1.000.
    EXPECT_NEAR(renderer->light.X, 0.0854f, 1e-3);
    EXPECT_NEAR(renderer->light.Y, 0.8544f, 1e-3);
    EXPECT_NEAR(renderer->light.Z, -0.5126f, 1e-3);
    EXPECT_EQ(renderer->ambient, irr::video::SColor(255, 160, 160, 160));
    EXPECT_NE(dynamic_cast<vostrel::command::CMenuMain*>(main->getCommandStack()->top()), nullptr);
    // The scene holds what the game looks for.
    for (const char* name : {"ChipPlayer1", "ChipPlayer2", "Column0", "Column3", "Column6"})
        EXPECT_NE(smgr->getSceneNodeFromName(name), nullptr) << name;
}

TEST_F(StartUpTest, StoredLanguageTable)
{
    // One row per stored setting: the expected combo index, the localizer's language and the start
    // button's caption.
    struct Case
    {
        std::wstring stored;
        irr::s32 selected;
        std::wstring current;
        std::wstring startCaption;
        const char* type;
    };
    // An unknown stored language leaves the combo at -1 (nothing selected), while the language
    // stays English.
    const std::vector<Case> cases = {
        {L"", 0, L"English", L"Start Game", "string"},
        {L"German", 1, L"German", L"Spiel starten", "string"},
        {L"Klingon", -1, L"English", L"Start Game", "string"},
        // A key of the wrong type counts as absent.
        {L"1", 0, L"English", L"Start Game", "int"},
    };
    for (const Case& c : cases)
    {
        // Rebuilds the game for each case. On the first pass this also throws away the folder made
        // by the framework's SetUp.
        TearDown();
        SetUp();
        start(c.stored, c.type);
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->getItemCount(), 2u);
        EXPECT_EQ(combo->getSelected(), c.selected) << std::string(c.stored.begin(), c.stored.end());
        EXPECT_EQ(hub->getLocalizer()->getLanguage(), c.current);
        EXPECT_EQ(caption("ButtonStartGame"), c.startCaption);
        // Drawn by the program's own button, in its TrueType font.
        irr::gui::IGUIElement* start =
            vostrel::gui::findElement(root, "ButtonStartGame", -1, vostrel::gui::AnyGuiElementType);
        ASSERT_NE(start, nullptr);
        // The button comes from the program's own element factory, not from the engine's built-in
        // button.
        EXPECT_EQ(start->getType(), vostrel::gui::toEngineType(vostrel::gui::ECGET_BUTTON));
    }
}

TEST_F(StartUpTest, LanguageComboOfTheRealGuiSwitchesAndStaysGerman)
{
    start(L"");
    ASSERT_NE(combo, nullptr);
    // Before any switch, both language names are in English.
    EXPECT_EQ(std::wstring(combo->getItem(0)), L"English");
    EXPECT_EQ(std::wstring(combo->getItem(1)), L"German");
    choose(1);
    EXPECT_EQ(hub->getLocalizer()->getLanguage(), L"German");
    // The German file translates the language names as well.
    EXPECT_EQ(std::wstring(combo->getItem(1)), L"Deutsch");
    const std::vector<std::pair<const char*, const wchar_t*>> german = {{"ButtonStartGame", L"Spiel starten"},
                                                                        {"ButtonReplay", L"Letztes Spiel abspielen"},
                                                                        {"ButtonQuit", L"Beenden"},
                                                                        {"ButtonLeave", L"Verlassen"},
                                                                        {"ButtonResultMenu", L"Zurück zum Menü"}};
    for (const auto& g : german)
        EXPECT_EQ(caption(g.first), g.second) << g.first;
    // "Deutsch" chosen again keeps German.
    choose(1);
    EXPECT_EQ(hub->getLocalizer()->getLanguage(), L"German");
    EXPECT_EQ(caption("ButtonStartGame"), L"Spiel starten");
    // "Englisch" brings English back.
    EXPECT_EQ(std::wstring(combo->getItem(0)), L"Englisch");
    choose(0);
    EXPECT_EQ(hub->getLocalizer()->getLanguage(), L"English");
    EXPECT_EQ(caption("ButtonStartGame"), L"Start Game");
    EXPECT_EQ(std::wstring(combo->getItem(1)), L"German");
}
