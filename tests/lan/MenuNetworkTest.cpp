// The menu's host and join buttons on a null device inside the private network namespace: the
// commands each pushes, the waiting notice and the server search's list, and the ways back.
#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <irrlicht.h>
#include "command/CCommandStack.h"
#include "command/CIdleFrames.h"
#include "data/CDataHub.h"
#include "game/CCommandDiscoverClient.h"
#include "game/CCommandGameClient.h"
#include "game/CCommandGameLogic.h"
#include "game/CCommandGameScene.h"
#include "game/CCommandGameServer.h"
#include "game/CCommandRecorder.h"
#include "game/CCommandStartNet.h"
#include "game/CCommandUserInput.h"
#include "game/CMenuMain.h"
#include "l10n/CL10n.h"
#include "main/AppStrings.h"
#include "network/CCommandDiscoveryClient.h"
#include "network/CCommandDiscoveryServer.h"
#include "network/NetworkTestSupport.h"
#include "serializer/CSerializerFactoryBin.h"
#include "support/FakeTimer.h"
#include "support/loadMargin.h"
#include "support/TempFolder.h"

using namespace std::chrono_literals;
using drozzle_test::PrivateNetwork;
using namespace vostrel::command;

namespace
{
    struct NullReceiver : irr::IEventReceiver
    {
        bool OnEvent(const irr::SEvent&) override { return false; }
    };

    irr::gui::IGUIElement* named(irr::gui::IGUIElement* e, const char* name)
    {
        e->setName(name);
        return e;
    }

    // The parts of the game's GUI that the network game uses, built in code.
    struct NetGui
    {
        NetGui(irr::gui::IGUIEnvironment* gui, bool withNameField)
        {
            irr::gui::IGUIElement* root = gui->getRootGUIElement();
            background = named(gui->addTab({0, 0, 800, 600}, root), "TabBackground");
            buttons = named(gui->addTab({10, 10, 200, 300}, root), "TabMenuButtons");
            host = named(gui->addButton({0, 30, 100, 50}, buttons, -1, L"Host"), "ButtonStartNetwork");
            join = named(gui->addButton({0, 60, 100, 80}, buttons, -1, L"Join"), "ButtonJoinNetwork");
            for (int p = 0; p < 2; ++p)
            {
                panels[p] = named(gui->addTab({300, 10 + p * 100, 600, 100 + p * 100}, root),
                                  p == 0 ? "TabPlayer1" : "TabPlayer2");
                if (withNameField)
                    names[p] = static_cast<irr::gui::IGUIEditBox*>(
                        named(gui->addEditBox(p == 0 ? L"Hostess" : L"Other", {0, 0, 100, 20}, true, panels[p]),
                              "EditPlayerName"));
            }
            servers = named(gui->addTab({0, 0, 400, 300}, root), "FindServerTab");
            list = static_cast<irr::gui::IGUIListBox*>(named(gui->addListBox({0, 0, 300, 200}, servers), "ServerList"));
            connect = named(gui->addButton({0, 210, 100, 230}, servers, -1, L"Connect"), "ButtonConnect");
            cancel = named(gui->addButton({110, 210, 200, 230}, servers, -1, L"Cancel"), "ButtonCancel");
            logo = named(gui->addImage({0, 0, 100, 100}, root), "LogoImage");
            waiting = named(gui->addStaticText(L"Waiting", {0, 0, 100, 20}, false, true, root), "ServerWaiting");
            leave = named(gui->addButton({700, 0, 800, 20}, root, -1, L"Menu"), "ButtonLeave");
        }
        irr::gui::IGUIElement *background, *buttons, *host, *join, *servers, *connect, *cancel, *logo, *waiting, *leave;
        irr::gui::IGUIListBox* list;
        irr::gui::IGUIElement* panels[2];
        irr::gui::IGUIEditBox* names[2] = {nullptr, nullptr};
    };

