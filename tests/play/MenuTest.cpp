// The main menu on a null device: the ways of playing and the commands each one pushes, the
// player panels read from and written to the settings, the computer check boxes, the language
// combo and the replay button.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <typeinfo>
#include "PlayFixture.h"
#include "command/CIdleFrames.h"
#include "support/CaptureLogger.h"
#include "support/TempFolder.h"
#include "main/AppStrings.h"
#include "command/CCommandStack.h"
#include "command/CIdleFrames.h"
#include "data/CDataHub.h"
#include "game/CCommandAIInput.h"
#include "game/CCommandGameLogic.h"
#include "game/CCommandGameScene.h"
#include "game/CCommandRecorder.h"
#include "game/CCommandReplay.h"
#include "game/CCommandStartGame.h"
#include "game/CCommandUserInput.h"
#include "game/CMenuMain.h"
#include "game/limitPlayerName.h"
#include "game/createPlayerInput.h"
#include "game/getReplayFilePath.h"
#include "l10n/CL10n.h"

using namespace playtest;
using vostrel::command::CMenuMain;

namespace
{
    // The hub gets this receiver; it takes no event, so the tests drive the menu by calling the
    // stack's OnEvent themselves.
    struct NullReceiver : irr::IEventReceiver
    {
        bool OnEvent(const irr::SEvent&) override { return false; }
    };

    // The menu part of the game's GUI, built in code.
    struct MenuGui
    {
        // Built in start() before the menu is created. Both player panels hold their edit box,
        // check box and level combo under the same child names, so they differ only by their tab
        // names.
        explicit MenuGui(irr::gui::IGUIEnvironment* gui)
        {
            irr::gui::IGUIElement* root = gui->getRootGUIElement();
            // Returning the element lets each element be created and named in a single expression.
            auto named = [](irr::gui::IGUIElement* e, const char* name) {
                e->setName(name);
                return e;
            };
            background = named(gui->addTab({0, 0, 800, 600}, root), "TabBackground");
            buttons = named(gui->addTab({10, 10, 200, 300}, root), "TabMenuButtons");
            start = static_cast<irr::gui::IGUIButton*>(
                named(gui->addButton({0, 0, 100, 20}, buttons, -1, L"Start game"), "ButtonStartGame"));
            host = static_cast<irr::gui::IGUIButton*>(
                named(gui->addButton({0, 30, 100, 50}, buttons, -1, L"Host"), "ButtonStartNetwork"));
            replay = static_cast<irr::gui::IGUIButton*>(
                named(gui->addButton({0, 60, 100, 80}, buttons, -1, L"Replay"), "ButtonReplay"));
            quit = static_cast<irr::gui::IGUIButton*>(
                named(gui->addButton({0, 90, 100, 110}, buttons, -1, L"Quit"), "ButtonQuit"));
            for (int p = 0; p < 2; ++p)
            {
                panels[p] = named(gui->addTab({300, 10 + p * 100, 600, 100 + p * 100}, root),
                                  p == 0 ? "TabPlayer1" : "TabPlayer2");
                names[p] = static_cast<irr::gui::IGUIEditBox*>(
                    named(gui->addEditBox(L"", {0, 0, 100, 20}, true, panels[p]), "EditPlayerName"));
                checks[p] = static_cast<irr::gui::IGUICheckBox*>(
                    named(gui->addCheckBox(false, {0, 30, 100, 50}, panels[p], -1, L"Computer"), "CheckAiPlayer"));
                levels[p] = static_cast<irr::gui::IGUIComboBox*>(
                    named(gui->addComboBox({0, 60, 100, 80}, panels[p]), "ComboAiLevel"));
                // Three levels, so the index runs from 0 for Easy to 2 for Hard.
                for (const wchar_t* level : {L"Easy", L"Medium", L"Hard"})
                    levels[p]->addItem(level);
                // The level combos start disabled, matching a Computer box that starts unchecked.
                levels[p]->setEnabled(false);
            }
            result = named(gui->addTab({0, 0, 100, 100}, root), "TabResult");
            // The result label is a child of TabResult, so it is hidden and shown with that tab.
            named(gui->addStaticText(L"", {0, 0, 100, 20}, false, true, result), "LabelResult");
            servers = named(gui->addTab({0, 0, 100, 100}, root), "FindServerTab");
            logo = named(gui->addImage({0, 0, 100, 100}, root), "LogoImage");
            waiting = named(gui->addStaticText(L"Waiting", {0, 0, 100, 20}, false, true, root), "ServerWaiting");
            drops[0] = named(gui->addTab({0, 0, 10, 10}, root), "DropPlayer1");
            drops[1] = named(gui->addTab({0, 0, 10, 10}, root), "DropPlayer2");
            language =
                static_cast<irr::gui::IGUIComboBox*>(named(gui->addComboBox({600, 0, 700, 20}, root), "CbLanguage"));
            leave = static_cast<irr::gui::IGUIButton*>(
                named(gui->addButton({700, 0, 800, 20}, root, -1, L"Menu"), "ButtonLeave"));
        }
        // Plain pointers for the tests; the GUI environment owns the elements, and stop() clears
        // the struct before the hub is dropped.
        irr::gui::IGUIElement *background, *buttons, *result, *servers, *logo, *waiting;
        irr::gui::IGUIButton *start, *host, *replay, *quit, *leave;
        irr::gui::IGUIElement* panels[2];
        irr::gui::IGUIEditBox* names[2];
        irr::gui::IGUICheckBox* checks[2];
        irr::gui::IGUIComboBox* levels[2];
        irr::gui::IGUIElement* drops[2];
        irr::gui::IGUIComboBox* language;
    };

