#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>
#include <irrTypes.h>
#include <vector2d.h>
#include "helpers/CHeld.h"
#include "game/IGameScene.h"
#include "game/SGameBoard.h"

namespace irr
{
    class ITimer;
    namespace scene
    {
        class ISceneManager;
        class ISceneNode;
    }
    namespace gui
    {
        class IGUIEnvironment;
        class IGUIElement;
    }
    namespace video
    {
        class IVideoDriver;
    }
}

namespace vostrel
{
    namespace render
    {
        class ISceneRenderer;
    }
    namespace audio
    {
        class IAudioInterface;
        class ISound2d;
    }
    namespace l10n
    {
        class IL10n;
    }

    namespace command
    {
        class ICommandStack;

        // The view of one game or replay: lets a copy of a coin fall into place for every dropped
        // coin, colours the column nodes as the players point at and press them, shows the turn
        // and the result, plays the game's sounds and draws every frame. Any GUI button click
        // ends the game: the stack is cleared and the stashed menu comes back.
        class CCommandGameScene : public IGameScene
        {
        public:
            CCommandGameScene(irr::scene::ISceneManager* newSceneManager, irr::gui::IGUIEnvironment* newGui,
                              irr::video::IVideoDriver* newDriver, render::ISceneRenderer* newRenderer,
                              irr::ITimer* newTimer, ICommandStack* newStack, audio::IAudioInterface* audio,
                              l10n::IL10n* newLocalizer);
            ~CCommandGameScene() override;

            void onActivePlayer(irr::s8 player) override;
            void onCoinDropped(irr::s8 player, irr::u8 column) override;
            void onGameFinished(irr::s8 result) override;
            void onColumnHovered(irr::u8 player, irr::u8 column) override;
            void onColumnClicked(irr::u8 player, irr::u8 column) override;
            void onPlayerRegistered(const std::string& uuid, const std::string& name, irr::u8 playerId) override;
            void onWinStreak(const irr::core::vector2di& coin1, const irr::core::vector2di& coin2,
                             const irr::core::vector2di& coin3, const irr::core::vector2di& coin4) override;

            bool OnEvent(const irr::SEvent& event) override;
            void step() override;
            bool wantsEvents() override { return true; }

            // Every column node is visible iff the game is not over, no coin falls and the
            // column is not full.
            void updateColumns();

            // State, for the tests and the tools.
            const std::vector<std::pair<irr::core::vector2di, irr::scene::ISceneNode*>>& getCoins() const
            {
                return coins;
            }
            irr::u8 getColumnHeight(irr::u8 column) const { return column < BoardColumns ? columnHeights[column] : 0; }
            bool isCoinFalling() const { return falling; }
            bool isGameOver() const { return gameOver; }
            // The other machine of a network game has gone: the game ends, and the result
            // panel says so (its leave button is the way on). Nothing once the game is over.
            void showPeerLeft();
            bool hasPeerLeft() const { return peerLeft; }
            irr::s8 getActivePlayer() const { return activePlayer; }
            irr::u8 getHoveredColumn() const { return hoveredColumn; }
            irr::u8 getClickedColumn() const { return clickedColumn; }
            irr::scene::ISceneNode* getColumnNode(irr::u8 column) const
            {
                return column < BoardColumns ? columnNodes[column] : nullptr;
            }
            irr::scene::ISceneNode* getFallingCoin() const { return falling ? fallingCoin : nullptr; }

            // The landing height of a coin in the given row (rows of 5 and above land on row 5).
            static irr::f32 getLandingHeight(irr::u8 row);
            // Loads the textures the columns change to during a game (hover, win, draw), so that
            // a frame of the game loads none; the program does it with the scene. Null is ignored.
            static void loadColumnTextures(irr::video::IVideoDriver* driver);

        private:
            void setColumnTexture(irr::u8 column, const char* texture);
            void landCoin();
            // Notes that the falling coin is down, for the next drawn frame to say.
            void noteFallingCoinLanded();
            // Shows the result panel; at a win every coin outside the winning line fades.
            void showResult();
            // Logs the notes of what the frame just drawn shows for the first time.
            void logDrawnNotes();
            static void restart(audio::ISound2d* sound);

            irr::scene::ISceneManager* sceneManager;
            irr::gui::IGUIEnvironment* gui;
            irr::video::IVideoDriver* driver;
            irr::ITimer* timer;
            irr::gui::IGUIElement* resultPanel;
            irr::gui::IGUIElement* resultLabel;
            render::ISceneRenderer* renderer;
            irr::scene::ISceneNode* columnNodes[BoardColumns];
            irr::scene::ISceneNode* coinTemplates[2];
            std::vector<std::pair<irr::core::vector2di, irr::scene::ISceneNode*>> coins;
            irr::u8 columnHeights[BoardColumns];
            irr::s8 activePlayer;
            irr::u8 hoveredColumn;
            irr::u8 clickedColumn;
            bool gameOver;
            irr::gui::IGUIElement* turnIndicators[2];
            irr::core::vector2di winStreak[4];
            bool winStreakKnown;
            irr::s8 result;
            bool peerLeft;
            ICommandStack* stack;
            l10n::IL10n* localizer;
            bool falling;
            irr::scene::ISceneNode* fallingCoin;
            irr::f32 currentY;
            irr::f32 targetY;
            irr::f32 speed;
            irr::u32 lastTime;
            CHeld<audio::ISound2d> soundHover;
            CHeld<audio::ISound2d> soundPress;
            CHeld<audio::ISound2d> soundFalling;
            CHeld<audio::ISound2d> soundHit;
            CHeld<audio::ISound2d> soundGameOver;
            CHeld<audio::ISound2d> soundStart;
            std::map<irr::u8, std::wstring> playerNames;
            // What the next drawn frame shows for the first time (a landed coin, the result): said
            // in the log once that frame is drawn, so that a watcher of the screen knows when the
            // picture holds it.
            std::vector<std::wstring> drawnNotes;
        };
    }
}