    // Lists what the discovery hears.
    class Listener : public vostrel::network::CCommandDiscoveryClient
    {
    public:
        Listener() : CCommandDiscoveryClient(new vostrel::serializer::CSerializerFactoryBin, 46094, "Drozzle") {}
        void onServerFound(const std::string& name, const std::string&, irr::u16 port) override
        {
            found.push_back(name + ":" + std::to_string(port));
        }
        std::vector<std::string> found;
    };

    irr::SEvent guiEvent(irr::gui::IGUIElement* caller, irr::gui::EGUI_EVENT_TYPE type)
    {
        irr::SEvent e{};
        e.EventType = irr::EET_GUI_EVENT;
        e.GUIEvent.Caller = caller;
        e.GUIEvent.Element = nullptr;
        e.GUIEvent.EventType = type;
        return e;
    }

    class MenuNetworkTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (!PrivateNetwork::isolated())
                GTEST_SKIP() << "no private network namespace: " << PrivateNetwork::reason();
            userData.reset(new testsupport::UserDataFolder("drozzle-lan-menu"));
            ASSERT_FALSE(userData->path().empty());
            vostrel::setAppName("Drozzle_Shader");
        }
        void TearDown() override
        {
            delete stack;
            stack = nullptr;
            ui.reset();
            if (hub)
                hub->drop();
            hub = nullptr;
            userData.reset();
        }
        void start(bool withNameField = true)
        {
            hub = new vostrel::data::CDataHub(&receiver, irr::video::EDT_NULL);
            ASSERT_TRUE(hub->createDevice());
            auto* localizer = new vostrel::l10n::CL10n(hub->getGUIEnvironment(), L"English");
            hub->setLocalizer(localizer);
            localizer->drop();
            ui.reset(new NetGui(hub->getGUIEnvironment(), withNameField));
            stack = new CCommandStack();
            auto* menu = new CMenuMain(hub, stack);
            stack->push(menu, true);
            menu->drop();
        }
        std::vector<std::string> types()
        {
            std::vector<std::string> result;
            for (ICommand* c : stack->getCommands())
            {
                if (dynamic_cast<CCommandGameLogic*>(c))
                    result.push_back("logic");
                else if (dynamic_cast<CCommandGameScene*>(c))
                    result.push_back("scene");
                else if (dynamic_cast<CCommandUserInput*>(c))
                    result.push_back("human");
                else if (dynamic_cast<CCommandRecorder*>(c))
                    result.push_back("recorder");
                else if (dynamic_cast<CCommandGameServer*>(c))
                    result.push_back("server");
                else if (dynamic_cast<CCommandStartNet*>(c))
                    result.push_back("waiting");
                else if (dynamic_cast<CCommandDiscoverClient*>(c))
                    result.push_back("search");
                else if (dynamic_cast<CCommandGameClient*>(c))
                    result.push_back("client");
                else if (dynamic_cast<CMenuMain*>(c))
                    result.push_back("menu");
                else
                    result.push_back("?");
            }
            return result;
        }
        bool click(irr::gui::IGUIElement* e) { return stack->OnEvent(guiEvent(e, irr::gui::EGET_BUTTON_CLICKED)); }
        // Runs frames until the condition holds; bounded (8 s on a quiet machine times the load margin).
        template <class Condition>
        bool runFrames(Condition condition)
        {
            const auto deadline = std::chrono::steady_clock::now() + testsupport::loadedDeadline(8.0);
            while (!condition() && std::chrono::steady_clock::now() < deadline)
            {
                stack->run();
                std::this_thread::sleep_for(10ms);
            }
            return condition();
        }
        // Runs frames until the discovery listener has heard a server; bounded (4 s on a quiet
        // machine times the load margin).
        std::vector<std::string> listen()
        {
            Listener listener;
            const auto deadline = std::chrono::steady_clock::now() + testsupport::loadedDeadline(4.0);
            while (listener.found.empty() && std::chrono::steady_clock::now() < deadline)
            {
                stack->run();
                listener.step();
                std::this_thread::sleep_for(10ms);
            }
            return listener.found;
        }

        std::unique_ptr<testsupport::UserDataFolder> userData;
        NullReceiver receiver;
        vostrel::data::CDataHub* hub = nullptr;
        std::unique_ptr<NetGui> ui;
        CCommandStack* stack = nullptr;
    };
}