    class MenuTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Each test gets its own user data folder; the test stops here if none could be made.
            userData.reset(new testsupport::UserDataFolder("drozzle-play-menu"));
            ASSERT_FALSE(userData->path().empty());
            // The settings file's root element is the application name.
            vostrel::setAppName("Drozzle_Shader");
        }
        void TearDown() override
        {
            // TearDown also runs after a failed ASSERT, so the stack and hub are freed even then;
            // stop() nulls its pointers, so a test's own earlier stop() leaves only a null stack
            // to delete here.
            stop();
            userData.reset();
        }
        // A fresh program start: hub, GUI and the menu on a new stack.
        void start(const std::string& settingsXml = "", const std::function<void()>& beforeMenu = {})
        {
            // The settings are written before the hub is created, so that start-up reads them.
            if (!settingsXml.empty())
            {
                const std::string folder = vostrel::command::getReplayFilePath();
                // The last 10 characters of the replay path are cut off (the length of
                // "replay.xml"), leaving the folder with its separator, to which "setup.xml" is
                // added.
                std::ofstream(folder.substr(0, folder.size() - 10) + "setup.xml") << settingsXml;
            }
            // A null video driver, so no window or GPU is needed.
            hub = new vostrel::data::CDataHub(&receiver, irr::video::EDT_NULL);
            ASSERT_TRUE(hub->createDevice());
            localizer = new vostrel::l10n::CL10n(hub->getGUIEnvironment(), L"English");
            hub->setLocalizer(localizer);
            // The test's own reference is dropped once the localizer is handed to the hub; the
            // field is used only while the hub lives.
            localizer->drop();
            ui.reset(new MenuGui(hub->getGUIEnvironment()));
            // The start-up's language choice, made before the menu exists.
            if (beforeMenu)
                beforeMenu();
            // The stack is pushed only after the GUI and the start-up language choice exist.
            stack = new vostrel::command::CCommandStack();
            menu = new CMenuMain(hub, stack);
            stack->push(menu, true);
            menu->drop();
        }
        // Program end: the stack (menu destructor) first, then the hub writes "setup.xml".
        void stop()
        {
            delete stack;
            stack = nullptr;
            // Only the pointer struct is freed; the elements go with the GUI environment when the
            // hub is dropped.
            ui.reset();
            if (hub)
                hub->drop();
            hub = nullptr;
        }
        // Lists the chain from bottom to top; commands not in the list show as "?".
        std::vector<std::string> stackTypes()
        {
            std::vector<std::string> types;
            // Walk down from the top along the chain.
            std::vector<vostrel::command::ICommand*> commands;
            // Walking down from the top and inserting each command at the front gives
            // bottom-to-top order, for example top "start" over "recorder" ends as [...,
            // "recorder", "start"].
            for (auto* c = stack->top(); c != nullptr; c = c->getLowerCommand())
                commands.insert(commands.begin(), c);
            for (auto* c : commands)
            {
                if (dynamic_cast<vostrel::command::CCommandGameLogic*>(c))
                    types.push_back("logic");
                else if (dynamic_cast<vostrel::command::CCommandGameScene*>(c))
                    types.push_back("scene");
                else if (dynamic_cast<vostrel::command::CCommandUserInput*>(c))
                    types.push_back("human");
                else if (dynamic_cast<vostrel::command::CCommandAIInput*>(c))
                    types.push_back("computer");
                else if (dynamic_cast<vostrel::command::CCommandRecorder*>(c))
                    types.push_back("recorder");
                else if (dynamic_cast<vostrel::command::CCommandReplay*>(c))
                    types.push_back("replay");
                else if (dynamic_cast<vostrel::command::CCommandStartGame*>(c))
                    types.push_back("start");
                else if (dynamic_cast<CMenuMain*>(c))
                    types.push_back("menu");
                else
                    types.push_back("?");
            }
            return types;
        }
        // The result is whether the stack handled the click.
        bool click(irr::gui::IGUIElement* button) { return stack->OnEvent(buttonClick(button)); }
        // The selection is set first and the change event sent afterwards, the order in which a
        // user's choice arrives.
        void selectItem(irr::gui::IGUIComboBox* combo, irr::s32 index)
        {
            combo->setSelected(index);
            irr::SEvent e;
            e.EventType = irr::EET_GUI_EVENT;
            e.GUIEvent.Caller = combo;
            e.GUIEvent.Element = nullptr;
            e.GUIEvent.EventType = irr::gui::EGET_COMBO_BOX_CHANGED;
            stack->OnEvent(e);
        }
        // As with selectItem: the box changes state first, then the change event follows.
        void toggle(irr::gui::IGUICheckBox* check, bool on)
        {
            check->setChecked(on);
            irr::SEvent e;
            e.EventType = irr::EET_GUI_EVENT;
            e.GUIEvent.Caller = check;
            e.GUIEvent.Element = nullptr;
            e.GUIEvent.EventType = irr::gui::EGET_CHECKBOX_CHANGED;
            stack->OnEvent(e);
        }
        std::string readSetup()
        {
            const std::string folder = vostrel::command::getReplayFilePath();
            std::ifstream in(folder.substr(0, folder.size() - 10) + "setup.xml", std::ios::binary);
            std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The engine writes 32-bit wide characters here: keep the low bytes.
            std::string text;
            // The condition i + 3 < size drops a trailing partial group; characters above 255 lose
            // their upper bytes, so only ASCII searches on the result are meaningful.
            for (size_t i = 0; i + 3 < raw.size(); i += 4)
                text += raw[i];
            return text;
        }

        std::unique_ptr<testsupport::UserDataFolder> userData;
        NullReceiver receiver;
        vostrel::data::CDataHub* hub = nullptr;
        vostrel::l10n::CL10n* localizer = nullptr;
        std::unique_ptr<MenuGui> ui;
        vostrel::command::CCommandStack* stack = nullptr;
        CMenuMain* menu = nullptr;
    };
}

