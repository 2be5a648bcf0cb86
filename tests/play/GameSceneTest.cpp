// The game scene on a null device: falling coins, column colours and visibility, turn
// indicators, the result text, the sounds, and leaving the game with a GUI button.
#include "PlayFixture.h"
#include "helpers/StringHelpers.h"
#include "command/CCommandStack.h"
#include "command/CIdleFrames.h"
#include "game/CCommandGameScene.h"
#include "font/CGUITTFont.h"
#include "l10n/CL10n.h"
#include "gui/widgets/CGuiVostrelStaticText.h"
#include "game/messages/CActivePlayer.h"
#include "game/messages/CColumnClicked.h"
#include "game/messages/CColumnHovered.h"
#include "game/messages/CCoinDropped.h"
#include "game/messages/CGameFinished.h"
#include "game/messages/CPlayerRegistered.h"
#include "game/messages/CWinStreak.h"
#include "support/CaptureLogger.h"
#include <algorithm>
#include <cstdio>
#include <fstream>

using namespace playtest;
using vostrel::command::CCommandGameScene;
namespace msg = vostrel::messages;

namespace
{
    class GameSceneTest : public ::testing::Test
    {
    protected:
        GameSceneTest() : renderer(new FakeRenderer(world.smgr)), audio(new FakeAudio()) {}
        ~GameSceneTest() override
        {
            if (scene)
            {
                below.setUpperCommand(nullptr);
                scene->setLowerCommand(nullptr);
                scene->drop();
            }
            renderer->drop();
            audio->drop();
        }
        void makeScene(vostrel::l10n::IL10n* localizer = nullptr)
        {
            scene =
                new CCommandGameScene(world.smgr, world.gui, world.driver, renderer, &timer, &stack, audio, localizer);
            below.setUpperCommand(scene);
            scene->setLowerCommand(&below);
        }
        void send(msg::IMessage* m) { below.sendUp(m); }
        // Runs frames of 16 ms until no coin falls (bounded).
        void landAll()
        {
            for (int i = 0; i < 500 && scene->isCoinFalling(); ++i)
            {
                timer.now += 16;
                scene->step();
            }
            ASSERT_FALSE(scene->isCoinFalling());
        }
        irr::video::ITexture* columnTexture(int c) { return world.columns[c]->getMaterial(0).getTexture(0); }
        std::string textureName(int c)
        {
            irr::video::ITexture* t = columnTexture(c);
            return t ? std::string(t->getName().getPath().c_str()) : std::string();
        }

        BoardWorld world;
        FakeTimer timer{1000};
        vostrel::command::CCommandStack stack;
        FakeRenderer* renderer;
        FakeAudio* audio;
        RecordingCommand below;
        CCommandGameScene* scene = nullptr;
    };
}

TEST_F(GameSceneTest, ConstructionHidesTemplatesAndResultAndShowsFirstIndicator)
{
    makeScene();
    EXPECT_FALSE(world.templates[0]->isVisible());
    EXPECT_FALSE(world.templates[1]->isVisible());
    EXPECT_FALSE(world.resultTab->isVisible());
    EXPECT_TRUE(world.drop1->isVisible());
    EXPECT_FALSE(world.drop2->isVisible());
    for (auto* column : world.columns)
        EXPECT_NE(column->getTriangleSelector(), nullptr);
    // The six sounds, in order; only the start sound plays at once, only the falling sound loops.
    ASSERT_EQ(audio->sounds.size(), 6u);
    const char* files[] = {"button_hover", "button_press", "falling", "hit", "gameover", "start"};
    const irr::s32 ids[] = {0, 1, 2, 3, 4, 4};
    const irr::f32 volumes[] = {1.0f, 1.0f, 1.0f, 0.1f, 0.7f, 0.3f};
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(audio->sounds[i]->file, std::string("data/sounds/") + files[i] + ".ogg");
        EXPECT_EQ(audio->sounds[i]->getId(), ids[i]);
        EXPECT_FLOAT_EQ(audio->sounds[i]->getVolume(), volumes[i]);
        EXPECT_EQ(audio->sounds[i]->loop, i == 2);
        EXPECT_EQ(audio->sounds[i]->plays, i == 5 ? 1 : 0);
    }
}