// Host: the referee, scene, the first panel's input, recorder, game server and the waiting
// state; the notice shows; the host is announced under the first panel's name (or "Morvalent
// Server" without a name field); releasing Escape brings the menu back.
TEST_F(MenuNetworkTest, HostButtonWaitsForAClient)
{
    for (bool withName : {true, false})
    {
        start(withName);
        if (withName)
            ui->names[0]->setText(L"Hostess");
        EXPECT_TRUE(ui->host->isEnabled());
        EXPECT_TRUE(click(ui->host));
        EXPECT_EQ(types(), (std::vector<std::string>{"logic", "scene", "human", "recorder", "server", "waiting"}));
        EXPECT_TRUE(ui->waiting->isVisible());
        EXPECT_FALSE(ui->buttons->isVisible());
        EXPECT_FALSE(stack->isStashEmpty());
        if (PrivateNetwork::broadcastReady())
        {
            // This namespace's one machine has two addresses, one on each end of its veth pair,
            // and the search reaches both: the host may be listed at each.
            const std::vector<std::string> found = listen();
            const std::string host = std::string(withName ? "Hostess" : "Morvalent Server") + ":46093";
            EXPECT_FALSE(found.empty());
            EXPECT_LE(found.size(), 2u);
            for (const std::string& server : found)
                EXPECT_EQ(server, host);
        }

        irr::SEvent key{};
        key.EventType = irr::EET_KEY_INPUT_EVENT;
        key.KeyInput.Key = irr::KEY_ESCAPE;
        key.KeyInput.PressedDown = true;
        stack->OnEvent(key);
        stack->run();
        EXPECT_EQ(types().back(), "waiting");
        key.KeyInput.PressedDown = false;
        EXPECT_TRUE(stack->OnEvent(key));
        stack->run();
        EXPECT_EQ(types(), std::vector<std::string>{"menu"});
        EXPECT_FALSE(ui->waiting->isVisible());
        EXPECT_TRUE(ui->buttons->isVisible());
        TearDown();
        SetUp();
    }
}