// Starts with no settings file written.
TEST_F(MenuTest, FirstStartShowsDefaultsAndHidesGamePanels)
{
    start();
    EXPECT_EQ(std::wstring(ui->names[0]->getText()), L"Player One");
    EXPECT_EQ(std::wstring(ui->names[1]->getText()), L"Player Two");
    for (auto* e : {ui->buttons, ui->panels[0], ui->panels[1], ui->background, ui->logo})
        EXPECT_TRUE(e->isVisible()) << e->getName();
    for (auto* e : {ui->result, ui->servers, ui->waiting, ui->drops[0], ui->drops[1],
                    static_cast<irr::gui::IGUIElement*>(ui->leave)})
        EXPECT_FALSE(e->isVisible()) << e->getName();
    // No replay yet; the network game is offered.
    EXPECT_FALSE(ui->replay->isEnabled());
    EXPECT_TRUE(ui->host->isEnabled());
}

// Each case is a fresh program start and end, with the check boxes set by events before Start is
// clicked.
TEST_F(MenuTest, WaysOfPlayingPushTheirCommands)
{
    struct Case
    {
        const char* name;
        bool ai1, ai2;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"two people", false, false, {"logic", "scene", "human", "human", "recorder"}},
        {"person against the computer", false, true, {"logic", "scene", "computer", "human", "recorder"}},
        {"two computers", true, true, {"logic", "scene", "computer", "computer", "recorder"}},
    };
    for (const Case& c : cases)
    {
        start();
        toggle(ui->checks[0], c.ai1);
        toggle(ui->checks[1], c.ai2);
        EXPECT_TRUE(click(ui->start));
        // Pushed in this event: logic .. start; the start command is finished after one frame.
        EXPECT_EQ(stackTypes().back(), "start") << c.name;
        // The start command is finished in this run and leaves the stack.
        EXPECT_TRUE(stack->run());
        EXPECT_EQ(stackTypes(), c.expected) << c.name;
        // The menu is no longer on the chain (the expected lists lack it), while the stash is not
        // empty.
        EXPECT_FALSE(stack->isStashEmpty());
        EXPECT_FALSE(ui->buttons->isVisible());
        EXPECT_FALSE(ui->panels[0]->isVisible());
        EXPECT_TRUE(ui->leave->isVisible());
        // Leaving the game brings the menu back; the recorder wrote the replay, so it is enabled.
        // The log says when the menu's buttons take clicks again: in the step that shows them,
        // not at the click (the end-to-end tests click Quit only after this line).
        testsupport::CaptureLogger logger;
        EXPECT_TRUE(click(ui->leave));
        // The click alone has not yet brought the menu back.
        EXPECT_EQ(logger.count(L"CMenuMain: the menu is back"), 0) << c.name;
        EXPECT_TRUE(stack->run());
        EXPECT_EQ(stackTypes(), std::vector<std::string>{"menu"}) << c.name;
        EXPECT_TRUE(logger.hasLine(L"CMenuMain: the menu is back", irr::ELL_INFORMATION)) << c.name;
        // Exactly one such line, written in the run that follows the click.
        EXPECT_EQ(logger.count(L"CMenuMain: the menu is back"), 1) << c.name;
        EXPECT_TRUE(ui->buttons->isVisible());
        EXPECT_FALSE(ui->leave->isVisible());
        EXPECT_TRUE(ui->replay->isEnabled()) << c.name;
        stop();
    }
}

