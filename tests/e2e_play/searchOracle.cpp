// Checks recorded moves against the computer player's depth-7 search.
//   searchOracle check <column> <column> ...   prints one line per move: "ok" or "expected N"
//                                              and exits 0 only when every move is the search's
//   searchOracle game                          prints the whole game of two searching players
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "game/CPlainSearch.h"

using vostrel::command::CPlainSearch;

int main(int argc, char** argv)
{
    irr::u8 cells[42] = {};
    irr::u8 heights[7] = {};
    if (argc >= 2 && std::strcmp(argv[1], "game") == 0)
    {
        irr::u8 player = 1;
        for (int ply = 0; ply < 42; ++ply)
        {
            const irr::u8 c = CPlainSearch::searchColumn(cells, heights, player, 7);
            if (c > 6)
                break;
            cells[heights[c] * 7 + c] = player;
            ++heights[c];
            std::printf("%d ", c);
            if (CPlainSearch::hasFourInLine(cells, player))
                break;
            player = player == 1 ? 2 : 1;
        }
        std::printf("\n");
        return 0;
    }
    if (argc < 2 || std::strcmp(argv[1], "check") != 0)
    {
        std::fprintf(stderr, "usage: searchOracle check <columns...> | searchOracle game\n");
        return 2;
    }
    bool allOk = true;
    irr::u8 player = 1;
    for (int i = 2; i < argc; ++i)
    {
        const int column = std::atoi(argv[i]);
        const irr::u8 expected = CPlainSearch::searchColumn(cells, heights, player, 7);
        if (column < 0 || column > 6 || heights[column] >= 6)
        {
            std::printf("move %d: illegal column %d\n", i - 1, column);
            return 1;
        }
        if (expected == column)
            std::printf("move %d: %d ok\n", i - 1, column);
        else
        {
            std::printf("move %d: %d, expected %d\n", i - 1, column, expected);
            allOk = false;
        }
        cells[heights[column] * 7 + column] = player;
        ++heights[column];
        player = player == 1 ? 2 : 1;
    }
    return allOk ? 0 : 1;
}