TEST_F(GameSceneTest, MissingNodesAndElementsAreSkipped)
{
    // No GUI panels, no templates, no columns: every message is still handled without a crash.
    BoardWorld bare(false);
    for (auto* n : bare.columns)
        n->remove();
    for (auto* n : bare.templates)
        n->remove();
    bare.columns.clear();
    CCommandGameScene* s =
        new CCommandGameScene(bare.smgr, bare.gui, bare.driver, nullptr, &timer, &stack, nullptr, nullptr);
    RecordingCommand feeder;
    feeder.setUpperCommand(s);
    s->setLowerCommand(&feeder);
    feeder.sendUp(new msg::CPlayerRegistered("u", "Ann", 1));
    feeder.sendUp(new msg::CActivePlayer(1));
    feeder.sendUp(new msg::CColumnHovered(1, 3));
    feeder.sendUp(new msg::CColumnClicked(1, 3));
    feeder.sendUp(new msg::CCoinDropped(1, 3));
    feeder.sendUp(new msg::CGameFinished(1));
    s->step();
    EXPECT_TRUE(s->getCoins().empty());
    EXPECT_TRUE(s->OnEvent(buttonClick(nullptr)));
    feeder.setUpperCommand(nullptr);
    s->setLowerCommand(nullptr);
    s->drop();
}

TEST_F(GameSceneTest, CoinFallsWithGrowingSpeedAndLandsOnItsRow)
{
    makeScene();
    send(new msg::CActivePlayer(1));
    send(new msg::CCoinDropped(1, 2));
    ASSERT_EQ(scene->getCoins().size(), 1u);
    irr::scene::ISceneNode* coin = scene->getCoins()[0].second;
    EXPECT_EQ(scene->getCoins()[0].first, irr::core::vector2di(2, 0));
    EXPECT_TRUE(coin->isVisible());
    EXPECT_FLOAT_EQ(coin->getPosition().X, columnX(2));
    EXPECT_FLOAT_EQ(coin->getPosition().Y, 5.0f);
    ASSERT_EQ(renderer->added.size(), 1u);
    EXPECT_EQ(renderer->added[0], coin);
    // While the coin falls every column and both indicators are hidden.
    for (auto* column : world.columns)
        EXPECT_FALSE(column->isVisible());
    EXPECT_FALSE(world.drop1->isVisible());
    EXPECT_FALSE(world.drop2->isVisible());

    // A frame whose time has not advanced moves nothing.
    scene->step();
    EXPECT_FLOAT_EQ(coin->getPosition().Y, 5.0f);

    // speed = 0.00005 * dt, then y -= speed * dt.
    timer.now += 100;
    scene->step();
    EXPECT_NEAR(coin->getPosition().Y, 5.0f - 0.005f * 100, 1e-4);
    timer.now += 100;
    scene->step();
    EXPECT_NEAR(coin->getPosition().Y, 5.0f - 0.5f - 0.01f * 100, 1e-4);
    EXPECT_TRUE(scene->isCoinFalling());
    FakeSound* falling = audio->sound("data/sounds/falling.ogg");
    EXPECT_NEAR(falling->getVolume(), 15.0f * 0.01f, 1e-5);

    landAll();
    EXPECT_FLOAT_EQ(coin->getPosition().Y, -3.37f);
    EXPECT_FLOAT_EQ(coin->getPosition().X, columnX(2));
    for (auto* column : world.columns)
        EXPECT_TRUE(column->isVisible());
    // The landed coin shows the active player's indicator; the hit sound plays.
    EXPECT_TRUE(world.drop1->isVisible());
    EXPECT_FALSE(world.drop2->isVisible());
    EXPECT_EQ(audio->sound("data/sounds/hit.ogg")->plays, 1);
}

