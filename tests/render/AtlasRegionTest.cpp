// The atlas area a caster's box covers: inside its cascade's tile, holding the box's picture.
#include "render/atlasRegion.h"
#include "render/buildLightMatrices.h"
#include "render/lightBasis.h"
#include "render/tileRect.h"
#include <gtest/gtest.h>
#include <cmath>

using irr::f32;
using irr::s32;
using irr::core::aabbox3df;
using irr::core::matrix4;
using irr::core::rect;
using irr::core::vector3df;
using vostrel::shaders::atlasRegion;

// Each of the three cascades is tried with four cube-shaped boxes placed along the light's right
// axis. The region that atlasRegion reports must lie inside that cascade's tile, and every box
// corner that projects into the tile must land inside the region.
TEST(AtlasRegion, LiesInTheCascadesTileAndHoldsTheBoxesPicture)
{
    const s32 size = 2048;
    const vector3df light = vector3df(0.05f, 0.5f, 0.3f).normalize();
    const f32 extents[3] = {75.0f, 100.0f, 500.0f};
    const vector3df centre(0, -1, -15);
    matrix4 m[3];
    aabbox3df boxes[3];
    vostrel::shaders::buildLightMatrices(light, extents, size, centre, 1000.0f, m, boxes);
    vector3df up, right, forward;
    vostrel::shaders::lightBasis(light, up, right, forward);
    // Half the width of each cascade's light box. For cascades 0 and 1 this is half the extent (75
    // / 2 = 37.5). For cascade 2 it is half of 3.5 times the far value 1000 (3500 / 2 = 1750),
    // because 3500 exceeds the 500 extent.
    const f32 halfWidths[3] = {37.5f, 50.0f, 1750.0f};

    struct SCase
    {
        const char* name;
        // Centre offset along the light's right axis, in half widths of the cascade's box.
        f32 across;
        // Half the edge length of the cube, in world units.
        f32 halfSize;
        // The value atlasRegion is expected to return for this box.
        bool covers;
        // The box holds the whole light volume: the region is the whole tile.
        bool wholeTile;
    };
    // In cascade 0, over_the_right_edge centres the cube at 37.5 along right with a half size of
    // 5, so part of it falls outside the light box. In cascade 2, far_outside sits 1000 × 1750
    // units away.
    const SCase cases[] = {
        {"coin_in_the_middle", 0.0f, 0.6f, true, false},
        {"over_the_right_edge", 1.0f, 5.0f, true, false},
        {"larger_than_the_light_box", 0.0f, 1e5f, true, true},
        {"far_outside", 1000.0f, 1.0f, false, false},
    };
    for (int k = 0; k < 3; ++k)
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "cascade " << k << ", " << c.name);
            const vector3df at = centre + right * (c.across * halfWidths[k]);
            const aabbox3df box(at - vector3df(c.halfSize), at + vector3df(c.halfSize));
            rect<s32> region;
            // ASSERT ends the whole test on a wrong result, and the scoped trace names the cascade
            // and case.
            ASSERT_EQ(atlasRegion(box, boxes[k], m[k], k, size, region), c.covers);
            if (!c.covers)
                continue;
            // The tile in OpenGL coordinates (rows from the bottom).
            const rect<s32> tile = vostrel::shaders::tileRect(k, size);
            // Rows are flipped with y' = size - y, and the corners are swapped so the upper-left
            // keeps the smaller values. For example, rows 0 to 1024 of a 2048 atlas become 1024 to
            // 2048.
            const rect<s32> glTile(tile.UpperLeftCorner.X, size - tile.LowerRightCorner.Y, tile.LowerRightCorner.X,
                                   size - tile.UpperLeftCorner.Y);
            EXPECT_TRUE(region.isValid());
            EXPECT_GT(region.getArea(), 0);
            EXPECT_GE(region.UpperLeftCorner.X, glTile.UpperLeftCorner.X);
            EXPECT_GE(region.UpperLeftCorner.Y, glTile.UpperLeftCorner.Y);
            EXPECT_LE(region.LowerRightCorner.X, glTile.LowerRightCorner.X);
            EXPECT_LE(region.LowerRightCorner.Y, glTile.LowerRightCorner.Y);
            // A cube of half size 1e5 encloses the whole light volume, so the region must equal
            // the tile exactly.
            if (c.wholeTile)
            {
                EXPECT_EQ(region, glTile);
            }
            // Every corner of the box that the tile shows falls into the region.
            vector3df corners[8];
            box.getEdges(corners);
            for (const vector3df& corner : corners)
            {
                f32 clip[4];
                m[k].transformVect(clip, corner);
                // A corner outside the unit clip square is not shown in this cascade's tile and is
                // skipped; depth is not checked.
                if (std::fabs(clip[0]) > 1.0f || std::fabs(clip[1]) > 1.0f)
                    continue;
                // Clip -1 to 1 is mapped across the tile's width. Clip 0 on a tile 1024 wide
                // starting at 0 gives pixel 512.
                const f32 x = glTile.UpperLeftCorner.X + (clip[0] + 1.0f) * 0.5f * glTile.getWidth();
                const f32 y = glTile.UpperLeftCorner.Y + (clip[1] + 1.0f) * 0.5f * glTile.getHeight();
                EXPECT_GE(x, region.UpperLeftCorner.X);
                EXPECT_LE(x, region.LowerRightCorner.X);
                EXPECT_GE(y, region.UpperLeftCorner.Y);
                EXPECT_LE(y, region.LowerRightCorner.Y);
            }
        }
}
