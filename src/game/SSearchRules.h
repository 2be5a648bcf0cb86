#pragma once
#include <array>
#include <irrTypes.h>
#include "game/SGameBoard.h"

namespace vostrel
{
    namespace command
    {
        // The rules of the computer player's column search, shared by the plain search
        // (CPlainSearch) and the fast one (CBitboardSearch): the scores, the column order, the 69
        // windows of four and what a window and a centre coin are worth. Values are always from
        // the searching player's own point of view.
        struct SSearchRules
        {
            // A line of four of the own player found with `depth` plies left scores
            // depth + WinScore, one of the opponent -depth - WinScore: an earlier win scores
            // higher, an earlier loss lower.
            static constexpr int WinScore = 1000000;
            // Start of every best value; beyond any score.
            static constexpr int InfiniteScore = 10000000;

            // The computer player's levels: level 1 searches MediumDepth plies, level 2 and
            // above HardDepth. Level 0 plays a random column with RandomChance percent, else
            // takes a winning column with WinChance percent each, else blocks an opponent's
            // winning column with BlockChance percent each, else searches one ply.
            static constexpr int MediumDepth = 4;
            static constexpr int HardDepth = 7;
            static constexpr int RandomChance = 45;
            static constexpr int WinChance = 60;
            static constexpr int BlockChance = 40;

            // Column order of every search loop; ties keep the earlier column, so the centre is
            // preferred.
            static constexpr std::array<irr::u8, BoardColumns> ColumnOrder = {{3, 2, 4, 1, 5, 0, 6}};

            // A window of four cells in a line, as board cell indices (row * 7 + column).
            struct SWindow
            {
                irr::u8 cells[4];
            };
            static constexpr int WindowCount = 69;

            // The 69 windows (windows()): horizontal (first rows 0-5, first columns 0-3), vertical (first rows
            // 0-2, columns 0-6), rising (row + k, column + k; first rows 0-2, first columns 0-3)
            // and falling (row - k, column + k; first rows 3-5, first columns 0-3), in this order.
            static constexpr std::array<SWindow, WindowCount> makeWindows()
            {
                std::array<SWindow, WindowCount> windows{};
                int w = 0;
                auto add = [&windows, &w](int row, int column, int rowStep, int columnStep) {
                    for (int k = 0; k < 4; ++k)
                        windows[w].cells[k] =
                            static_cast<irr::u8>((row + k * rowStep) * BoardColumns + column + k * columnStep);
                    ++w;
                };
                for (int r = 0; r < 6; ++r)
                    for (int c = 0; c < 4; ++c)
                        add(r, c, 0, 1);
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 7; ++c)
                        add(r, c, 1, 0);
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 4; ++c)
                        add(r, c, 1, 1);
                for (int r = 3; r < 6; ++r)
                    for (int c = 0; c < 4; ++c)
                        add(r, c, -1, 1);
                return windows;
            }
            static const std::array<SWindow, WindowCount>& windows()
            {
                static constexpr std::array<SWindow, WindowCount> table = makeWindows();
                return table;
            }

            // Score of a window holding `own` own coins, `opponent` coins of the opponent and
            // `empty` empty cells. The opponent's open three weighs more than the own one.
            static constexpr int windowScore(int own, int opponent, int empty)
            {
                if (own == 4)
                    return 100000;
                if (opponent == 4)
                    return -100000;
                if (opponent == 0)
                {
                    if (own == 3 && empty == 1)
                        return 100;
                    if (own == 2 && empty == 2)
                        return 10;
                    if (own == 1 && empty == 3)
                        return 1;
                }
                if (own == 0)
                {
                    if (opponent == 3 && empty == 1)
                        return -120;
                    if (opponent == 2 && empty == 2)
                        return -10;
                    if (opponent == 1 && empty == 3)
                        return -1;
                }
                return 0;
            }

            // What a coin in the column is worth (+ for the own player, - for the opponent):
            // 6 in column 3, 2 in columns 2 and 4, nothing elsewhere.
            static constexpr int centreWeight(int column)
            {
                return column == 3 ? 6 : column == 2 || column == 4 ? 2 : 0;
            }
        };
    }
}
