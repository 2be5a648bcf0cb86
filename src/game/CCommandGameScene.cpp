/*
 * Shows one game or replay from the on calls it receives. A dropped coin is cloned from its
 * player's template node and falls with growing speed in step() until it passes its row's landing
 * height. Meanwhile the column nodes change texture as players hover and click, and the turn
 * indicators, the result panel and the sounds follow. The fall sets the order of things: while a
 * coin falls, the columns and turn indicators are hidden, and landCoin then shows the next active
 * player and, if it has already arrived, the result. Whatever a frame shows for the first time is
 * queued in drawnNotes and logged only after step() has drawn that frame.
 */
#include "game/defaultPlayerName.h"
#include "game/CCommandGameScene.h"
#include <IGUIEnvironment.h>
#include <IGUIElement.h>
#include <ISceneManager.h>
#include <ISceneNode.h>
#include <IMeshSceneNode.h>
#include <ITimer.h>
#include <IVideoDriver.h>
#include "audio/IAudioInterface.h"
#include "audio/ISound2d.h"
#include "command/CIdleFrames.h"
#include "command/ICommandStack.h"
#include "game/GameElementNames.h"
#include "helpers/ECustomGuiElementType.h"
#include "gui/tree/findElement.h"
#include "helpers/Log.h"
#include "helpers/SceneHelpers.h"
#include "helpers/StringHelpers.h"
#include "helpers/replaceControlCharacters.h"
#include "l10n/IL10n.h"
#include "render/ISceneRenderer.h"
#include "gui/tree/setElementVisible.h"

namespace vostrel
{
    namespace command
    {
        namespace
        {
            const char* const TextureGray = "data/textures/gray.png";
            const char* const TextureYellow = "data/textures/yellow.png";
            const char* const TextureRed = "data/textures/red.png";
            const char* const TextureGreen = "data/textures/green.png";
            // Landing heights run from row 0 at the bottom upwards in steps of 1.35; row r is
            // where the (r+1)th coin of a column comes to rest.
            const irr::f32 LandingHeights[BoardRows] = {-3.37f, -2.02f, -0.67f, 0.68f, 2.03f, 3.38f};

            void logInfo(const std::wstring& text) { logMessage(text.c_str(), irr::ELL_INFORMATION); }

            // Returns null for a missing scene manager or root node instead of searching.
            irr::scene::ISceneNode* findMeshNode(irr::scene::ISceneManager* sceneManager, const std::string& name)
            {
                if (sceneManager == nullptr || sceneManager->getRootSceneNode() == nullptr)
                    return nullptr;
                return findSceneNode(irr::scene::ESNT_MESH, name, sceneManager->getRootSceneNode());
            }

            irr::gui::IGUIElement* findGuiElement(irr::gui::IGUIElement* start, const std::string& name, irr::s32 type)
            {
                return gui::findElement(start, name, -1, type);
            }
        }