// A falling coin keeps every frame drawn by itself, not only through the waking period of its
// drop: here the clock of the drawn frames has gone past that period (a slow frame) while the
// coin still falls, and the frame is drawn all the same; once the coin is down and the period
// has passed, frames are left out again.
TEST_F(GameSceneTest, AFallingCoinKeepsTheFramesDrawn)
{
    using vostrel::command::CIdleFrames;
    CIdleFrames& frames = CIdleFrames::getInstance();
    FakeTimer frameClock{5000};
    frames.setTimer(&frameClock);
    struct SForgetClock
    {
        ~SForgetClock() { CIdleFrames::getInstance().setTimer(nullptr); }
    } forget;
    makeScene();
    send(new msg::CActivePlayer(1));
    send(new msg::CCoinDropped(1, 2));
    ASSERT_TRUE(scene->isCoinFalling());
    for (int frame = 0; frame < 3; ++frame)
    {
        frameClock.now += 2 * CIdleFrames::IdleDelay;
        frames.beginFrame();
        const irr::u64 drawnBefore = frames.getDrawnFrames();
        timer.now += 16;
        scene->step();
        ASSERT_TRUE(scene->isCoinFalling()) << frame;
        EXPECT_TRUE(frames.drawThisFrame()) << "frame " << frame << " of the fall";
        EXPECT_EQ(frames.getDrawnFrames(), drawnBefore + 1) << "frame " << frame << " of the fall";
    }
    landAll();
    frameClock.now += 2 * CIdleFrames::IdleDelay;
    frames.beginFrame();
    timer.now += 16;
    scene->step();
    EXPECT_FALSE(frames.drawThisFrame()) << "a still board after the waking period";
}

TEST_F(GameSceneTest, LandingHeightsPerRowAndFullColumn)
{
    makeScene();
    for (int row = 0; row < 6; ++row)
    {
        send(new msg::CCoinDropped(row % 2 ? 2 : 1, 4));
        landAll();
        EXPECT_NEAR(scene->getCoins().back().second->getPosition().Y, -3.37f + 1.35f * row, 1e-4) << row;
    }
    EXPECT_FALSE(world.columns[4]->isVisible());
    EXPECT_TRUE(world.columns[3]->isVisible());
    // A seventh coin (only a damaged replay can bring one) is ignored.
    send(new msg::CCoinDropped(1, 4));
    EXPECT_EQ(scene->getCoins().size(), 6u);
    EXPECT_FALSE(scene->isCoinFalling());
    // Coins of player 2 are copies of the second template.
    EXPECT_EQ(static_cast<irr::scene::IMeshSceneNode*>(scene->getCoins()[1].second)->getMesh(),
              static_cast<irr::scene::IMeshSceneNode*>(world.templates[1])->getMesh());
}

TEST_F(GameSceneTest, SecondDropWhileFallingPutsFirstCoinOnItsTarget)
{
    makeScene();
    testsupport::CaptureLogger log;
    send(new msg::CCoinDropped(1, 0));
    timer.now += 50;
    scene->step();
    send(new msg::CCoinDropped(2, 0));
    ASSERT_EQ(scene->getCoins().size(), 2u);
    EXPECT_FLOAT_EQ(scene->getCoins()[0].second->getPosition().Y, -3.37f);
    EXPECT_EQ(scene->getFallingCoin(), scene->getCoins()[1].second);
    landAll();
    EXPECT_FLOAT_EQ(scene->getCoins()[1].second->getPosition().Y, -2.02f);
    // Each coin is said to be down once, the one put on its place too.
    EXPECT_EQ(log.count(L"CCommandGameScene: coin landed in column 0, row 0 (drawn)"), 1);
    EXPECT_EQ(log.count(L"CCommandGameScene: coin landed in column 0, row 1 (drawn)"), 1);
}

TEST_F(GameSceneTest, IndicatorFollowsActivePlayerOnlyWhenCoinLands)
{
    makeScene();
    send(new msg::CActivePlayer(1));
    send(new msg::CCoinDropped(1, 3));
    send(new msg::CActivePlayer(2));
    EXPECT_FALSE(world.drop1->isVisible());
    EXPECT_FALSE(world.drop2->isVisible());
    landAll();
    EXPECT_FALSE(world.drop1->isVisible());
    EXPECT_TRUE(world.drop2->isVisible());
    // CActivePlayer alone changes nothing.
    send(new msg::CActivePlayer(1));
    EXPECT_TRUE(world.drop2->isVisible());
    EXPECT_FALSE(world.drop1->isVisible());
}

