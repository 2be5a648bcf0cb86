// The sky colour model and the star field: pure numbers, no engine device.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "scene/CVostrelSkyBox.h"

using vostrel::scene::CVostrelSkyBox;
using vostrel::scene::SSkyStar;
using irr::core::vector3df;
using irr::video::SColor;

namespace
{
    // The colour the sky box shows in the direction at the time, latitude and cloudiness, worked
    // out as renderFace does it for one pixel.
    SColor skyAt(float time, float latitude, float cloudiness, vector3df direction)
    {
        const vector3df sun = CVostrelSkyBox::computeSunDirection(time, latitude);
        const float turbidity = 2.0f + 6.0f * CVostrelSkyBox::clampFloat(cloudiness, 0.0f, 1.0f);
        const float day = CVostrelSkyBox::clampFloat((sun.Y + 0.12f) / 0.18f, 0.0f, 1.0f);
        return CVostrelSkyBox::computeSkyColor(direction.normalize(), sun, -sun, turbidity, cloudiness, day);
    }

    // The direction of pixel (j, i) of a face, as renderFace computes it.
    vector3df pixelDirection(unsigned face, unsigned size, float j, float i)
    {
        const CVostrelSkyBox::SFaceCorners& k = CVostrelSkyBox::faceCorners()[face];
        const float u = (j + 0.5f) / size, v = (i + 0.5f) / size;
        vector3df d = k.p00 * ((1 - u) * (1 - v)) + k.p10 * (u * (1 - v)) + k.p01 * ((1 - u) * v) + k.p11 * (u * v);
        return d.normalize();
    }

    void expectNear(const vector3df& actual, const vector3df& expected, float tolerance)
    {
        EXPECT_NEAR(actual.X, expected.X, tolerance);
        EXPECT_NEAR(actual.Y, expected.Y, tolerance);
        EXPECT_NEAR(actual.Z, expected.Z, tolerance);
    }
}

TEST(SkyModel, SunDirectionFollowsTimeAndLatitude)
{
    const struct
    {
        float time, latitude;
        vector3df sun;
    } rows[] = {
        {12, 45, {0, 0.70711f, -0.70711f}}, // elevation 90 - latitude, towards -z
        {6, 45, {1, 0, 0}}, // rising in +x
        {18, 45, {-1, 0, 0}}, // setting in -x
        {0, 45, {0, -0.70711f, 0.70711f}}, // midnight: below the horizon
        {12, 0, {0, 1, 0}}, // noon on the equator: zenith
        {15, 30, vector3df(-0.70711f, 0.61237f, -0.35355f)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.time << " h, " << row.latitude << " deg");
        expectNear(CVostrelSkyBox::computeSunDirection(row.time, row.latitude), row.sun, 0.0002f);
    }
}

// Golden values from an independent single-precision transcription of the model (clouds off
// unless given); a coefficient typo moves them by far more than the tolerance.
TEST(SkyModel, ColoursAtGivenTimesAndLatitudes)
{
    const vector3df noonSun = CVostrelSkyBox::computeSunDirection(12, 45);
    const vector3df midnightMoon = -CVostrelSkyBox::computeSunDirection(0, 45);
    const struct
    {
        const char* what;
        float time, latitude, cloudiness;
        vector3df direction;
        int r, g, b;
    } rows[] = {
        {"noon zenith", 12, 45, 0, {0, 1, 0}, 166, 195, 232},
        {"noon sun disc", 12, 45, 0, noonSun, 255, 255, 254},
        {"noon below the horizon", 12, 45, 0, {0, -0.5f, 1}, 211, 208, 216},
        {"midnight zenith", 0, 45, 0, {0, 1, 0}, 13, 16, 23},
        {"dusk zenith", 18, 45, 0, {0, 1, 0}, 115, 128, 140},
        {"towards the setting sun", 18, 45, 0, {-1, 0.02f, 0}, 254, 254, 53},
        // The moon disc shows at night (it is added after the day/night blend).
        {"midnight moon disc", 0, 45, 0, midnightMoon, 203, 206, 210},
        {"overcast noon zenith", 12, 45, 1, {0, 1, 0}, 139, 156, 174},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const SColor c = skyAt(row.time, row.latitude, row.cloudiness, row.direction);
        EXPECT_EQ(c.getAlpha(), 255u);
        EXPECT_NEAR(static_cast<int>(c.getRed()), row.r, 2);
        EXPECT_NEAR(static_cast<int>(c.getGreen()), row.g, 2);
        EXPECT_NEAR(static_cast<int>(c.getBlue()), row.b, 2);
    }
}