// Join: the search lists one row per answering address and port (a name listed twice shows
// the address on both rows; a second answer from a listed address and port changes nothing),
// Connect is enabled only with a selection and without one does nothing; Cancel brings the
// menu back. Connect asks the host to confirm its answer first: a row whose address answers
// with another port, or with another name, is not joined (a spoofed answer); the row of the
// host that confirms pushes client, scene and input.
TEST_F(MenuNetworkTest, JoinButtonSearchesAndConnects)
{
    start();
    EXPECT_TRUE(click(ui->join));
    EXPECT_EQ(types(), std::vector<std::string>{"search"});
    auto* search = dynamic_cast<CCommandDiscoverClient*>(stack->getCommands().back());
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(ui->servers->isVisible());
    EXPECT_TRUE(ui->background->isVisible());
    EXPECT_TRUE(ui->logo->isVisible());
    EXPECT_FALSE(ui->connect->isEnabled());
    EXPECT_EQ(ui->list->getItemCount(), 0u);

    search->onServerFound("Alpha", "127.0.0.1", 47450);
    search->onServerFound("Beta", "10.0.0.9", 46093);
    search->onServerFound("Alpha", "10.0.0.8", 46093);
    search->onServerFound("Gamma", "10.0.0.8", 46093);
    search->onServerFound("Alpha", "127.0.0.1", 47451);
    std::vector<std::wstring> rows;
    for (irr::u32 i = 0; i < ui->list->getItemCount(); ++i)
        rows.push_back(ui->list->getListItem(i));
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"Alpha (127.0.0.1:47450)", L"Beta", L"Alpha (10.0.0.8)",
                                               L"Alpha (127.0.0.1:47451)"}));
    ASSERT_EQ(search->getServers().size(), 4u);
    EXPECT_EQ(search->getServers()[2].name, "Alpha");
    EXPECT_EQ(search->getServers()[2].address, "10.0.0.8");
    EXPECT_EQ(search->getServers()[2].port, 46093);
    // A server's name (its host's player name) is held as every name is.
    search->onServerFound(std::string(100000, 'z'), "10.0.0.7", 46093);
    ASSERT_EQ(search->getServers().size(), 5u);
    EXPECT_EQ(search->getServers()[4].name, std::string(32, 'z'));
    EXPECT_EQ(std::wstring(ui->list->getListItem(4)), std::wstring(32, L'z'));

    // No selection: Connect does nothing.
    EXPECT_FALSE(click(ui->connect));
    EXPECT_EQ(types(), std::vector<std::string>{"search"});
    ui->list->setSelected(0);
    EXPECT_TRUE(stack->OnEvent(guiEvent(ui->list, irr::gui::EGET_LISTBOX_CHANGED)));
    EXPECT_TRUE(ui->connect->isEnabled());
    ui->list->setSelected(-1);
    EXPECT_TRUE(stack->OnEvent(guiEvent(ui->list, irr::gui::EGET_LISTBOX_CHANGED)));
    EXPECT_FALSE(ui->connect->isEnabled());

    // Cancel: back to the menu.
    EXPECT_TRUE(click(ui->cancel));
    stack->run();
    EXPECT_EQ(types(), std::vector<std::string>{"menu"});
    EXPECT_FALSE(ui->servers->isVisible());
    EXPECT_TRUE(ui->buttons->isVisible());

    // Again, with a host "Alpha" answering on 127.0.0.1 for game port 47450.
    std::unique_ptr<vostrel::network::CCommandDiscoveryServer> alpha(new vostrel::network::CCommandDiscoveryServer(
        new vostrel::serializer::CSerializerFactoryBin, "Alpha", 47450, 46094, "Drozzle"));
    ASSERT_TRUE(alpha->isListening());
    EXPECT_TRUE(click(ui->join));
    search = dynamic_cast<CCommandDiscoverClient*>(stack->getCommands().back());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(ui->list->getItemCount(), 0u);
    drozzle_test::CaptureLogger log;
    // The host's address and port listed under another name: not confirmed.
    search->onServerFound("Mallory", "127.0.0.1", 47450);
    ui->list->setSelected(0);
    stack->OnEvent(guiEvent(ui->list, irr::gui::EGET_LISTBOX_CHANGED));
    EXPECT_TRUE(click(ui->connect));
    EXPECT_TRUE(runFrames([&] { return log.count(L"did not confirm its answer; not connecting") == 1; }));
    EXPECT_EQ(types(), std::vector<std::string>{"search"});
    EXPECT_TRUE(click(ui->cancel));
    stack->run();
    EXPECT_TRUE(click(ui->join));
    search = dynamic_cast<CCommandDiscoverClient*>(stack->getCommands().back());
    ASSERT_NE(search, nullptr);

    // Another game port, another address (the host's answer comes from 127.0.0.1): not
    // confirmed either.
    search->onServerFound("Alpha", "127.0.0.1", 47999);
    search->onServerFound("Alpha", "127.0.0.2", 47450);
    search->onServerFound("Alpha", "127.0.0.1", 47450);
    ASSERT_EQ(ui->list->getItemCount(), 3u);
    for (int row : {0, 1})
    {
        SCOPED_TRACE(row);
        ui->list->setSelected(row);
        stack->OnEvent(guiEvent(ui->list, irr::gui::EGET_LISTBOX_CHANGED));
        EXPECT_TRUE(click(ui->connect));
        EXPECT_FALSE(ui->connect->isEnabled());
        const int before = log.count(L"did not confirm its answer; not connecting");
        EXPECT_TRUE(runFrames([&] { return log.count(L"did not confirm its answer; not connecting") > before; }));
        EXPECT_EQ(types(), std::vector<std::string>{"search"});
        EXPECT_TRUE(ui->connect->isEnabled());
    }
    EXPECT_TRUE(log.contains(
        L"CCommandDiscoverClient: \"Alpha\" at 127.0.0.1, port 47999, did not confirm its answer; not connecting",
        irr::ELL_WARNING));
    EXPECT_TRUE(log.contains(
        L"CCommandDiscoverClient: \"Mallory\" at 127.0.0.1, port 47450, did not confirm its answer; not connecting"));
    EXPECT_EQ(log.count(L"confirmed; connecting"), 0);
    ui->list->setSelected(2);
    stack->OnEvent(guiEvent(ui->list, irr::gui::EGET_LISTBOX_CHANGED));
    EXPECT_TRUE(click(ui->connect));
    EXPECT_TRUE(runFrames([&] { return types() == std::vector<std::string>{"client", "scene", "human"}; }));
    EXPECT_TRUE(log.contains(L"CCommandDiscoverClient: \"Alpha\" at 127.0.0.1, port 47450, confirmed; connecting"));
    EXPECT_FALSE(ui->servers->isVisible());
}