TEST_F(MenuTest, ReplayAndQuit)
{
    start();
    EXPECT_TRUE(click(ui->start));
    stack->run();
    click(ui->leave);
    stack->run();
    ASSERT_TRUE(ui->replay->isEnabled());
    // The replay button became usable after the first game's recorder wrote its file.
    EXPECT_TRUE(click(ui->replay));
    EXPECT_TRUE(stack->run());
    // A replay needs no referee, inputs or recorder: only the replay command and the scene.
    EXPECT_EQ(stackTypes(), (std::vector<std::string>{"replay", "scene"}));
    click(ui->leave);
    stack->run();
    EXPECT_EQ(stackTypes(), std::vector<std::string>{"menu"});
    // Unknown buttons are not the menu's.
    EXPECT_FALSE(click(ui->leave));
    EXPECT_TRUE(click(ui->quit));
    // The step that ends the program draws no menu frame.
    vostrel::command::CIdleFrames& frames = vostrel::command::CIdleFrames::getInstance();
    // keepAwake makes this frame one that would be drawn, so an unchanged drawn count shows that
    // the ending run, which returns false, drew nothing.
    frames.keepAwake();
    ASSERT_TRUE(frames.drawThisFrame());
    const irr::u64 drawn = frames.getDrawnFrames();
    EXPECT_FALSE(stack->run());
    EXPECT_EQ(frames.getDrawnFrames(), drawn);
}

// Only the toggled panel's level combo follows its check box.
TEST_F(MenuTest, ComputerCheckBoxEnablesItsLevel)
{
    start();
    toggle(ui->checks[1], true);
    EXPECT_TRUE(ui->levels[1]->isEnabled());
    EXPECT_FALSE(ui->levels[0]->isEnabled());
    toggle(ui->checks[1], false);
    EXPECT_FALSE(ui->levels[1]->isEnabled());
}