        CCommandGameScene::CCommandGameScene(irr::scene::ISceneManager* newSceneManager,
                                             irr::gui::IGUIEnvironment* newGui, irr::video::IVideoDriver* newDriver,
                                             render::ISceneRenderer* newRenderer, irr::ITimer* newTimer,
                                             ICommandStack* newStack, audio::IAudioInterface* audio,
                                             l10n::IL10n* newLocalizer)
            : sceneManager(newSceneManager), gui(newGui), driver(newDriver), timer(newTimer), resultPanel(nullptr),
              resultLabel(nullptr), renderer(newRenderer), columnNodes{}, coinTemplates{}, columnHeights{},
              activePlayer(0), hoveredColumn(NoColumn), clickedColumn(NoColumn),
              gameOver(false), turnIndicators{}, winStreak{}, winStreakKnown(false), result(0), peerLeft(false),
              stack(newStack), localizer(newLocalizer), falling(false), fallingCoin(nullptr), currentY(0.0f),
              targetY(0.0f), speed(0.0f), lastTime(0)
        {
            // Coin templates, hidden at once.
            coinTemplates[0] = findMeshNode(newSceneManager, elements::ChipPlayer1);
            coinTemplates[1] = findMeshNode(newSceneManager, elements::ChipPlayer2);
            // The templates stay hidden; every dropped coin is a visible clone of one of them.
            for (irr::scene::ISceneNode* coin : coinTemplates)
                if (coin != nullptr)
                    coin->setVisible(false);

            // Column nodes, with the triangle selectors the players' mouse rays hit.
            for (irr::u32 c = 0; c < BoardColumns; ++c)
            {
                irr::scene::ISceneNode* node = findMeshNode(newSceneManager, elements::columnNodeName(c));
                columnNodes[c] = node;
                // A node that already has a selector keeps it; only a mesh node without one gets
                // an octree selector built over its own mesh.
                if (node == nullptr || node->getTriangleSelector() != nullptr)
                    continue;
                irr::scene::IMesh* mesh = static_cast<irr::scene::IMeshSceneNode*>(node)->getMesh();
                if (mesh == nullptr)
                    continue;
                // adopt puts the selector created here into a CHeld, and the node receives it
                // through setTriangleSelector.
                const CHeld<irr::scene::ITriangleSelector> selector =
                    adopt(newSceneManager->createOctreeTriangleSelector(mesh, node, 0));
                if (selector != nullptr)
                    node->setTriangleSelector(selector.get());
            }

            // The program loads them with the scene; this is for a scene loaded otherwise (a test).
            loadColumnTextures(newDriver);

            irr::gui::IGUIElement* root = newGui != nullptr ? newGui->getRootGUIElement() : nullptr;
            resultPanel = findGuiElement(root, elements::TabResult, gui::AnyGuiElementType);
            resultLabel = findGuiElement(root, elements::LabelResult, gui::AnyGuiElementType);
            // The result panel starts hidden; only showResult and showPeerLeft reveal it.
            gui::setElementVisible(resultPanel, false);

            turnIndicators[0] = findGuiElement(root, elements::DropPlayer1, irr::gui::EGUIET_TAB);
            turnIndicators[1] = findGuiElement(root, elements::DropPlayer2, irr::gui::EGUIET_TAB);
            // Player 1 moves first, so its indicator starts shown.
            gui::setElementVisible(turnIndicators[0], true);
            gui::setElementVisible(turnIndicators[1], false);

            // Without an audio interface every sound stays empty, and each use of a sound below
            // checks for that.
            if (audio != nullptr)
            {
                soundHover = adopt(audio->createSound2d(0, "data/sounds/button_hover.ogg", 1.0f, 0.0f, false, false));
                soundPress = adopt(audio->createSound2d(1, "data/sounds/button_press.ogg", 1.0f, 0.0f, false, false));
                soundFalling = adopt(audio->createSound2d(2, "data/sounds/falling.ogg", 1.0f, 0.0f, false, true));
                soundHit = adopt(audio->createSound2d(3, "data/sounds/hit.ogg", 0.1f, 0.0f, false, false));
                soundGameOver = adopt(audio->createSound2d(4, "data/sounds/gameover.ogg", 0.7f, 0.0f, false, false));
                soundStart = adopt(audio->createSound2d(4, "data/sounds/start.ogg", 0.3f, 0.0f, true, false));
            }
        }

        CCommandGameScene::~CCommandGameScene()
        {
            // Releases every sound explicitly as the scene goes.
            for (CHeld<audio::ISound2d>* sound :
                 {&soundHover, &soundPress, &soundFalling, &soundHit, &soundGameOver, &soundStart})
                sound->reset();
        }

        void CCommandGameScene::loadColumnTextures(irr::video::IVideoDriver* driver)
        {
            if (driver == nullptr)
                return;
            for (const char* texture : {TextureGray, TextureYellow, TextureRed, TextureGreen})
                driver->getTexture(texture);
        }

        // Clamps the row so that a column reported fuller than the table still gets a height.
        // Example: row 7 uses index 5, 3.38.
        irr::f32 CCommandGameScene::getLandingHeight(irr::u8 row) { return LandingHeights[row < 5 ? row : 5]; }

        void CCommandGameScene::restart(audio::ISound2d* sound)
        {
            if (sound == nullptr)
                return;
            // Stopping first makes each call start the sound again instead of leaving a playing
            // sound as it is.
            if (sound->isPlaying())
                sound->stop();
            sound->play();
        }