// A server name from the network with a line break and an escape sequence: its row shows them
// replaced (one row, no forged text), the log line too, and the row still connects to it.
TEST_F(MenuNetworkTest, ServerRowsShowNamesWithoutControlCharacters)
{
    start();
    EXPECT_TRUE(click(ui->join));
    auto* search = dynamic_cast<CCommandDiscoverClient*>(stack->getCommands().back());
    ASSERT_NE(search, nullptr);
    drozzle_test::CaptureLogger log;
    search->onServerFound("Evil\n\x1b[2JHost", "127.0.0.1", 47451);
    search->onServerFound("Plain", "127.0.0.1", 47452);
    ASSERT_EQ(ui->list->getItemCount(), 2u);
    EXPECT_EQ(std::wstring(ui->list->getListItem(0)), L"Evil??[2JHost");
    EXPECT_EQ(std::wstring(ui->list->getListItem(1)), L"Plain");
    EXPECT_TRUE(
        log.contains(L"CCommandDiscoverClient: Server found: \"Evil??[2JHost\", address 127.0.0.1, port 47451"));
    for (const auto& line : log.lines)
        EXPECT_EQ(line.text.find_first_of(L"\n\r\x1b"), std::wstring::npos);

    // The host's own answer carries the same name: it is confirmed, and joined.
    std::unique_ptr<vostrel::network::CCommandDiscoveryServer> evil(new vostrel::network::CCommandDiscoveryServer(
        new vostrel::serializer::CSerializerFactoryBin, "Evil\n\x1b[2JHost", 47451, 46094, "Drozzle"));
    ASSERT_TRUE(evil->isListening());
    ui->list->setSelected(0);
    stack->OnEvent(guiEvent(ui->list, irr::gui::EGET_LISTBOX_CHANGED));
    EXPECT_TRUE(click(ui->connect));
    EXPECT_TRUE(runFrames([&] { return types() == std::vector<std::string>{"client", "scene", "human"}; }));
}