TEST_F(MenuTest, PanelsSurviveARestartAndDamagedKeysFallBack)
{
    start();
    ui->names[0]->setText(L"Ann");
    ui->names[1]->setText(L"Hal");
    toggle(ui->checks[1], true);
    // Set without a change event: the level that is stored comes from the combo's state when the
    // program ends.
    ui->levels[1]->setSelected(2);
    stop();
    const std::string written = readSetup();
    // Each of the six panel keys must show up as a name attribute in the written file.
    for (const char* key : {"NamePlayerOne", "AiPlayerOne", "AiLevelOne", "NamePlayerTwo", "AiPlayerTwo", "AiLevelTwo"})
        EXPECT_NE(written.find(std::string("name=\"") + key + "\""), std::string::npos) << key;

    start();
    EXPECT_EQ(std::wstring(ui->names[0]->getText()), L"Ann");
    EXPECT_EQ(std::wstring(ui->names[1]->getText()), L"Hal");
    EXPECT_FALSE(ui->checks[0]->isChecked());
    EXPECT_TRUE(ui->checks[1]->isChecked());
    EXPECT_EQ(ui->levels[1]->getSelected(), 2);
    EXPECT_TRUE(ui->levels[1]->isEnabled());
    EXPECT_FALSE(ui->levels[0]->isEnabled());
    stop();

    // Wrong types: the defaults are used, and the keys are written with their own types again.
    start("<?xml version=\"1.0\"?>\n<Drozzle_Shader>\n"
          "<int name=\"NamePlayerOne\" value=\"7\" />\n"
          "<string name=\"AiPlayerOne\" value=\"true\" />\n"
          "<bool name=\"AiLevelOne\" value=\"true\" />\n"
          "<float name=\"shader_cascade0\" value=\"3.5\" />\n"
          "</Drozzle_Shader>\n");
    EXPECT_EQ(std::wstring(ui->names[0]->getText()), L"Player One");
    EXPECT_FALSE(ui->checks[0]->isChecked());
    EXPECT_EQ(ui->levels[0]->getSelected(), 0);
    // A changed name written over the damaged key must be read back at the next start, which shows
    // the key was rewritten as a string.
    ui->names[0]->setText(L"Zoe");
    stop();
    start();
    EXPECT_EQ(std::wstring(ui->names[0]->getText()), L"Zoe");
    stop();
    // Keys of others survive the repair.
    EXPECT_NE(readSetup().find("shader_cascade0"), std::string::npos);
}