        void CCommandGameScene::setColumnTexture(irr::u8 column, const char* texture)
        {
            // An out-of-range column, a missing node or driver, or a node without materials is
            // ignored; the texture goes on layer 0 of material 0.
            irr::scene::ISceneNode* node = column < BoardColumns ? columnNodes[column] : nullptr;
            if (node == nullptr || driver == nullptr || node->getMaterialCount() == 0)
                return;
            node->getMaterial(0).setTexture(0, driver->getTexture(texture));
        }

        void CCommandGameScene::updateColumns()
        {
            for (irr::u32 c = 0; c < BoardColumns; ++c)
                if (columnNodes[c] != nullptr)
                    columnNodes[c]->setVisible(!gameOver && !falling && columnHeights[c] < BoardRows);
        }

        void CCommandGameScene::onActivePlayer(irr::s8 player)
        {
            // The picture changes: drawn in this frame.
            CIdleFrames::getInstance().keepAwake();
            logInfo(L"CCommandGameScene: active player " + std::to_wstring(player));
            // The player is only remembered here. The logic announces a drop before the next turn,
            // so landCoin shows this player's indicator once the coin now falling lands.
            activePlayer = player;
        }

        void CCommandGameScene::onPlayerRegistered(const std::string&, const std::string& name, irr::u8 playerId)
        {
            // A name from the network: no line breaks or escape sequences on the screen.
            // A blank name (from an older peer or replay) is the player's default name; a default
            // name is kept as it came and shown in the current language.
            std::wstring keptName = toWideString(name);
            keptName = isBlankName(keptName) ? defaultPlayerName(playerId) : replaceControlCharacters(keptName);
            // The name is kept for every id, including ids with no turn indicator, because the
            // result text looks winners up here.
            playerNames[playerId] = keptName;
            const std::wstring wideName = showPlayerName(keptName, localizer);
            if (playerId != 1 && playerId != 2)
                return;
            // The name label is looked up inside the player's turn indicator, so a missing
            // indicator or label only skips the on-screen name.
            irr::gui::IGUIElement* label = findGuiElement(turnIndicators[playerId - 1], elements::DropName,
                                                          gui::toEngineType(gui::ECGET_STATIC_TEXT));
            if (label == nullptr)
            {
                logMessage((L"CCommandGameScene: turn indicator " + std::to_wstring(playerId) + L" has no \"DropName\"")
                               .c_str(),
                           irr::ELL_WARNING);
                return;
            }
            label->setText(wideName.c_str());
            CIdleFrames::getInstance().requestFrame();
            logInfo(L"CCommandGameScene: turn indicator " + std::to_wstring(playerId) + L" shows " + wideName);
        }

        void CCommandGameScene::onWinStreak(const irr::core::vector2di& coin1, const irr::core::vector2di& coin2,
                                            const irr::core::vector2di& coin3, const irr::core::vector2di& coin4)
        {
            CIdleFrames::getInstance().keepAwake();
            // Cells are (column, row) counted from the bottom, the same pairs onCoinDropped
            // records in coins, so showResult can match them. The logic sends the streak before
            // the result, so the streak is known by then.
            winStreak[0] = coin1;
            winStreak[1] = coin2;
            winStreak[2] = coin3;
            winStreak[3] = coin4;
            winStreakKnown = true;
        }