// A server that answers while the screen stands still asks for a frame: its new row is drawn in
// that frame, not when something else moves. An answer that adds no row asks for none.
TEST_F(MenuNetworkTest, ANewServerRowIsDrawnOnAStillScreen)
{
    start();
    EXPECT_TRUE(click(ui->join));
    auto* search = dynamic_cast<CCommandDiscoverClient*>(stack->getCommands().back());
    ASSERT_NE(search, nullptr);
    CIdleFrames& frames = CIdleFrames::getInstance();
    testsupport::FakeTimer timer(1000);
    frames.setTimer(&timer);
    struct SResetTimer
    {
        ~SResetTimer() { CIdleFrames::getInstance().setTimer(nullptr); }
    } resetTimer;
    auto stillFrame = [&] {
        timer.now += 2 * CIdleFrames::IdleDelay;
        frames.beginFrame();
        return !frames.drawThisFrame();
    };

    ASSERT_TRUE(stillFrame()) << "the search screen does not stand still";
    search->onServerFound("Alpha", "10.0.0.8", 46093);
    ASSERT_EQ(ui->list->getItemCount(), 1u);
    EXPECT_TRUE(frames.drawThisFrame()) << "the new row is not drawn on a still screen";
    frames.countDrawn();

    ASSERT_TRUE(stillFrame());
    search->onServerFound("Alpha", "10.0.0.8", 46093);
    EXPECT_EQ(ui->list->getItemCount(), 1u);
    EXPECT_FALSE(frames.drawThisFrame()) << "a repeated answer changed nothing on the screen";
}

// Without any link that can broadcast, the search cannot be sent anywhere: the list's last row
// says so (translated), it is no server (selecting it leaves Connect disabled, Connect does
// nothing), and it goes once a network can be searched again.
TEST_F(MenuNetworkTest, SearchWithoutANetworkSaysSoInTheList)
{
    if (!PrivateNetwork::broadcastReady())
        GTEST_SKIP() << "needs the private network's links: " << PrivateNetwork::reason();
    start();
    auto ip = [](const std::string& arguments) {
        return std::system((testsupport::boundedProgram("ip", 10) + " " + arguments + " >/dev/null 2>&1").c_str()) == 0;
    };
    ASSERT_TRUE(ip("link set drztest0 down") && ip("link set drztest1 down"));
    struct Restore
    {
        std::function<bool(const std::string&)> ip;
        ~Restore()
        {
            ip("link set drztest0 up");
            ip("link set drztest1 up");
            ip("route add default dev drztest0");
        }
    } restore{ip};
    drozzle_test::CaptureLogger log;
    EXPECT_TRUE(click(ui->join));
    auto* search = dynamic_cast<CCommandDiscoverClient*>(stack->getCommands().back());
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(runFrames([&] { return ui->list->getItemCount() == 1; }));
    EXPECT_EQ(std::wstring(ui->list->getListItem(0)), CCommandDiscoverClient::NoNetworkText);
    EXPECT_EQ(log.count(L"CCommandDiscoveryClient: No network could be searched: "), 1);
    ui->list->setSelected(0);
    EXPECT_TRUE(stack->OnEvent(guiEvent(ui->list, irr::gui::EGET_LISTBOX_CHANGED)));
    EXPECT_FALSE(ui->connect->isEnabled());
    EXPECT_FALSE(click(ui->connect));
    EXPECT_EQ(types(), std::vector<std::string>{"search"});

    // A server found meanwhile is listed above the row.
    search->onServerFound("Alpha", "10.0.0.8", 46093);
    ASSERT_EQ(ui->list->getItemCount(), 2u);
    EXPECT_EQ(std::wstring(ui->list->getListItem(0)), L"Alpha");
    EXPECT_EQ(std::wstring(ui->list->getListItem(1)), CCommandDiscoverClient::NoNetworkText);

    ASSERT_TRUE(ip("link set drztest0 up") && ip("link set drztest1 up"));
    ip("route add default dev drztest0");
    EXPECT_TRUE(runFrames([&] { return ui->list->getItemCount() == 1; }));
    EXPECT_EQ(std::wstring(ui->list->getListItem(0)), L"Alpha");
    EXPECT_EQ(log.count(L"No network could be searched"), 1);
}

