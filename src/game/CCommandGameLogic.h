#pragma once
#include <map>
#include <string>
#include "game/IGameLogic.h"
#include "game/SGameBoard.h"

namespace vostrel
{
    namespace command
    {
        // The referee: owns the only authoritative board, registers the two players, keeps the
        // turn, accepts or ignores moves, finds four in a line and the full board, and reports
        // every decision upwards. The bottom command of a game; it has no timer and no events.
        class CCommandGameLogic : public IGameLogic
        {
        public:
            CCommandGameLogic();

            void onRegisterPlayer(const std::string& uuid, const std::string& name) override;
            void onPlayerReady(irr::u8 player) override;
            void onCoinDrop(irr::u8 player, irr::s8 column) override;
            void onStartGame() override;
            void onHoverColumn(irr::u8 player, irr::u8 column) override;
            void onClickColumn(irr::u8 player, irr::u8 column) override;

            // Sends the result for a checkBoard value: 1 or 2 the winner, 3 a draw (0); others nothing.
            virtual void finishGame(int checkResult);

            // 0 the game goes on, 1 or 2 that player has four in a line (the line is sent up as
            // the win streak), 3 the board is full without a line.
            int checkBoard();

            const SGameBoard& getBoard() const { return board; }
            const std::map<std::string, irr::u8>& getPlayers() const { return players; }

        protected:
            SGameBoard board;
            std::map<std::string, irr::u8> players;
            // The game has ended (a line of four or a full board).
            bool finished = false;
        };
    }
}