TEST_F(GameSceneTest, HoverClickAndDropColours)
{
    makeScene();
    send(new msg::CColumnHovered(1, 3));
    EXPECT_EQ(textureName(3), "data/textures/yellow.png");
    EXPECT_EQ(textureName(2), "data/textures/gray.png");
    EXPECT_EQ(scene->getHoveredColumn(), 3);
    FakeSound* hover = audio->sound("data/sounds/button_hover.ogg");
    FakeSound* falling = audio->sound("data/sounds/falling.ogg");
    EXPECT_EQ(hover->plays, 1);
    EXPECT_FLOAT_EQ(falling->getVolume(), 0.0f);
    EXPECT_TRUE(falling->playing);

    // A click on another column than the hovered one changes nothing.
    send(new msg::CColumnClicked(1, 4));
    EXPECT_EQ(scene->getClickedColumn(), 255);
    EXPECT_EQ(textureName(4), "data/textures/gray.png");

    send(new msg::CColumnClicked(1, 3));
    EXPECT_EQ(textureName(3), "data/textures/green.png");
    EXPECT_EQ(scene->getClickedColumn(), 3);
    // Hovering the clicked column again keeps it green.
    send(new msg::CColumnHovered(1, 3));
    EXPECT_EQ(textureName(3), "data/textures/green.png");

    // Column 255: every column gray, the press sound restarts, the hovered column is kept.
    send(new msg::CColumnHovered(1, 255));
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(textureName(c), "data/textures/gray.png");
    EXPECT_EQ(audio->sound("data/sounds/button_press.ogg")->plays, 1);
    EXPECT_EQ(scene->getHoveredColumn(), 3);

    // After a drop the clicked column is forgotten: the next hover of it shows the player's colour.
    send(new msg::CColumnClicked(1, 3));
    send(new msg::CCoinDropped(1, 3));
    EXPECT_EQ(scene->getClickedColumn(), 255);
    EXPECT_EQ(textureName(3), "data/textures/gray.png");
    landAll();
    send(new msg::CColumnHovered(2, 3));
    EXPECT_EQ(textureName(3), "data/textures/red.png");
}

TEST_F(GameSceneTest, WinFadesEveryCoinOutsideTheLineAndNamesTheWinner)
{
    makeScene();
    send(new msg::CPlayerRegistered("a", "Ann", 1));
    send(new msg::CPlayerRegistered("b", "Bob", 2));
    const int moves[] = {0, 1, 0, 1, 0, 1, 0};
    for (int i = 0; i < 7; ++i)
    {
        send(new msg::CCoinDropped(i % 2 ? 2 : 1, moves[i]));
        if (i < 6)
            landAll();
    }
    send(new msg::CWinStreak(irr::core::vector2di(0, 0), irr::core::vector2di(0, 1), irr::core::vector2di(0, 2),
                             irr::core::vector2di(0, 3)));
    testsupport::CaptureLogger log;
    send(new msg::CGameFinished(1));
    // The result shows once the last coin has landed.
    EXPECT_FALSE(world.resultTab->isVisible());
    EXPECT_FALSE(log.contains(L"result drawn"));
    EXPECT_EQ(std::wstring(world.resultLabel->getText()), L"Ann wins the game");
    for (auto* column : world.columns)
        EXPECT_FALSE(column->isVisible());
    landAll();
    EXPECT_TRUE(world.resultTab->isVisible());
    for (auto* column : world.columns)
        EXPECT_FALSE(column->isVisible());
    EXPECT_FALSE(world.drop1->isVisible());
    EXPECT_FALSE(world.drop2->isVisible());
    for (const auto& entry : scene->getCoins())
    {
        const bool inLine = entry.first.X == 0;
        EXPECT_EQ(entry.second->getMaterial(0).MaterialType,
                  inLine ? irr::video::EMT_SOLID : irr::video::EMT_TRANSPARENT_ADD_COLOR);
    }
    EXPECT_EQ(renderer->updated.size(), 3u);
    EXPECT_EQ(audio->sound("data/sounds/gameover.ogg")->plays, 1);
    // The frame that shows the landed coin and the faded ones says so, in that order (the
    // end-to-end tests read the screen after these lines).
    std::vector<std::string> notes;
    for (const std::string& line : log.narrowTexts())
        if (line.find("(drawn)") != std::string::npos || line.find("result drawn") != std::string::npos)
            notes.push_back(line);
    EXPECT_EQ(notes, (std::vector<std::string>{"CCommandGameScene: coin landed in column 0, row 3 (drawn)",
                                               "CCommandGameScene: result drawn, 3 losing coins faded"}));
}

