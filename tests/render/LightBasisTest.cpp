// The sun's light basis: three axes of unit length at right angles, forward along the light.
#include "render/lightBasis.h"
#include <gtest/gtest.h>
#include <cmath>

using irr::core::vector3df;
using vostrel::shaders::lightBasis;

TEST(LightBasis, IsOrthonormalForwardAlongTheLightAndRightHorizontal)
{
    struct SCase
    {
        const char* name;
        vector3df direction;
        // The world axis that "up" leans towards and "right" lies across.
        vector3df worldUp;
    };
    const SCase cases[] = {
        {"game_light", vector3df(0.05f, 0.5f, 0.3f), vector3df(0, 1, 0)},
        {"default_light", vector3df(0.5f, 0.8f, 0.3f), vector3df(0, 1, 0)},
        {"low_sun", vector3df(-3.0f, 0.2f, 1.0f), vector3df(0, 1, 0)},
        {"horizontal", vector3df(1.0f, 0.0f, 0.0f), vector3df(0, 1, 0)},
        {"from_below", vector3df(0.2f, -0.7f, -0.4f), vector3df(0, 1, 0)},
        {"steep_still_y_up", vector3df(0.15f, 1.0f, 0.0f), vector3df(0, 1, 0)},
        {"nearly_vertical", vector3df(0.01f, 1.0f, 0.02f), vector3df(0, 0, 1)},
        {"vertical", vector3df(0.0f, 1.0f, 0.0f), vector3df(0, 0, 1)},
        {"vertical_from_below", vector3df(0.0f, -1.0f, 0.0f), vector3df(0, 0, 1)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const vector3df light = vector3df(c.direction).normalize();
        vector3df up, right, forward;
        lightBasis(light, up, right, forward);
        EXPECT_NEAR(up.getLength(), 1.0f, 1e-5f);
        EXPECT_NEAR(right.getLength(), 1.0f, 1e-5f);
        EXPECT_NEAR(forward.getLength(), 1.0f, 1e-5f);
        EXPECT_NEAR(up.dotProduct(right), 0.0f, 1e-5f);
        EXPECT_NEAR(up.dotProduct(forward), 0.0f, 1e-5f);
        EXPECT_NEAR(right.dotProduct(forward), 0.0f, 1e-5f);
        // Forward looks from the sun along the light, and right x up = forward.
        EXPECT_NEAR(forward.dotProduct(light), -1.0f, 1e-5f);
        EXPECT_NEAR(right.crossProduct(up).dotProduct(forward), 1.0f, 1e-5f);
        EXPECT_NEAR(right.dotProduct(c.worldUp), 0.0f, 1e-5f);
        EXPECT_GT(up.dotProduct(c.worldUp), 0.0f);
    }
}