TEST(SkyModel, BehaviourOfTheAdditions)
{
    // Below the horizon the sky darkens.
    const SColor below = skyAt(12, 45, 0, {0, -0.2858f, 0.9583f});
    const SColor level = skyAt(12, 45, 0, {0, 0.0f, 1.0f});
    EXPECT_LT(below.getBlue() + 20, level.getBlue());
    // Cloudiness 0 draws no clouds: a tiny cloudiness (below the 0.01 threshold) changes nothing
    // but the turbidity, which the caller passes in.
    const vector3df sun = CVostrelSkyBox::computeSunDirection(12, 45);
    for (const vector3df& d : {vector3df(0.3f, 0.8f, 0.1f).normalize(), vector3df(-0.5f, 0.3f, 0.6f).normalize()})
        EXPECT_EQ(CVostrelSkyBox::computeSkyColor(d, sun, -sun, 2.0f, 0.0f, 1.0f).color,
                  CVostrelSkyBox::computeSkyColor(d, sun, -sun, 2.0f, 0.005f, 1.0f).color);
    // Cloudiness 1 draws clouds somewhere on the top face.
    std::vector<SSkyStar> none;
    std::vector<irr::u32> clear, overcast;
    CVostrelSkyBox::renderFace(CVostrelSkyBox::faceCorners()[4], none, 4, 12, 45, 0.0f, 32, clear);
    CVostrelSkyBox::renderFace(CVostrelSkyBox::faceCorners()[4], none, 4, 12, 45, 1.0f, 32, overcast);
    EXPECT_NE(clear, overcast);
}

// Cloudiness beyond 1 (a stored 1.5 is reachable through the setters) is taken as overcast, so
// no channel goes negative or NaN; every direction above the horizon stays lit at noon.
TEST(SkyModel, EveryChannelIsFiniteForCloudinessUpToOneAndAHalf)
{
    const vector3df sun = CVostrelSkyBox::computeSunDirection(12, 45);
    for (float c = 0.0f; c <= 1.5001f; c += 0.125f)
    {
        SCOPED_TRACE(c);
        const float turbidity = 2.0f + 6.0f * CVostrelSkyBox::clampFloat(c, 0.0f, 1.0f);
        for (float x = -1.0f; x <= 1.0f; x += 0.25f)
            for (float z = -1.0f; z <= 1.0f; z += 0.25f)
                for (float y : {0.05f, 0.2f, 0.5f, 0.9f})
                {
                    const vector3df d = vector3df(x, y, z).normalize();
                    const SColor color = CVostrelSkyBox::computeSkyColor(d, sun, -sun, turbidity, c, 1.0f);
                    // Clouds darken but never blacken the daytime sky.
                    EXPECT_GT(color.getRed() + color.getGreen() + color.getBlue(), 60u)
                        << d.X << " " << d.Y << " " << d.Z;
                    if (c > 1.0f)
                    {
                        EXPECT_EQ(color.color,
                                  CVostrelSkyBox::computeSkyColor(d, sun, -sun, turbidity, 1.0f, 1.0f).color);
                    }
                }
    }
}