        void CCommandGameScene::onCoinDropped(irr::s8 player, irr::u8 column)
        {
            CIdleFrames::getInstance().keepAwake();
            logInfo(L"CCommandGameScene: player " + std::to_wstring(player) + L" dropped a coin in column " +
                    std::to_wstring(column));
            // A column out of range, or one without a node, is ignored.
            if (column >= BoardColumns || columnNodes[column] == nullptr)
                return;
            if (columnHeights[column] >= BoardRows)
            {
                // Only a damaged replay can say so: the referee never accepts such a drop.
                logMessage(
                    (L"CCommandGameScene: column " + std::to_wstring(column) + L" is full, coin ignored").c_str(),
                    irr::ELL_WARNING);
                return;
            }
            // Player 1 takes the first template; any other player value takes the second.
            irr::scene::ISceneNode* coinTemplate = coinTemplates[player == 1 ? 0 : 1];
            if (coinTemplate == nullptr)
                return;

            irr::scene::ISceneNode* columnNode = columnNodes[column];
            irr::scene::ISceneNode* coin = coinTemplate->clone();
            if (coin == nullptr)
                return;
            // The clone starts at the column node's position and falls straight down from there.
            coin->setPosition(columnNode->getPosition());
            coin->setVisible(true);
            if (renderer != nullptr)
                renderer->addNode(coin);

            // A coin still falling when the next drop arrives is set at its landing height and
            // noted as landed, without landCoin's sounds or turn indicator. The new coin then
            // takes over the fall.
            if (falling && fallingCoin != nullptr)
            {
                irr::core::vector3df position = fallingCoin->getPosition();
                position.Y = targetY;
                fallingCoin->setPosition(position);
                noteFallingCoinLanded();
            }

            // The fall restarts from rest, with speed 0 and the clock read now, so the first step
            // measures its time from this call.
            falling = true;
            currentY = columnNode->getPosition().Y;
            speed = 0.0f;
            lastTime = timer != nullptr ? timer->getTime() : 0;
            fallingCoin = coin;
            // Example: column 2 holding 3 coins gives row 3 and target 0.68. The coin is recorded
            // as (2, 3) and the column height is raised to 4.
            targetY = getLandingHeight(columnHeights[column]);

            coins.push_back(std::make_pair(irr::core::vector2di(column, columnHeights[column]), coin));
            ++columnHeights[column];

            // The column loses its hover colour and any pending click. With falling set,
            // updateColumns hides every column, and both turn indicators stay hidden until the
            // coin lands.
            setColumnTexture(column, TextureGray);
            clickedColumn = NoColumn;
            updateColumns();
            gui::setElementVisible(turnIndicators[0], false);
            gui::setElementVisible(turnIndicators[1], false);
        }

        void CCommandGameScene::noteFallingCoinLanded()
        {
            // Finds the falling coin's cell by its node pointer to name it in the note.
            for (const auto& entry : coins)
                if (entry.second == fallingCoin)
                    drawnNotes.push_back(L"CCommandGameScene: coin landed in column " + std::to_wstring(entry.first.X) +
                                         L", row " + std::to_wstring(entry.first.Y) + L" (drawn)");
        }

        void CCommandGameScene::landCoin()
        {
            noteFallingCoinLanded();
            currentY = targetY;
            // falling is cleared before updateColumns so that the columns can show again.
            falling = false;
            updateColumns();
            // A result that arrived during the fall is shown only now, after the last coin is
            // down.
            if (gameOver)
                showResult();
            // Only the active player's indicator shows, and none once the game is over.
            for (int n = 1; n <= 2; ++n)
                gui::setElementVisible(turnIndicators[n - 1], n == activePlayer && !gameOver);
            if (soundFalling != nullptr)
                soundFalling->stop();
            if (soundHit != nullptr)
                soundHit->play();
        }

        void CCommandGameScene::showResult()
        {
            {
                gui::setElementVisible(resultPanel, true);
                // At a win every coin outside the winning line fades; at a draw none does.
                irr::u32 faded = 0;
                // Coins fade only at a win whose streak has arrived. Example: 11 coins with 4 in
                // the line fade 7.
                if (result != 0 && winStreakKnown)
                {
                    for (auto& entry : coins)
                    {
                        bool inStreak = false;
                        for (const irr::core::vector2di& cell : winStreak)
                            inStreak = inStreak || cell == entry.first;
                        if (inStreak || entry.second == nullptr || entry.second->getMaterialCount() == 0)
                            continue;
                        // The additive transparent material makes the losing coin see-through; the
                        // renderer is told so that it picks up the material change.
                        entry.second->getMaterial(0).MaterialType = irr::video::EMT_TRANSPARENT_ADD_COLOR;
                        if (renderer != nullptr)
                            renderer->updateNodeMaterials(entry.second);
                        ++faded;
                    }
                }
                // The note waits for the next drawn frame, which holds the faded coins and the
                // panel.
                drawnNotes.push_back(L"CCommandGameScene: result drawn, " + std::to_wstring(faded) +
                                     L" losing coins faded");
                if (soundGameOver != nullptr)
                    soundGameOver->play();
            }
        }