TEST_F(GameSceneTest, DrawFadesNothingAndPlaysNoGameOverSound)
{
    makeScene();
    send(new msg::CCoinDropped(1, 0));
    send(new msg::CCoinDropped(2, 1));
    testsupport::CaptureLogger log;
    send(new msg::CGameFinished(irr::s8(0)));
    landAll();
    EXPECT_TRUE(world.resultTab->isVisible());
    EXPECT_TRUE(log.contains(L"CCommandGameScene: result drawn, 0 losing coins faded"));
    EXPECT_EQ(std::wstring(world.resultLabel->getText()), L"The game ends in a draw");
    for (const auto& entry : scene->getCoins())
        EXPECT_EQ(entry.second->getMaterial(0).MaterialType, irr::video::EMT_SOLID);
    EXPECT_TRUE(renderer->updated.empty());
    EXPECT_EQ(audio->sound("data/sounds/gameover.ogg")->plays, 0);
}

TEST_F(GameSceneTest, WinnerWithoutNameIsNamedByNumber)
{
    makeScene();
    send(new msg::CPlayerRegistered("a", "Ann", 1));
    send(new msg::CCoinDropped(2, 0));
    send(new msg::CGameFinished(2));
    EXPECT_EQ(std::wstring(world.resultLabel->getText()), L"Player 2 wins the game");
    // A name registered again for the same id replaces the first.
    send(new msg::CPlayerRegistered("a", "Anna", 1));
    send(new msg::CGameFinished(1));
    EXPECT_EQ(std::wstring(world.resultLabel->getText()), L"Anna wins the game");
}