TEST(SkyModel, NoiseIsTheReferenceImprovedPerlinNoise)
{
    // The reference implementation's well-known sample.
    EXPECT_NEAR(CVostrelSkyBox::perlinNoise(3.14f, 42.0f, 7.0f), 0.13692f, 0.0005f);
    EXPECT_FLOAT_EQ(CVostrelSkyBox::perlinNoise(1.0f, 2.0f, 3.0f), 0.0f);
    EXPECT_FLOAT_EQ(CVostrelSkyBox::perlinFade(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(CVostrelSkyBox::lerp(2.0f, 4.0f, 0.25f), 2.5f);
    float low = 1.0f, high = 0.0f;
    for (int i = 0; i < 2000; ++i)
    {
        const vector3df p(i * 0.37f - 300.0f, i * 0.011f, 5.0f - i * 0.173f);
        const float n = CVostrelSkyBox::perlinNoise(p.X, p.Y, p.Z);
        EXPECT_LE(std::fabs(n), 1.05f);
        const float f = CVostrelSkyBox::fractalNoise(p);
        low = std::min(low, f);
        high = std::max(high, f);
    }
    EXPECT_GE(low, 0.0f);
    EXPECT_LE(high, 0.9375f);
    EXPECT_LT(low, 0.3f);
    EXPECT_GT(high, 0.6f);
}

TEST(SkyModel, StarFieldIsDeterministicFromItsSeed)
{
    irr::u32 state = 0x5eed1234u;
    const irr::u32 states[] = {0x4acd9803u, 0xcbbbdd86u, 0x1152972du, 0xc9418ea8u};
    const float values[] = {0.80310f, 0.73385f, 0.32262f, 0.25608f};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(CVostrelSkyBox::nextRandom(state), values[i], 0.00001f);
        EXPECT_EQ(state, states[i]);
    }

    std::vector<SSkyStar> stars, again;
    CVostrelSkyBox::generateStars(stars);
    CVostrelSkyBox::generateStars(again);
    ASSERT_EQ(stars.size(), 3000u);
    ASSERT_EQ(again.size(), 3000u);
    expectNear(stars[0].direction, {0.2271f, 0.7205f, -0.6552f}, 0.0002f);
    EXPECT_NEAR(stars[0].brightness, 0.3668f, 0.0002f);
    EXPECT_EQ(stars[0].color.toSColor().color, irr::video::SColorf(1, 1, 1, 1).toSColor().color);
    expectNear(stars[1].direction, {0.8073f, 0.5887f, 0.0423f}, 0.0002f);
    EXPECT_NEAR(stars[1].brightness, 0.4912f, 0.0002f);
    EXPECT_FLOAT_EQ(stars[1].color.r, 0.85f);
    EXPECT_FLOAT_EQ(stars[1].color.g, 0.92f);
    int warm = 0;
    for (size_t i = 0; i < stars.size(); ++i)
    {
        EXPECT_EQ(stars[i].direction, again[i].direction);
        EXPECT_EQ(stars[i].brightness, again[i].brightness);
        EXPECT_NEAR(stars[i].direction.getLength(), 1.0f, 0.0001f);
        EXPECT_GE(stars[i].direction.Y, -0.0501f);
        warm += stars[i].color.b < 0.8f ? 1 : 0;
    }
    EXPECT_GT(warm, 450);
    EXPECT_LT(warm, 750);
}

// A star is splatted onto the face and pixel whose direction it has: the star table agrees with
// the corner interpolation of the faces. A star at a pixel centre lights one pixel, one on a
// pixel corner lights four, and channels saturate at 255.
TEST(SkyModel, StarsLandOnThePixelOfTheirDirection)
{
    const unsigned size = 16;
    const struct
    {
        float j, i;
    } spots[] = {{0, 0}, {15, 0}, {0, 15}, {3, 11}, {12, 5}, {7, 8}};
    for (unsigned face = 0; face < 6; ++face)
        for (const auto& spot : spots)
        {
            SCOPED_TRACE(testing::Message() << "face " << face << " pixel " << spot.j << "," << spot.i);
            SSkyStar star;
            star.direction = pixelDirection(face, size, spot.j, spot.i);
            star.brightness = 0.2f;
            star.color = irr::video::SColorf(1, 1, 1, 1);
            for (unsigned other = 0; other < 6; ++other)
            {
                std::vector<irr::u32> pixels(size * size, SColor(255, 0, 0, 0).color);
                CVostrelSkyBox::drawStars({star}, other, 1.0f, size, pixels);
                int lit = 0;
                for (unsigned p = 0; p < pixels.size(); ++p)
                    if (SColor(pixels[p]).getRed() > 0)
                    {
                        ++lit;
                        EXPECT_EQ(p, static_cast<unsigned>(spot.j) + size * static_cast<unsigned>(spot.i));
                        EXPECT_NEAR(static_cast<int>(SColor(pixels[p]).getRed()), 51, 1);
                        EXPECT_EQ(SColor(pixels[p]).getAlpha(), 255u);
                    }
                EXPECT_EQ(lit, other == face ? 1 : 0) << "drawn on face " << other;
            }
        }

    // Between four pixels (the corner shared by pixels (4,4), (5,4), (4,5), (5,5)) and bright.
    SSkyStar corner;
    corner.direction = pixelDirection(0, size, 4.5f, 4.5f);
    corner.brightness = 8.0f;
    corner.color = irr::video::SColorf(1, 0.5f, 1, 1);
    std::vector<irr::u32> pixels(size * size, SColor(255, 0, 0, 200).color);
    CVostrelSkyBox::drawStars({corner}, 0, 1.0f, size, pixels);
    int lit = 0;
    for (unsigned p = 0; p < pixels.size(); ++p)
    {
        const SColor c(pixels[p]);
        if (c.getRed() == 0)
            continue;
        ++lit;
        const unsigned j = p % size, i = p / size;
        EXPECT_TRUE((j == 4 || j == 5) && (i == 4 || i == 5)) << j << "," << i;
        EXPECT_EQ(c.getRed(), 255u); // 8 x 255 / 4 saturates
        EXPECT_EQ(c.getBlue(), 255u); // 200 + 510 saturates
        EXPECT_EQ(c.getGreen(), 255u);
    }
    EXPECT_EQ(lit, 4);
}

TEST(SkyModel, RenderFaceDrawsStarsOnlyAtNight)
{
    std::vector<SSkyStar> stars;
    CVostrelSkyBox::generateStars(stars);
    std::vector<irr::u32> with, without;
    const std::vector<SSkyStar> none;
    struct
    {
        float time, cloudiness;
        bool stars;
    } rows[] = {{12, 0, false}, {0, 0, true}, {0, 1, true}, {0, 1.5f, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.time << " h, cloudiness " << row.cloudiness);
        int differing = 0;
        for (unsigned face = 0; face < 5; ++face)
        {
            const float night = CVostrelSkyBox::renderFace(CVostrelSkyBox::faceCorners()[face], stars, face, row.time,
                                                           45, row.cloudiness, 64, with);
            CVostrelSkyBox::renderFace(CVostrelSkyBox::faceCorners()[face], none, face, row.time, 45, row.cloudiness,
                                       64, without);
            ASSERT_EQ(with.size(), 64u * 64u);
            if (row.stars)
            {
                EXPECT_EQ(night, 0.0f);
            }
            for (size_t p = 0; p < with.size(); ++p)
                differing += with[p] != without[p] ? 1 : 0;
        }
        if (row.stars)
            EXPECT_GT(differing, 100);
        else
            EXPECT_EQ(differing, 0);
    }
}