        void CCommandGameScene::showPeerLeft()
        {
            CIdleFrames::getInstance().keepAwake();
            // Once the game is over, whether by a result or an earlier leave, the panel text is
            // left alone.
            if (gameOver || peerLeft)
                return;
            peerLeft = true;
            // gameOver is set before updateColumns so that every column hides. No coin fades,
            // since no line was won.
            gameOver = true;
            std::wstring text = L"The other player has left the game";
            if (localizer != nullptr)
                text = localizer->translate(text, true);
            if (resultLabel != nullptr)
                resultLabel->setText(text.c_str());
            logInfo(L"CCommandGameScene: result shown: " + text);
            updateColumns();
            gui::setElementVisible(resultPanel, true);
            gui::setElementVisible(turnIndicators[0], false);
            gui::setElementVisible(turnIndicators[1], false);
            // Uses the same note as a result without fading, logged once the panel is drawn.
            drawnNotes.push_back(L"CCommandGameScene: result drawn, 0 losing coins faded");
        }

        void CCommandGameScene::logDrawnNotes()
        {
            // Each note is logged once, since the list is emptied afterwards.
            for (const std::wstring& note : drawnNotes)
                logInfo(note);
            drawnNotes.clear();
        }

        void CCommandGameScene::step()
        {
            if (falling && timer != nullptr)
            {
                // A falling coin is drawn in every frame.
                CIdleFrames::getInstance().keepAwake();
                const irr::u32 now = timer->getTime();
                // The unsigned difference is cast to signed, so a clock that went back gives a
                // negative dt and is skipped, like a dt of 0.
                const irr::s32 dt = static_cast<irr::s32>(now - lastTime);
                if (dt > 0)
                {
                    // Speed grows in proportion to the elapsed time, and the coin moves by the new
                    // speed. Example: a first step of 16 gives speed 0.0008 and a fall of 0.0128.
                    speed += 0.00005f * dt;
                    currentY -= speed * dt;
                    // The coin lands on the first step that carries it past its target; until then
                    // the falling sound grows louder with speed.
                    if (targetY > currentY)
                        landCoin();
                    else if (soundFalling != nullptr)
                        soundFalling->setVolume(15.0f * speed);
                    // Also runs after landCoin, which has set currentY to targetY, so a landed
                    // coin sits exactly at its landing height.
                    if (fallingCoin != nullptr)
                    {
                        irr::core::vector3df position = fallingCoin->getPosition();
                        position.Y = currentY;
                        fallingCoin->setPosition(position);
                    }
                }
                lastTime = now;
            }

            if (driver == nullptr)
            {
                // Nothing is drawn: what would be shown is there as soon as it is said.
                logDrawnNotes();
                return;
            }
            // CIdleFrames decides whether this frame is drawn; an undrawn frame keeps its notes
            // for the next drawn one.
            if (!CIdleFrames::getInstance().drawThisFrame())
                return;
            // Clears colour and depth to opaque black, renders shadow maps before the scene, then
            // draws the GUI on top.
            driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
            if (renderer != nullptr)
            {
                renderer->renderShadowMaps();
                renderer->renderScene();
            }
            if (gui != nullptr)
                gui->drawAll();
            driver->endScene();
            // Notes are logged only after endScene, when the frame that shows them is complete.
            logDrawnNotes();
            CIdleFrames::getInstance().countDrawn();
        }

        void CCommandGameScene::onColumnHovered(irr::u8 player, irr::u8 column)
        {
            CIdleFrames::getInstance().keepAwake();
            logInfo(L"CCommandGameScene: player " + std::to_wstring(player) + L" hovered column " +
                    std::to_wstring(column));
            // NoColumn turns every column gray and plays the press sound; hoveredColumn keeps its
            // last value.
            if (column == NoColumn)
            {
                for (irr::u8 c = 0; c < BoardColumns; ++c)
                    setColumnTexture(c, TextureGray);
                restart(soundPress.get());
                return;
            }
            if (column >= BoardColumns)
                return;
            hoveredColumn = column;
            // Example for player 2: hovering column 4 after a click on 4 keeps 4 green and makes
            // all others gray, while hovering 3 instead makes 3 red.
            for (irr::u8 c = 0; c < BoardColumns; ++c)
            {
                if (c != hoveredColumn)
                    setColumnTexture(c, TextureGray);
                else if (c == clickedColumn)
                    setColumnTexture(c, TextureGreen);
                else
                    setColumnTexture(c, player == 1 ? TextureYellow : TextureRed);
            }
            restart(soundHover.get());
            // The falling sound starts here at volume 0; step raises the volume with speed while a
            // coin falls, and landCoin stops it.
            if (soundFalling != nullptr)
            {
                soundFalling->setVolume(0.0f);
                soundFalling->play();
            }
        }

