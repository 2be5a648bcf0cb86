// The cascades' tiles of a shadow atlas: inside the atlas, never overlapping, covering it.
#include "render/tileRect.h"
#include <gtest/gtest.h>
#include <algorithm>

using irr::s32;
using irr::core::rect;
using vostrel::shaders::tileRect;

namespace
{
    s32 overlapArea(const rect<s32>& a, const rect<s32>& b)
    {
        const s32 width =
            std::min(a.LowerRightCorner.X, b.LowerRightCorner.X) - std::max(a.UpperLeftCorner.X, b.UpperLeftCorner.X);
        const s32 height =
            std::min(a.LowerRightCorner.Y, b.LowerRightCorner.Y) - std::max(a.UpperLeftCorner.Y, b.UpperLeftCorner.Y);
        return width > 0 && height > 0 ? width * height : 0;
    }
}

TEST(TileRect, TilesLieInsideTheAtlasNeverOverlapAndCoverIt)
{
    for (const s32 size : {2, 3, 64, 1000, 2047, 2048, 4096})
    {
        SCOPED_TRACE(size);
        rect<s32> tiles[3];
        s32 area = 0;
        for (int k = 0; k < 3; ++k)
        {
            tiles[k] = tileRect(k, size);
            EXPECT_TRUE(tiles[k].isValid()) << k;
            EXPECT_GE(tiles[k].UpperLeftCorner.X, 0) << k;
            EXPECT_GE(tiles[k].UpperLeftCorner.Y, 0) << k;
            EXPECT_LE(tiles[k].LowerRightCorner.X, size) << k;
            EXPECT_LE(tiles[k].LowerRightCorner.Y, size) << k;
            area += tiles[k].getArea();
        }
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b)
                EXPECT_EQ(overlapArea(tiles[a], tiles[b]), 0) << a << " and " << b;
        EXPECT_EQ(area, size * size);
        // Cascade 0 (a box half as high as wide) has the upper half, twice the texels across of
        // the quarters below it.
        EXPECT_EQ(tiles[0].getWidth(), size);
        EXPECT_EQ(tiles[0].getHeight(), size / 2);
        EXPECT_EQ(tiles[1].getWidth(), size / 2);
    }
}