TEST_F(MenuTest, LanguageComboSwitchesByTheDefaultNameOfTheItem)
{
    // The language file has one quoted source text and its translation per line.
    const std::string file = userData->file("german.txt");
    {
        std::ofstream out(file, std::ios::binary);
        const std::u16string text = u"\"English\":\"Englisch\"\n\"German\":\"Deutsch\"\n\"Quit\":\"Beenden\"\n";
        // UTF-16 units written raw in the machine's byte order, two bytes each, with no byte order
        // mark.
        out.write(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    }
    start();
    // Items are added before the root is localized, so the combo's items are translated as well.
    localizer->addLanguage(L"German", file);
    ui->language->addItem(L"English");
    ui->language->addItem(L"German");
    localizer->localizeElement(hub->getGUIEnvironment()->getRootGUIElement(), true);

    // Index 1 picks German; afterwards the item itself reads "Deutsch".
    selectItem(ui->language, 1);
    EXPECT_EQ(localizer->getLanguage(), L"German");
    EXPECT_EQ(std::wstring(ui->quit->getText()), L"Beenden");
    EXPECT_EQ(std::wstring(ui->language->getItem(1)), L"Deutsch");
    // Chosen again while the item shows "Deutsch": still German.
    selectItem(ui->language, 1);
    EXPECT_EQ(localizer->getLanguage(), L"German");
    EXPECT_EQ(std::wstring(ui->quit->getText()), L"Beenden");
    stop();
    // The language picked is stored in the settings when the program ends.
    EXPECT_NE(readSetup().find("name=\"language\" value=\"German\""), std::string::npos) << readSetup();
    std::remove(file.c_str());
}

TEST_F(MenuTest, WithoutUserFolderNoReplayIsWrittenAndTheButtonStaysDisabled)
{
    // HOME is saved so it can be put back at the end, or removed again if it was unset.
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "", 1);
    // Without XDG_DATA_HOME and with an empty HOME there is no user folder, and the replay path is
    // empty.
    ASSERT_EQ(vostrel::command::getReplayFilePath(), "");
    // Records whether a root replay file already existed, so the test can show that the game added
    // none.
    const bool rootFileBefore = std::ifstream("/replay.xml").good();
    start();
    EXPECT_FALSE(ui->replay->isEnabled());
    EXPECT_TRUE(click(ui->start));
    stack->run();
    click(ui->leave);
    stack->run();
    EXPECT_EQ(stackTypes(), std::vector<std::string>{"menu"});
    EXPECT_FALSE(ui->replay->isEnabled());
    EXPECT_EQ(std::ifstream("/replay.xml").good(), rootFileBefore);
    stop();
    if (home)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

// Runs createPlayerInput on the real panels and on two incomplete ones: a tab with no children and
// a tab holding only a checked box.
TEST_F(MenuTest, CreatePlayerInputTable)
{
    start();
    irr::gui::IGUIEnvironment* gui = hub->getGUIEnvironment();
    irr::gui::IGUIElement* bare = gui->addTab({0, 0, 10, 10});
    irr::gui::IGUIElement* checkOnly = gui->addTab({0, 0, 10, 10});
    auto* check = gui->addCheckBox(true, {0, 0, 5, 5}, checkOnly);
    check->setName("CheckAiPlayer");
    ui->names[0]->setText(L"Ann");
    ui->checks[1]->setChecked(true);
    // Selected directly, with no event; the computer case expects this level, 1.
    ui->levels[1]->setSelected(1);

    struct Case
    {
        const char* what;
        irr::gui::IGUIElement* panel;
        bool computer;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"a person's panel", ui->panels[0], false, "Ann"},
        {"a computer's panel", ui->panels[1], true, "Player Two"},
        {"checked without a level box", checkOnly, false, "Player"},
        {"no name field", bare, false, "Player"},
    };
    std::vector<std::string> uuids;
    for (const Case& c : cases)
    {
        vostrel::command::ICommand* input = vostrel::command::createPlayerInput(c.panel, hub);
        ASSERT_NE(input, nullptr);
        if (c.computer)
        {
            auto* ai = dynamic_cast<vostrel::command::CCommandAIInput*>(input);
            ASSERT_NE(ai, nullptr) << c.what;
            EXPECT_EQ(ai->getLevel(), 1);
        }
        else
        {
            auto* human = dynamic_cast<vostrel::command::CCommandUserInput*>(input);
            ASSERT_NE(human, nullptr) << c.what;
            EXPECT_EQ(human->getName(), c.name) << c.what;
            // The three person cases and the extra call below give four identities.
            uuids.push_back(human->getUuid());
        }
        input->drop();
    }
    // Every call makes a new identity.
    vostrel::command::ICommand* again = vostrel::command::createPlayerInput(ui->panels[0], hub);
    uuids.push_back(static_cast<vostrel::command::CCommandUserInput*>(again)->getUuid());
    again->drop();
    std::sort(uuids.begin(), uuids.end());
    // After sorting, unique returns end only when no two identities are equal.
    EXPECT_EQ(std::unique(uuids.begin(), uuids.end()), uuids.end());
    EXPECT_EQ(uuids.size(), 4u);
}

// A name outside ASCII survives as typed: "setup.xml" keeps it, the player input carries it as
// UTF-8; every place keeps the one length limit.
TEST_F(MenuTest, NamesKeepTheirCharactersAndOneLengthLimit)
{
    const std::wstring typed = L"J\u00FCrgen Gr\u00F6\u00DFe \u4E2D";
    // Forty characters, more than the field takes; after a restart only the first
    // MaxPlayerNameLength are left.
    const std::wstring tooLong(40, L'\u00E9');
    start();
    EXPECT_EQ(ui->names[0]->getMax(), vostrel::command::MaxPlayerNameLength);
    ui->names[0]->setText(typed.c_str());
    vostrel::command::ICommand* input = vostrel::command::createPlayerInput(ui->panels[0], hub);
    auto* human = dynamic_cast<vostrel::command::CCommandUserInput*>(input);
    ASSERT_NE(human, nullptr);
    // The literal is split in two so that the hex escape before it does not take in the following
    // 'e'.
    EXPECT_EQ(human->getName(), "J\xC3\xBCrgen Gr\xC3\xB6\xC3\x9F"
                                "e \xE4\xB8\xAD");
    input->drop();
    ui->names[1]->setText(tooLong.c_str());
    stop();
    start();
    EXPECT_EQ(std::wstring(ui->names[0]->getText()), typed);
    EXPECT_EQ(std::wstring(ui->names[1]->getText()), tooLong.substr(0, vostrel::command::MaxPlayerNameLength));
    stop();
}