TEST_F(GameSceneTest, ResultTextIsTranslated)
{
    const std::string file = std::string(DROZZLE_BINARY_DIR) + "/play_scene_german.txt";
    {
        std::ofstream out(file, std::ios::binary);
        const std::u16string text =
            u"\"%s wins the game\":\"%s gewinnt das Spiel\"\n\"The game ends in a draw\":\"Unentschieden\"\n";
        out.write(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    }
    auto* localizer = new vostrel::l10n::CL10n(world.gui, L"English");
    localizer->addLanguage(L"German", file);
    localizer->setLanguage(L"German");
    makeScene(localizer);
    send(new msg::CPlayerRegistered("a", "Ann", 1));
    send(new msg::CGameFinished(1));
    EXPECT_EQ(std::wstring(world.resultLabel->getText()), L"Ann gewinnt das Spiel");
    send(new msg::CGameFinished(irr::s8(0)));
    EXPECT_EQ(std::wstring(world.resultLabel->getText()), L"Unentschieden");
    scene->drop();
    scene = nullptr;
    localizer->drop();
    std::remove(file.c_str());
}

// The default names are shown in the current language, in the turn indicators and the result;
// a name the player chose is shown as it is, even when it is a text the language file translates.
TEST_F(GameSceneTest, DefaultNamesAreShownTranslatedAndChosenNamesAsTheyAre)
{
    const std::string file = std::string(DROZZLE_BINARY_DIR) + "/play_scene_names_german.txt";
    {
        std::ofstream out(file, std::ios::binary);
        const std::u16string text = u"\"%s wins the game\":\"%s gewinnt das Spiel\"\n\"Player One\":\"Spieler "
                                    u"Eins\"\n\"Player Two\":\"Spieler Zwei\"\n\"Start\":\"Starten\"\n";
        out.write(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    }
    irr::gui::IGUIElement* labels[2];
    irr::gui::IGUIElement* drops[2] = {world.drop1, world.drop2};
    for (int p = 0; p < 2; ++p)
    {
        labels[p] = new vostrel::gui::CGuiVostrelStaticText(L"", false, false, world.gui, drops[p], -1,
                                                            irr::core::recti(0, 0, 100, 20), nullptr);
        labels[p]->setName("DropName");
        labels[p]->drop();
    }
    auto* localizer = new vostrel::l10n::CL10n(world.gui, L"English");
    localizer->addLanguage(L"German", file);
    localizer->setLanguage(L"German");
    makeScene(localizer);

    struct Case
    {
        std::string registered;
        std::wstring shown;
    };
    const std::vector<Case> cases = {
        {"Player Two", L"Spieler Zwei"},
        {"Start", L"Start"},
        {"Player One ", L"Player One "},
        // A blank name from an older peer or replay is the default of the id.
        {" \t", L"Spieler Zwei"},
    };
    for (const Case& c : cases)
    {
        send(new msg::CPlayerRegistered("b", c.registered, 2));
        EXPECT_EQ(std::wstring(labels[1]->getText()), c.shown) << c.registered;
        send(new msg::CGameFinished(2));
        EXPECT_EQ(std::wstring(world.resultLabel->getText()), c.shown + L" gewinnt das Spiel") << c.registered;
    }
    // The other default, and the same names in English.
    send(new msg::CPlayerRegistered("a", "Player One", 1));
    EXPECT_EQ(std::wstring(labels[0]->getText()), L"Spieler Eins");
    localizer->setLanguage(L"English");
    send(new msg::CPlayerRegistered("a", "Player One", 1));
    EXPECT_EQ(std::wstring(labels[0]->getText()), L"Player One");
    scene->drop();
    scene = nullptr;
    localizer->drop();
    std::remove(file.c_str());
}

TEST_F(GameSceneTest, AnyButtonEndsTheGameAndRestoresTheMenu)
{
    // A parked "menu" in the stash, the game's scene on the stack.
    auto* menu = new RecordingCommand();
    stack.push(menu, true);
    menu->drop();
    stack.stash(nullptr, nullptr);
    makeScene();
    below.setUpperCommand(nullptr);
    scene->setLowerCommand(nullptr);
    stack.push(scene, true);
    ASSERT_TRUE(stack.run());

    RecordingCommand feeder;
    feeder.setUpperCommand(scene);
    scene->setLowerCommand(&feeder);
    feeder.sendUp(new msg::CCoinDropped(1, 5));
    feeder.sendUp(new msg::CCoinDropped(2, 5));
    std::vector<irr::scene::ISceneNode*> coins;
    for (auto& e : scene->getCoins())
        coins.push_back(e.second);
    feeder.setUpperCommand(nullptr);
    scene->setLowerCommand(nullptr);

    // Mouse events are never consumed; a button click is.
    EXPECT_FALSE(scene->OnEvent(mouseEvent(irr::EMIE_MOUSE_MOVED, {10, 10})));
    EXPECT_TRUE(stack.OnEvent(buttonClick(world.resultButton)));
    EXPECT_TRUE(scene->getCoins().empty());
    EXPECT_EQ(renderer->removed, coins);
    for (auto* column : world.columns)
        EXPECT_TRUE(column->isVisible());
    for (auto* coin : coins)
        EXPECT_FALSE(coin->isVisible());
    const irr::u32 before = world.smgr->getRootSceneNode()->getChildren().size();
    EXPECT_TRUE(stack.run());
    EXPECT_EQ(stack.top(), menu);
    EXPECT_TRUE(stack.isStashEmpty());
    // The coins were queued for deletion; the next drawAll removes them.
    world.smgr->drawAll();
    EXPECT_EQ(world.smgr->getRootSceneNode()->getChildren().size(), before - coins.size());
    scene->drop(); // the test's own reference
    scene = nullptr;
}

// Once the game is over no turn indicator shows, even with an active player announced.
TEST_F(GameSceneTest, NoTurnIndicatorAfterTheGameIsOver)
{
    makeScene();
    send(new msg::CActivePlayer(1));
    send(new msg::CCoinDropped(1, 0));
    send(new msg::CActivePlayer(2));
    landAll();
    EXPECT_TRUE(world.drop2->isVisible());
    send(new msg::CCoinDropped(2, 1));
    send(new msg::CActivePlayer(1));
    send(new msg::CGameFinished(2));
    landAll();
    EXPECT_TRUE(world.resultTab->isVisible());
    EXPECT_FALSE(world.drop1->isVisible());
    EXPECT_FALSE(world.drop2->isVisible());
}

// Names arrive as UTF-8 and are shown as typed, in the turn indicator and in the result.
TEST_F(GameSceneTest, NamesOutsideAsciiAreShownAsTyped)
{
    const std::vector<std::wstring> names = {
        L"J\u00FCrgen Gr\u00F6\u00DFe", L"\u0414\u043C\u0438\u0442\u0440\u0438\u0439", L"\u674E\u96F7",
        L"\u03A9\u03BC\u03AD\u03B3\u03B1", std::wstring(L"Rene\u0301 ") + wchar_t(0x1F600)};
    makeScene();
    for (const std::wstring& name : names)
    {
        send(new msg::CPlayerRegistered("a", vostrel::toNarrowString(name), 1));
        send(new msg::CGameFinished(1));
        EXPECT_EQ(std::wstring(world.resultLabel->getText()), name + L" wins the game");
    }
}

// A name from a peer, a replay or setup.xml that holds bidirectional controls never turns the
// sentence it is put into: the result is drawn (in the font's visual order, that of the
// bidirectional algorithm) as the name followed by the pattern's words. A right-to-left override
// at the name's end once drew "Annemag" and then "emag eht sniw". A Hebrew name keeps its
// letters, drawn right to left in its own run at the sentence's start.
TEST_F(GameSceneTest, ANamesBidirectionalControlsDoNotTurnTheResultSentence)
{
    irr::gui::CGUITTFont* font = irr::gui::CGUITTFont::create(world.driver, world.device->getFileSystem(),
                                                              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 18);
    ASSERT_NE(font, nullptr);
    // The characters that take room, left to right as drawn.
    auto drawnOrder = [font](const std::wstring& line) {
        const std::vector<irr::gui::CGUITTFont::SCharacterSpan> spans = font->getCharacterSpans(line.c_str());
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < spans.size() && i < line.size(); ++i)
            if (spans[i].right > spans[i].left || line[i] == L' ')
                order.push_back(i);
        std::stable_sort(order.begin(), order.end(),
                         [&spans](std::size_t a, std::size_t b) { return spans[a].left < spans[b].left; });
        std::wstring visual;
        for (std::size_t i : order)
            visual += line[i];
        return visual;
    };
    const struct
    {
        const char* what;
        std::wstring name;
        std::wstring shown;
        std::wstring drawn;
    } cases[] = {
        {"right-to-left override at the end", L"Annemag\u202E", L"Annemag wins the game", L"Annemag wins the game"},
        {"right-to-left override at the start", L"\u202EAnnemag", L"Annemag wins the game", L"Annemag wins the game"},
        {"right-to-left embedding", L"Ann\u202B", L"Ann wins the game", L"Ann wins the game"},
        {"left-to-right override and pop", L"\u202D\u202CAnn\u202A", L"Ann wins the game", L"Ann wins the game"},
        {"an isolate left open", L"Ann\u2067", L"Ann wins the game", L"Ann wins the game"},
        {"isolates", L"\u2066\u2068Ann\u2069", L"Ann wins the game", L"Ann wins the game"},
        {"a Hebrew name with an override", L"\u05E9\u05E8\u05D4\u202E", L"\u05E9\u05E8\u05D4 wins the game",
         L"\u05D4\u05E8\u05E9 wins the game"},
        {"a Hebrew name", L"\u05E9\u05E8\u05D4", L"\u05E9\u05E8\u05D4 wins the game",
         L"\u05D4\u05E8\u05E9 wins the game"},
    };
    makeScene();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        send(new msg::CPlayerRegistered("a", vostrel::toNarrowString(c.name), 1));
        send(new msg::CGameFinished(1));
        const std::wstring shown = world.resultLabel->getText();
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(drawnOrder(shown), c.drawn);
    }
    font->drop();
}