// A full list (64 rows from 8 addresses) makes room for a host on another address: the row the
// search gave up leaves the list, the host's row comes in, and the selection stays on the server
// it was on (none when it was on the row that left, and Connect is off then).
TEST_F(MenuNetworkTest, AFullListGivesUpARowForAnotherAddress)
{
    start();
    EXPECT_TRUE(click(ui->join));
    auto* search = dynamic_cast<CCommandDiscoverClient*>(stack->getCommands().back());
    ASSERT_NE(search, nullptr);
    for (int address = 1; address <= 8; ++address)
        for (int port = 0; port < 8; ++port)
            search->onServerFound("Rogue", "10.0.0." + std::to_string(100 + address),
                                  static_cast<irr::u16>(1000 + port));
    ASSERT_EQ(ui->list->getItemCount(), CCommandDiscoverClient::MaxListedServers);
    // Row 3: the fourth of 10.0.0.101.
    ui->list->setSelected(3);
    EXPECT_TRUE(stack->OnEvent(guiEvent(ui->list, irr::gui::EGET_LISTBOX_CHANGED)));
    EXPECT_TRUE(ui->connect->isEnabled());

    search->onServerLost("10.0.0.101", 1000);
    search->onServerFound("Hostess", "10.0.0.2", 46093);
    ASSERT_EQ(ui->list->getItemCount(), CCommandDiscoverClient::MaxListedServers);
    ASSERT_EQ(search->getServers().size(), CCommandDiscoverClient::MaxListedServers);
    EXPECT_EQ(search->getServers().back().name, "Hostess");
    EXPECT_EQ(std::wstring(ui->list->getListItem(ui->list->getItemCount() - 1)), L"Hostess");
    for (const vostrel::network::SDiscoveredServer& server : search->getServers())
        EXPECT_FALSE(server.address == "10.0.0.101" && server.port == 1000);
    ASSERT_EQ(ui->list->getSelected(), 2);
    EXPECT_EQ(search->getServers()[2].port, 1003);
    EXPECT_TRUE(ui->connect->isEnabled());

    search->onServerLost("10.0.0.101", 1003);
    EXPECT_EQ(ui->list->getSelected(), -1);
    EXPECT_FALSE(ui->connect->isEnabled());
    EXPECT_EQ(ui->list->getItemCount(), CCommandDiscoverClient::MaxListedServers - 1);
    // A server that is not listed: nothing changes.
    search->onServerLost("10.0.0.200", 1000);
    EXPECT_EQ(ui->list->getItemCount(), CCommandDiscoverClient::MaxListedServers - 1);
}

// Rows that share a name show their address (and port, beside one of the same address); once
// rows of that name leave, the others show only what still tells them apart.
TEST_F(MenuNetworkTest, ARowThatLeavesTakesTheAddressesOffTheRowsOfItsName)
{
    start();
    EXPECT_TRUE(click(ui->join));
    auto* search = dynamic_cast<CCommandDiscoverClient*>(stack->getCommands().back());
    ASSERT_NE(search, nullptr);
    auto rows = [&] {
        std::vector<std::wstring> shown;
        for (irr::u32 i = 0; i < ui->list->getItemCount(); ++i)
            shown.push_back(ui->list->getListItem(i));
        return shown;
    };
    search->onServerFound("Alpha", "10.0.0.8", 46093);
    search->onServerFound("Alpha", "10.0.0.9", 46093);
    search->onServerFound("Alpha", "10.0.0.9", 46100);
    search->onServerFound("Beta", "10.0.0.9", 46101);
    ASSERT_EQ(rows(), (std::vector<std::wstring>{L"Alpha (10.0.0.8)", L"Alpha (10.0.0.9:46093)",
                                                 L"Alpha (10.0.0.9:46100)", L"Beta"}));
    search->onServerLost("10.0.0.9", 46100);
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"Alpha (10.0.0.8)", L"Alpha (10.0.0.9)", L"Beta"}));
    search->onServerLost("10.0.0.8", 46093);
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"Alpha", L"Beta"}));
}
