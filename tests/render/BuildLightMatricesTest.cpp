// The cascades' light boxes hold the part of the camera's view they shadow.
#include "render/buildLightMatrices.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>

using irr::f32;
using irr::core::aabbox3df;
using irr::core::matrix4;
using irr::core::vector3df;
using vostrel::shaders::buildLightMatrices;

namespace
{
    // Light-space clip coordinates of a world point (the light matrices are orthographic: w = 1).
    vector3df toClip(const matrix4& m, const vector3df& p)
    {
        f32 clip[4];
        m.transformVect(clip, p);
        return vector3df(clip[0], clip[1], clip[2]) / clip[3];
    }

    // The eight corners of the part of a camera's view between two distances along its axis.
    std::vector<vector3df> sliceCorners(const vector3df& eye, const vector3df& target, f32 tanHalfHeight, f32 aspect,
                                        f32 nearDistance, f32 farDistance)
    {
        const vector3df axis = (target - eye).normalize();
        vector3df worldUp(0, 1, 0);
        if (std::fabs(axis.Y) > 0.99f)
            worldUp.set(0, 0, 1);
        const vector3df right = worldUp.crossProduct(axis).normalize();
        const vector3df up = axis.crossProduct(right).normalize();
        std::vector<vector3df> corners;
        for (const f32 distance : {nearDistance, farDistance})
            for (const f32 x : {-1.0f, 1.0f})
                for (const f32 y : {-1.0f, 1.0f})
                    corners.push_back(eye + axis * distance + right * (x * distance * tanHalfHeight * aspect) +
                                      up * (y * distance * tanHalfHeight));
        return corners;
    }
}

// The view is cut into three slices along the camera's axis, one per cascade: cascade 0 and 1
// up to the distance whose slice corners fit into nine tenths of the box's half height, cascade 2
// from there to the camera's far plane (the box is widened to 3.5 times the far value for that).
// Every corner of a cascade's slice lies inside its light volume (clip coordinates within the
// unit box, depth 0 to 1) and inside its world-space light box.
TEST(BuildLightMatrices, EveryCascadeHoldsItsSliceOfTheView)
{
    struct SCase
    {
        const char* name;
        vector3df light;
        f32 extents[3];
        vector3df eye;
        vector3df target;
        f32 cameraFar;
    };
    const SCase cases[] = {
        {"game",
         vector3df(0.05f, 0.5f, 0.3f),
         {75.0f, 100.0f, 500.0f},
         vector3df(0, -1, -15),
         vector3df(0, 2, 0),
         1000.0f},
        {"default_extents",
         vector3df(0.5f, 0.8f, 0.3f),
         {1000.0f, 2500.0f, 16000.0f},
         vector3df(0, 30, 0),
         vector3df(100, 0, 300),
         3000.0f},
        {"low_sun_far_from_origin",
         vector3df(-3.0f, 0.2f, 1.0f),
         {75.0f, 100.0f, 500.0f},
         vector3df(1234.5f, 50.0f, -987.25f),
         vector3df(1200.0f, 40.0f, -900.0f),
         1000.0f},
        {"sun_overhead_looking_down",
         vector3df(0.0f, 1.0f, 0.0f),
         {75.0f, 100.0f, 500.0f},
         vector3df(3, 40, -2),
         vector3df(3, 0, -1.5f),
         1000.0f},
    };
    const f32 tanHalfHeight = std::tan(0.5f * 1.2566371f); // the engine's default field of view, 72 degrees
    const f32 aspect = 1280.0f / 1024.0f;
    const f32 cornerFactor = std::sqrt(1.0f + tanHalfHeight * tanHalfHeight * (1.0f + aspect * aspect));
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        matrix4 m[3];
        aabbox3df boxes[3];
        buildLightMatrices(vector3df(c.light).normalize(), c.extents, 2048, c.eye, c.cameraFar, m, boxes);
        const f32 halfHeights[2] = {c.extents[0] * 0.25f, c.extents[1] * 0.5f};
        const f32 ends[3] = {0.9f * halfHeights[0] / cornerFactor, 0.9f * halfHeights[1] / cornerFactor, c.cameraFar};
        f32 start = 1.0f;
        for (int k = 0; k < 3; ++k)
        {
            SCOPED_TRACE(k);
            ASSERT_LT(start, ends[k]);
            for (const vector3df& corner : sliceCorners(c.eye, c.target, tanHalfHeight, aspect, start, ends[k]))
            {
                const vector3df clip = toClip(m[k], corner);
                EXPECT_LE(std::fabs(clip.X), 1.0f) << corner.X << " " << corner.Y << " " << corner.Z;
                EXPECT_LE(std::fabs(clip.Y), 1.0f) << corner.X << " " << corner.Y << " " << corner.Z;
                EXPECT_GE(clip.Z, 0.0f) << corner.X << " " << corner.Y << " " << corner.Z;
                EXPECT_LE(clip.Z, 1.0f) << corner.X << " " << corner.Y << " " << corner.Z;
                EXPECT_TRUE(boxes[k].isPointInside(corner)) << corner.X << " " << corner.Y << " " << corner.Z;
            }
            start = ends[k];
        }
    }
}