// The name fields show the default names in the current language, and follow a language switch;
// "setup.xml" keeps a default in English (so a stored "Player Two" is still the default), and a
// typed name is kept and shown as typed, even one the language file translates.
TEST_F(MenuTest, DefaultNamesShowInTheCurrentLanguageAndAreKeptInEnglish)
{
    const std::string file = userData->file("german_names.txt");
    {
        std::ofstream out(file, std::ios::binary);
        const std::u16string text = u"\"English\":\"Englisch\"\n\"German\":\"Deutsch\"\n\"Player One\":\"Spieler "
                                    u"Eins\"\n\"Player Two\":\"Spieler Zwei\"\n\"Quit\":\"Beenden\"\n";
        out.write(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    }
    // Passed as beforeMenu, so the language is set up and the root localized before the menu
    // exists.
    auto german = [&] {
        localizer->addLanguage(L"German", file);
        localizer->setLanguage(L"German");
        ui->language->addItem(L"English");
        ui->language->addItem(L"German");
        localizer->localizeElement(hub->getGUIEnvironment()->getRootGUIElement(), true);
    };
    start("", german);
    EXPECT_EQ(std::wstring(ui->names[0]->getText()), L"Spieler Eins");
    EXPECT_EQ(std::wstring(ui->names[1]->getText()), L"Spieler Zwei");
    // The default travels as kept; the receivers show it in their language.
    vostrel::command::ICommand* input = vostrel::command::createPlayerInput(ui->panels[0], hub);
    // The field shows the German text, yet the input carries the English default.
    EXPECT_EQ(static_cast<vostrel::command::CCommandUserInput*>(input)->getName(), "Player One");
    input->drop();

    // "Quit" has a translation in the language file, but a typed name is kept and shown as typed.
    ui->names[0]->setText(L"Quit");
    stop();
    const std::string written = readSetup();
    EXPECT_NE(written.find("name=\"NamePlayerOne\" value=\"Quit\""), std::string::npos) << written;
    // The untouched second name is stored as the English default, not the German text shown.
    EXPECT_NE(written.find("name=\"NamePlayerTwo\" value=\"Player Two\""), std::string::npos) << written;

    start("", german);
    EXPECT_EQ(std::wstring(ui->names[0]->getText()), L"Quit");
    EXPECT_EQ(std::wstring(ui->names[1]->getText()), L"Spieler Zwei");
    // Back to English: the typed name stays, and the default follows the language.
    selectItem(ui->language, 0);
    EXPECT_EQ(localizer->getLanguage(), L"English");
    EXPECT_EQ(std::wstring(ui->names[0]->getText()), L"Quit");
    EXPECT_EQ(std::wstring(ui->names[1]->getText()), L"Player Two");
    selectItem(ui->language, 1);
    EXPECT_EQ(std::wstring(ui->names[1]->getText()), L"Spieler Zwei");
    // A field left blank keeps the default.
    ui->names[0]->setText(L" ");
    stop();
    EXPECT_NE(readSetup().find("name=\"NamePlayerOne\" value=\"Player One\""), std::string::npos) << readSetup();
    std::remove(file.c_str());

    // Blank in "setup.xml" (an older version kept what was typed): the default.
    start("<?xml version=\"1.0\"?>\n<Drozzle_Shader>\n<string name=\"NamePlayerOne\" value=\"   \" />\n"
          "</Drozzle_Shader>\n");
    EXPECT_EQ(std::wstring(ui->names[0]->getText()), L"Player One");
    stop();
}