        void CCommandGameScene::onColumnClicked(irr::u8 player, irr::u8 column)
        {
            CIdleFrames::getInstance().keepAwake();
            logInfo(L"CCommandGameScene: player " + std::to_wstring(player) + L" clicked column " +
                    std::to_wstring(column));
            // Only the column under the last hover is taken. Its green colour and clickedColumn
            // last until the next drop clears them.
            if (column >= BoardColumns || column != hoveredColumn || columnNodes[column] == nullptr)
                return;
            setColumnTexture(column, TextureGreen);
            clickedColumn = column;
        }

        void CCommandGameScene::onGameFinished(irr::s8 finalResult)
        {
            CIdleFrames::getInstance().keepAwake();
            logInfo(L"CCommandGameScene: Game has finished with result " + std::to_wstring(finalResult));
            // The notice that the other side has left stays.
            if (peerLeft)
                return;
            gameOver = true;
            // result keeps the winner id, or 0 for a draw, for showResult's fading.
            result = finalResult;
            updateColumns();
            if (resultPanel != nullptr && resultLabel != nullptr)
            {
                std::wstring text = L"The game ends in a draw";
                if (localizer != nullptr)
                    text = localizer->translate(text, true);
                if (finalResult != 0)
                {
                    std::wstring pattern = L"%s wins the game";
                    if (localizer != nullptr)
                        pattern = localizer->translate(pattern, true);
                    // Example: a result of 2 with the name Blue stored for id 2 gives "Blue wins
                    // the game", or the translated pattern with Blue put in.
                    auto name = playerNames.find(static_cast<irr::u8>(finalResult));
                    // A winner whose name never arrived is named by the player number.
                    const std::wstring winner = name != playerNames.end() ? showPlayerName(name->second, localizer)
                                                                          : L"Player " + std::to_wstring(finalResult);
                    text = replaceFirst(pattern, L"%s", winner);
                }
                resultLabel->setText(text.c_str());
                logInfo(L"CCommandGameScene: result shown: " + text);
            }
            // At a draw the game-over sound is released, so showResult plays nothing.
            if (finalResult == 0)
                soundGameOver.reset();
            // Normally the last coin is still falling and the panel shows when it lands; a
            // result that comes after the coin is down (or with no coin) shows at once.
            if (!falling)
            {
                showResult();
                gui::setElementVisible(turnIndicators[0], false);
                gui::setElementVisible(turnIndicators[1], false);
            }
        }

        bool CCommandGameScene::OnEvent(const irr::SEvent& event)
        {
            // Any button click, whatever the button, ends the scene; every other event is passed
            // on by returning false.
            if (event.EventType != irr::EET_GUI_EVENT || event.GUIEvent.EventType != irr::gui::EGET_BUTTON_CLICKED)
                return false;
            // Each coin clone leaves the renderer, is hidden, and is queued so that the scene
            // manager deletes it later rather than here.
            for (auto& entry : coins)
            {
                irr::scene::ISceneNode* coin = entry.second;
                if (renderer != nullptr)
                    renderer->removeNode(coin);
                coin->setVisible(false);
                if (sceneManager != nullptr)
                    sceneManager->addToDeletionQueue(coin);
            }
            coins.clear();
            fallingCoin = nullptr;
            falling = false;
            // Column nodes are made visible again and then forgotten, so this scene touches them
            // no more.
            for (irr::scene::ISceneNode*& node : columnNodes)
            {
                if (node != nullptr)
                    node->setVisible(true);
                node = nullptr;
            }
            if (stack != nullptr)
            {
                // The stack is emptied before the restore is requested.
                stack->clear();
                stack->requestRestore(nullptr, nullptr);
            }
            return true;
        }
    }
}
