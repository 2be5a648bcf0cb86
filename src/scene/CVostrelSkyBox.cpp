/*
 * Procedural sky box node: six inward-facing cube faces whose pixels come from an analytic sky
 * model. The sun's position comes from the time of day and latitude; zenith luminance and
 * chromaticity are spread over the sky and converted to RGB; twilight, a sun disc and halo, the
 * moon, noise clouds and a fixed star field are added on top. A worker thread started by the
 * constructor computes the faces on request into its own buffers and hands them over under
 * faceMutex. The render thread uploads them into driver textures, so only that thread calls the
 * driver. Setters store the values, copy them to the requested* fields and wake the worker.
 */
#include "scene/CVostrelSkyBox.h"
#include "helpers/CHeld.h"
#include "helpers/CLoopWake.h"
#include "helpers/Log.h"
#include "helpers/releaseTextureImage.h"
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <ICameraSceneNode.h>
#include <IAttributes.h>
#include <IFileSystem.h>
#include <ISceneManager.h>
#include <ITexture.h>
#include <IVideoDriver.h>
#include <IXMLReader.h>
#include <IXMLWriter.h>
#include "scene/sceneNodeTypes.h"

namespace vostrel
{
    namespace scene
    {
        using irr::f32;
        using irr::u32;
        using irr::core::vector3df;

        namespace
        {
            // The reference permutation of improved Perlin noise, stored twice.
            const int PerlinBase[256] = {
                151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
                69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
                94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
                171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
                60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
                1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
                164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
                255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
                119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
                19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
                238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
                181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
                222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

            // Stores the table twice in a row because the hashing in perlinNoise indexes up to
            // p[511] (255 + 255 + 1) and never wraps an index.
            struct SPermutation
            {
                int p[512];
                SPermutation()
                {
                    for (int i = 0; i < 256; ++i)
                        p[i] = p[i + 256] = PerlinBase[i];
                }
            };
            // Built once during static initialisation and only read after that, including by the
            // worker thread.
            const SPermutation Permutation;

            // Texture coordinates of the vertex table; the positions are in vertexPositions.
            struct SVertexRow
            {
                // One cube corner per row: its position on the unit cube and its texture
                // coordinate.
                f32 x, y, z, u, v;
            };
            // Four rows per face, in face order 0 to 5, so face f uses rows 4f to 4f+3.
            // buildGeometry uses the same order for the vertices and normals.
            const SVertexRow VertexTable[24] = {
                {-1, -1, -1, 1, 1}, {1, -1, -1, 0, 1},  {1, 1, -1, 0, 0},   {-1, 1, -1, 1, 0}, // 0
                {1, -1, -1, 1, 1},  {1, -1, 1, 0, 1},   {1, 1, 1, 0, 0},    {1, 1, -1, 1, 0}, // 1
                {1, -1, 1, 1, 1},   {-1, -1, 1, 0, 1},  {-1, 1, 1, 0, 0},   {1, 1, 1, 1, 0}, // 2
                {-1, -1, 1, 1, 1},  {-1, -1, -1, 0, 1}, {-1, 1, -1, 0, 0},  {-1, 1, 1, 1, 0}, // 3
                {1, 1, -1, 1, 1},   {1, 1, 1, 0, 1},    {-1, 1, 1, 0, 0},   {-1, 1, -1, 1, 0}, // 4 top
                {1, -1, 1, 0, 0},   {1, -1, -1, 1, 0},  {-1, -1, -1, 1, 1}, {-1, -1, 1, 0, 1}, // 5 bottom
            };

            // Sorts each face's four corner positions by their (u,v) into p00, p10, p01 and p11,
            // so renderFace can blend a viewing direction for any point of the face from them.
            struct SCornerTable
            {
                CVostrelSkyBox::SFaceCorners faces[6];
                SCornerTable()
                {
                    for (int f = 0; f < 6; ++f)
                    {
                        for (int k = 0; k < 4; ++k)
                        {
                            const SVertexRow& r = VertexTable[f * 4 + k];
                            const vector3df p(r.x, r.y, r.z);
                            // The final else takes the remaining corner, u = 1 and v = 1.
                            if (r.u == 0 && r.v == 0)
                                faces[f].p00 = p;
                            else if (r.u == 1 && r.v == 0)
                                faces[f].p10 = p;
                            else if (r.u == 0 && r.v == 1)
                                faces[f].p01 = p;
                            else
                                faces[f].p11 = p;
                        }
                    }
                }
            };
            const SCornerTable CornerTable;

            f32 clamp01(f32 v) { return std::min(1.0f, std::max(0.0f, v)); }
        }

        // Returns the shared static table. The constructor copies it into each node's corners,
        // which the worker then reads.
        const CVostrelSkyBox::SFaceCorners* CVostrelSkyBox::faceCorners() { return CornerTable.faces; }

        namespace
        {
            void skyVertexRow(int index, vector3df& position, f32& u, f32& v)
            {
                const SVertexRow& r = VertexTable[index];
                position.set(r.x, r.y, r.z);
                u = r.u;
                v = r.v;
            }
        }

        // ---- The sky model: sun position, the colour of every viewing direction and the star
        // field. Pure single-precision computation over its arguments; the worker thread uses it.

        f32 CVostrelSkyBox::clampFloat(f32 value, f32 low, f32 high) { return std::min(high, std::max(low, value)); }

        // A linear congruential step; the low 24 bits of the new state are scaled into [0,1). From
        // state 0 the state becomes 1013904223, whose low 24 bits are 7271263, giving about
        // 0.4334.
        f32 CVostrelSkyBox::nextRandom(u32& state)
        {
            state = state * 1664525u + 1013904223u;
            return static_cast<f32>(state & 0xFFFFFFu) / 16777216.0f;
        }

        // 6t^5 - 15t^4 + 10t^3: 0 at t = 0 and 1 at t = 1, with flat first and second derivatives
        // at both ends, and 0.5 at t = 0.5.
        f32 CVostrelSkyBox::perlinFade(f32 t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

        f32 CVostrelSkyBox::lerp(f32 a, f32 b, f32 t) { return a + t * (b - a); }

        // The low four bits of the hash pick two of x, y and z and a sign for each, and the result
        // is their signed sum. For hash 5: u is x, v is z, bit 0 negates u and bit 1 is clear, so
        // the result is -x + z.
        f32 CVostrelSkyBox::perlinGradient(int hash, f32 x, f32 y, f32 z)
        {
            const int h = hash & 15;
            const f32 u = h < 8 ? x : y;
            const f32 v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
            return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
        }

        // The integer cell is found with floor and wrapped to 0..255, so the noise repeats every
        // 256 units. The eight corner gradients are combined with the faded fractions as weights,
        // first along x, then y, then z. At whole-number coordinates every offset is zero, so the
        // result is 0.
        f32 CVostrelSkyBox::perlinNoise(f32 x, f32 y, f32 z)
        {
            const f32 fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
            // The & 255 also wraps negative cells: floor(-0.3) gives -1, which becomes 255.
            const int X = static_cast<int>(fx) & 255, Y = static_cast<int>(fy) & 255, Z = static_cast<int>(fz) & 255;
            x -= fx;
            y -= fy;
            z -= fz;
            const f32 u = perlinFade(x), v = perlinFade(y), w = perlinFade(z);
            const int* p = Permutation.p;
            const int A = p[X] + Y, AA = p[A] + Z, AB = p[A + 1] + Z;
            const int B = p[X + 1] + Y, BA = p[B] + Z, BB = p[B + 1] + Z;
            return lerp(
                lerp(lerp(perlinGradient(p[AA], x, y, z), perlinGradient(p[BA], x - 1, y, z), u),
                     lerp(perlinGradient(p[AB], x, y - 1, z), perlinGradient(p[BB], x - 1, y - 1, z), u), v),
                lerp(
                    lerp(perlinGradient(p[AA + 1], x, y, z - 1), perlinGradient(p[BA + 1], x - 1, y, z - 1), u),
                    lerp(perlinGradient(p[AB + 1], x, y - 1, z - 1), perlinGradient(p[BB + 1], x - 1, y - 1, z - 1), u),
                    v),
                w);
        }

        // Sums four octaves. Each octave is remapped from -1..1 to 0..1, its amplitude is halved
        // and its frequency is multiplied by 2.05. With the noise in -1..1, the sum stays within 0
        // to 0.9375.
        f32 CVostrelSkyBox::fractalNoise(const vector3df& p)
        {
            f32 sum = 0.0f;
            f32 amplitude = 0.5f;
            f32 frequency = 1.0f;
            for (int k = 0; k < 4; ++k)
            {
                sum += amplitude * (perlinNoise(p.X * frequency, p.Y * frequency, p.Z * frequency) * 0.5f + 0.5f);
                amplitude *= 0.5f;
                frequency *= 2.05f;
            }
            return sum;
        }

        // Evaluates (1 + a·exp(b/cosθ))·(1 + c·exp(d·γ) + e·cos²γ). computeSkyColor calls it once
        // with cosθ = 1 and γ = θs, for the zenith, and divides every direction's value by that.
        f32 CVostrelSkyBox::perezFunction(f32 a, f32 b, f32 c, f32 d, f32 e, f32 cosTheta, f32 gamma, f32 cosGamma)
        {
            return (1.0f + a * std::exp(b / cosTheta)) * (1.0f + c * std::exp(d * gamma) + e * cosGamma * cosGamma);
        }

        // h is the hour angle in radians, 15 degrees per hour and zero at noon; the latitude is
        // converted from degrees. At 12:00 on latitude 0 the sun is (0,1,0), straight up. At 18:00
        // it lies on the horizon along -X, and at 06:00 along +X.
        vector3df CVostrelSkyBox::computeSunDirection(f32 timeOfDay, f32 latitude)
        {
            const f32 h = (timeOfDay - 12.0f) * 0.2617994f;
            const f32 l = latitude * 0.017453292f;
            vector3df sun(-std::sin(h), std::cos(l) * std::cos(h), -std::sin(l) * std::cos(h));
            return sun.normalize();
        }

        // Computes one viewing direction's colour. Zenith luminance Y and chromaticity x,y are
        // derived from turbidity T and the sun's zenith angle, spread over the sky relative to the
        // zenith, then converted from xyY to XYZ to linear RGB. Additive terms follow: twilight,
        // the sun disc and halo. The result is blended with a night sky by day (0 to 1), then the
        // moon, clouds and darkening below the horizon are applied, and the colour is tone-mapped
        // to 8 bits.
        irr::video::SColor CVostrelSkyBox::computeSkyColor(const vector3df& d, const vector3df& sun,
                                                           const vector3df& moon, f32 T, f32 cloudiness, f32 day)
        {
            // Cloudiness beyond overcast would drive the cloud blend negative: the model takes 0..1.
            const f32 c = clamp01(cloudiness);

            // Keeps the sun's zenith angle just under 90 degrees even when the sun is below the
            // horizon, so tan(chi) and the Perez terms stay finite. At night the day blend takes
            // over.
            const f32 cs = clampFloat(sun.Y, 0.01f, 1.0f);
            const f32 thetaS = std::acos(cs);

            // The five coefficients of each of Y, x and y are linear in turbidity.
            const f32 AY = 0.17872f * T - 1.46303f, BY = -0.3554f * T + 0.42749f, CY = -0.02266f * T + 5.3251f,
                      DY = 0.12064f * T - 2.57705f, EY = -0.06696f * T + 0.37027f;
            const f32 Ax = -0.01925f * T - 0.25922f, Bx = -0.06651f * T + 0.00081f, Cx = -0.00041f * T + 0.21247f,
                      Dx = -0.06409f * T - 0.89887f, Ex = -0.00325f * T + 0.04517f;
            const f32 Ay = -0.01669f * T - 0.26078f, By = -0.09495f * T + 0.00921f, Cy = -0.00792f * T + 0.21023f,
                      Dy = -0.04405f * T - 1.65369f, Ey = -0.01092f * T + 0.05291f;

            const f32 chi = (0.44444445f - T / 120.0f) * (3.1415927f - 2.0f * thetaS);
            const f32 Yz = std::max(0.0f, (4.0453f * T - 4.971f) * std::tan(chi) - 0.2155f * T + 2.4192f);
            const f32 t = thetaS, t2 = t * t, t3 = t2 * t, T2 = T * T;
            const f32 xz = T2 * (0.00165f * t3 - 0.00374f * t2 + 0.00208f * t) +
                           T * (-0.02903f * t3 + 0.06377f * t2 - 0.03202f * t + 0.00394f) +
                           (0.11693f * t3 - 0.21196f * t2 + 0.06052f * t + 0.25885f);
            const f32 yz = T2 * (0.00275f * t3 - 0.0061f * t2 + 0.00316f * t) +
                           T * (-0.04214f * t3 + 0.0897f * t2 - 0.04153f * t + 0.00516f) +
                           (0.15346f * t3 - 0.26756f * t2 + 0.0667f * t + 0.26688f);

            // A zero normaliser would divide by zero. Any value within 1e-5 of zero, negative ones
            // included, becomes +1e-5.
            auto guard = [](f32 v) { return std::fabs(v) < 0.00001f ? 0.00001f : v; };
            const f32 F0Y = guard(perezFunction(AY, BY, CY, DY, EY, 1.0f, thetaS, cs));
            const f32 F0x = guard(perezFunction(Ax, Bx, Cx, Dx, Ex, 1.0f, thetaS, cs));
            const f32 F0y = guard(perezFunction(Ay, By, Cy, Dy, Ey, 1.0f, thetaS, cs));

            // Directions at or below the horizon are evaluated as if just above it, which keeps
            // b/cosθ finite; the darkening near the end of this method handles the lower half.
            const f32 cosTheta = std::max(d.Y, 0.005f);
            const f32 cosGamma = clampFloat(d.dotProduct(sun), -1.0f, 1.0f);
            const f32 gamma = std::acos(cosGamma);
            f32 Y = Yz * perezFunction(AY, BY, CY, DY, EY, cosTheta, gamma, cosGamma) / F0Y;
            const f32 x = xz * perezFunction(Ax, Bx, Cx, Dx, Ex, cosTheta, gamma, cosGamma) / F0x;
            f32 y = yz * perezFunction(Ay, By, Cy, Dy, Ey, cosTheta, gamma, cosGamma) / F0y;
            // y is floored because X and Z below divide by it.
            y = std::max(y, 0.0001f);
            Y = std::max(Y, 0.0f);

            // xyY to XYZ, then the standard XYZ-to-linear-sRGB matrix. Negative channels are cut
            // to zero.
            const f32 X = x / y * Y;
            const f32 Z = (1.0f - x - y) / y * Y;
            f32 R = std::max(0.0f, 3.2406f * X - 1.5372f * Y - 0.4986f * Z);
            f32 G = std::max(0.0f, -0.9689f * X + 1.8758f * Y + 0.0415f * Z);
            f32 B = std::max(0.0f, 0.0557f * X - 0.204f * Y + 1.057f * Z);

            // Twilight glow towards the sun near the horizon.
            const f32 w = 1.0f - clampFloat(sun.Y / 0.28f, 0.0f, 1.0f);
            // w is 1 with the sun at or below the horizon and 0 from sun.Y = 0.28 upwards; sun.Y =
            // 0.14 gives 0.5. toward runs from 0 facing away from the sun to 1 facing it, and
            // horizon from 1 at d.Y ≤ 0 to 0 at d.Y ≥ 0.4. Only red and green are raised.
            if (w > 0.0f)
            {
                const f32 toward = clampFloat(cosGamma * 0.5f + 0.5f, 0.0f, 1.0f);
                const f32 horizon = 1.0f - clampFloat(d.Y, 0.0f, 0.4f) / 0.4f;
                R += 1.2f * w * toward * horizon;
                G += 0.45f * w * toward * horizon;
            }
            // The sun disc and halo stay until the sun is 0.06 below the horizon, so a setting sun
            // does not vanish at once.
            if (sun.Y > -0.06f)
            {
                // k ramps from 0 at the threshold to 1 towards the disc's centre. m = 1/sun.Y
                // grows as the sun sinks, and blue decays fastest: at sun.Y = 0.1, red keeps
                // exp(-0.58), about 0.56, while blue keeps exp(-3.31), about 0.036, so a low sun
                // reddens.
                if (cosGamma > 0.99984f)
                {
                    const f32 k = std::min((cosGamma - 0.99984f) / 0.00015997887f, 1.0f);
                    const f32 m = 1.0f / std::max(sun.Y, 0.01f);
                    R += 90.0f * std::exp(-0.058f * m) * k;
                    G += 85.0f * std::exp(-0.135f * m) * k;
                    B += 75.0f * std::exp(-0.331f * m) * k;
                }
                const f32 g = 0.82f;
                // A forward-peaked phase term: with g = 0.82, p is about 56 looking straight at
                // the sun and about 0.054 looking directly away. The halo then fades in linearly
                // from sun.Y = -0.06 to 0.10.
                const f32 p = (1.0f - g * g) / std::pow(1.0f + g * g - 2.0f * g * cosGamma, 1.5f);
                const f32 h = 0.018f * p * clampFloat((sun.Y + 0.06f) / 0.16f, 0.0f, 1.0f);
                R += 1.3f * h;
                G += 1.05f * h;
                B += 0.7f * h;
            }

            // Night sky, blended in as the day fades.
            const f32 e = 1.0f - cosTheta;
            // The night sky is slightly brighter towards the horizon (e is 0 at the zenith). A
            // moon above the horizon adds bluish light in proportion to its height.
            f32 nR = 0.003f + 0.006f * e, nG = 0.006f + 0.009f * e, nB = 0.018f + 0.016f * e;
            if (moon.Y > 0.0f)
            {
                const f32 b = 0.012f * moon.Y;
                nR += 0.65f * b;
                nG += 0.85f * b;
                nB += 1.3f * b;
            }
            // At day = 1 the result is only the day model, and at 0 only the night sky.
            R = R * day + nR * (1.0f - day);
            G = G * day + nG * (1.0f - day);
            B = B * day + nB * (1.0f - day);

            // The moon is added after the blend: it is up only while the day has faded.
            const f32 cm = clampFloat(d.dotProduct(moon), -1.0f, 1.0f);
            // The moon is the direction opposite the sun (renderFace). Its disc ramps in like the
            // sun's, and a weaker glow rises linearly from cm = 0.97 to its full value at cm = 1.
            if (moon.Y > -0.06f)
            {
                if (cm > 0.9998f)
                {
                    const f32 k = std::min((cm - 0.9998f) / 0.00019997358f, 1.0f);
                    R += 5.2f * k;
                    G += 5.4f * k;
                    B += 5.8f * k;
                }
                if (cm > 0.97f)
                {
                    const f32 q = (cm - 0.97f) / 0.03f;
                    R += 0.05f * q;
                    G += 0.07f * q;
                    B += 0.12f * q;
                }
            }

            // Clouds are skipped for a clear sky and for directions well below the horizon.
            if (c > 0.01f && d.Y > -0.05f)
            {
                // Projects the direction onto a plane above the viewer by dividing X and Z by its
                // height plus 0.16, so cloud features stretch and crowd towards the horizon. The
                // height is floored at 0.05, so the divisor stays at least 0.21.
                const f32 s = std::max(d.Y, 0.05f);
                const vector3df p = vector3df(d.X / (s + 0.16f), 1.0f, d.Z / (s + 0.16f)) * 1.3f;
                const f32 v = fractalNoise(p);
                // Cover begins where the noise passes 1 - 0.85c and is full 0.4c + 0.01 above
                // that. For c = 0.5 the threshold is 0.575 and the width 0.21, so v = 0.68 gives
                // 0.5, which the smoothstep below keeps at 0.5.
                f32 cover = clampFloat((v - (1.0f - 0.85f * c)) / (0.4f * c + 0.01f), 0.0f, 1.0f);
                cover = cover * cover * (3.0f - 2.0f * cover);
                // Fades the clouds out towards the horizon: 0 at d.Y ≤ -1/30 and full from d.Y ≈
                // 0.133 upwards.
                cover *= clampFloat(6.0f * d.Y + 0.2f, 0.0f, 1.0f);
                if (cover > 0.0f)
                {
                    // density falls from 1 at the thin edges to about 0.2 at full cover. The day
                    // colour mixes an ambient part, taken from the sky behind and darker as
                    // cloudiness rises, with a part lit from the sun's side (lt^4). The night
                    // colour brightens towards the moon. Both are blended by day.
                    const f32 density = std::exp(-1.6f * cover);
                    const f32 dark = 1.0f - 0.55f * c;
                    const f32 lt = clampFloat(cosGamma * 0.5f + 0.5f, 0.0f, 1.0f);
                    const f32 lit = 0.25f + 0.45f * (lt * lt * lt * lt) * (1.0f - 0.7f * c);
                    const f32 ambient = (0.12f + 0.48f * density) * dark;
                    const f32 dR = (0.5f * R + 0.15f) * ambient + 0.8f * lit * density;
                    const f32 dG = (0.5f * G + 0.16f) * ambient + 0.8f * lit * density;
                    const f32 dB = (0.5f * B + 0.18f) * ambient + 0.75f * lit * density;
                    const f32 ml = clampFloat(cm * 0.5f + 0.5f, 0.0f, 1.0f);
                    const f32 mlit = ml * ml * ml;
                    const f32 cR = dR * day + (0.008f + 0.025f * mlit) * (1.0f - day);
                    const f32 cG = dG * day + (0.012f + 0.03f * mlit) * (1.0f - day);
                    const f32 cB = dB * day + (0.022f + 0.045f * mlit) * (1.0f - day);
                    // The sky behind is dimmed by cover·(0.85 + 0.12c), so even full cover at c =
                    // 1 leaves 3% of it.
                    const f32 keep = 1.0f - cover * (0.85f + 0.12f * c);
                    R = R * keep + cR * cover;
                    G = G * keep + cG * cover;
                    B = B * keep + cB * cover;
                }
            }

            // Below the horizon the colour is scaled from 1 at d.Y = 0 down to 0.35 at d.Y ≤
            // -1/3.5.
            if (d.Y < 0.0f)
            {
                const f32 k = 1.0f - 0.65f * clampFloat(-3.5f * d.Y, 0.0f, 1.0f);
                R *= k;
                G *= k;
                B *= k;
            }

            // Exponential exposure followed by a 1/2.2 power. v = 1 gives an exposure of about
            // 0.165 and a channel of 112. Exposure stays under 1 for finite v, so the 255 clamp
            // only guards rounding.
            auto tone = [](f32 v) -> u32 {
                const f32 exposed = 1.0f - std::exp(-0.18f * v);
                f32 out = 255.0f * std::pow(exposed, 0.45454544f);
                // A channel that went negative or not finite maps to black, never to an undefined cast.
                if (!(out >= 0.0f))
                    out = 0.0f;
                if (out > 255.0f)
                    out = 255.0f;
                return static_cast<u32>(out);
            };
            // Every sky pixel is opaque.
            return irr::video::SColor(255, tone(R), tone(G), tone(B));
        }

        // Projects each star onto the cube face of its dominant axis, with u,v laid out like that
        // face's texture, and skips stars on other faces. A star is spread bilinearly over at most
        // 2×2 pixels and adds brightness·night·255 times its colour, clamped per channel at 255.
        // Nothing is drawn unless pixels holds size² values.
        void CVostrelSkyBox::drawStars(const std::vector<SSkyStar>& stars, u32 face, f32 night, u32 size,
                                       std::vector<u32>& pixels)
        {
            if (size == 0 || pixels.size() < static_cast<size_t>(size) * size)
                return;
            const f32 fsize = static_cast<f32>(size);
            for (const SSkyStar& star : stars)
            {
                const f32 x = star.direction.X, y = star.direction.Y, z = star.direction.Z;
                const f32 ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
                u32 f;
                f32 u, v;
                // Ties go to the Z faces first (≤), and X beats Y after that, so each direction
                // lands on exactly one face.
                if (ax <= az && ay <= az)
                {
                    if (z < 0)
                    {
                        f = 0;
                        u = 0.5f * (1 + x / z);
                        v = 0.5f * (1 + y / z);
                    }
                    else
                    {
                        f = 2;
                        u = 0.5f * (1 + x / z);
                        v = 0.5f * (1 - y / z);
                    }
                }
                else if (ax >= ay && ax >= az)
                {
                    if (x > 0)
                    {
                        f = 1;
                        u = 0.5f * (1 - z / x);
                        v = 0.5f * (1 - y / x);
                    }
                    else
                    {
                        f = 3;
                        u = 0.5f * (1 - z / x);
                        v = 0.5f * (1 + y / x);
                    }
                }
                else if (y > 0)
                {
                    f = 4;
                    u = 0.5f * (1 - z / y);
                    v = 0.5f * (1 + x / y);
                }
                else
                {
                    f = 5;
                    u = 0.5f * (1 + z / y);
                    v = 0.5f * (1 + x / y);
                }
                if (f != face)
                    continue;
                // Pixel centres sit at half-texel offsets. u = 0.5 on a 4-pixel face gives px =
                // 1.5 and x0 = 1, so columns 1 and 2 each get weight 0.5.
                const f32 px = u * fsize - 0.5f, py = v * fsize - 0.5f;
                const int x0 = static_cast<int>(std::floor(px)), y0 = static_cast<int>(std::floor(py));
                const f32 intensity = star.brightness * night * 255.0f;
                for (int r = y0; r <= y0 + 1; ++r)
                {
                    if (r < 0 || r >= static_cast<int>(size))
                        continue;
                    const f32 wy = 1.0f - std::fabs(static_cast<f32>(r) - py);
                    // A star exactly on a pixel centre gives its second row or column weight 0,
                    // and that pixel is skipped.
                    if (wy <= 0.0f)
                        continue;
                    for (int q = x0; q <= x0 + 1; ++q)
                    {
                        if (q < 0 || q >= static_cast<int>(size))
                            continue;
                        const f32 wx = 1.0f - std::fabs(static_cast<f32>(q) - px);
                        if (wx <= 0.0f)
                            continue;
                        // Bright stars can push w above 255 (brightness reaches 3.8), which is why
                        // each channel is clamped.
                        const f32 w = wx * wy * intensity;
                        u32& pixel = pixels[static_cast<size_t>(q) + static_cast<size_t>(size) * r];
                        irr::video::SColor color(pixel);
                        color.setRed(static_cast<u32>(std::min(255.0f, color.getRed() + w * star.color.r)));
                        color.setGreen(static_cast<u32>(std::min(255.0f, color.getGreen() + w * star.color.g)));
                        color.setBlue(static_cast<u32>(std::min(255.0f, color.getBlue() + w * star.color.b)));
                        pixel = color.color;
                    }
                }
            }
        }

        // Always 3000 stars from the same fixed seed, so every node and every run gets the same
        // field. Uniform azimuth and uniform height spread them evenly over the band from slightly
        // below the horizon to the zenith. Brightness r^3.5·3.5 + 0.3 makes most stars faint: r =
        // 0.5 gives about 0.61, within 0.3 to 3.8. Colours are about 25% bluish, 55% white and 20%
        // warm.
        void CVostrelSkyBox::generateStars(std::vector<SSkyStar>& stars)
        {
            stars.clear();
            stars.reserve(3000);
            u32 state = 0x5eed1234u;
            for (int i = 0; i < 3000; ++i)
            {
                SSkyStar star;
                const f32 azimuth = 6.2831855f * nextRandom(state);
                const f32 height = 1.05f * nextRandom(state) - 0.05f;
                const f32 ring = std::sqrt(std::max(0.0f, 1.0f - height * height));
                star.direction = vector3df(ring * std::cos(azimuth), height, ring * std::sin(azimuth)).normalize();
                star.brightness = std::pow(nextRandom(state), 3.5f) * 3.5f + 0.3f;
                const f32 r4 = nextRandom(state);
                if (r4 < 0.25f)
                    star.color = irr::video::SColorf(0.85f, 0.92f, 1.0f, 1.0f);
                else if (r4 < 0.8f)
                    star.color = irr::video::SColorf(1.0f, 1.0f, 1.0f, 1.0f);
                else
                    star.color = irr::video::SColorf(1.0f, 0.9f, 0.72f, 1.0f);
                stars.push_back(star);
            }
        }

        // Each texel's direction is blended from the face's four corners at the texel centre and
        // then normalised. Turbidity runs from 2 to 8 with cloudiness, and day from 0 at sun.Y ≤
        // -0.12 to 1 at sun.Y ≥ 0.06. pixels is resized here, so the caller's buffer can be reused
        // from call to call.
        f32 CVostrelSkyBox::renderFace(const SFaceCorners& k, const std::vector<SSkyStar>& stars, u32 face,
                                       f32 timeOfDay, f32 latitude, f32 c, u32 size, std::vector<u32>& pixels)
        {
            const vector3df sun = computeSunDirection(timeOfDay, latitude);
            const vector3df moon = -sun;
            const f32 turbidity = 2.0f + 6.0f * clampFloat(c, 0.0f, 1.0f);
            const f32 day = clampFloat((sun.Y + 0.12f) / 0.18f, 0.0f, 1.0f);
            pixels.resize(static_cast<size_t>(size) * size);
            const f32 fsize = static_cast<f32>(size);
            for (u32 i = 0; i < size; ++i)
            {
                const f32 v = (static_cast<f32>(i) + 0.5f) / fsize;
                for (u32 j = 0; j < size; ++j)
                {
                    const f32 u = (static_cast<f32>(j) + 0.5f) / fsize;
                    vector3df d =
                        k.p00 * ((1 - u) * (1 - v)) + k.p10 * (u * (1 - v)) + k.p01 * ((1 - u) * v) + k.p11 * (u * v);
                    d.normalize();
                    pixels[j + static_cast<size_t>(size) * i] = computeSkyColor(d, sun, moon, turbidity, c, day).color;
                }
            }
            // Clouds hide stars: at full cloudiness only 10% of their light is drawn.
            const f32 night = (1.0f - day) * (1.0f - 0.9f * c);
            if (night > 0.01f)
            {
                drawStars(stars, face, night, size, pixels);
                return 0.0f;
            }
            return night;
        }

        // ---- The node.

        namespace
        {
            // Numbers each creation of a node's face textures.
            std::atomic<u32> textureGeneration{0};

            // One normal per face, in the table's face order, each pointing from its face towards
            // the box's centre.
            const vector3df FaceNormals[6] = {{0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};

            // Cloudiness above 1 is a percentage.
            f32 fromPercent(f32 value) { return value > 1.0f ? value / 100.0f : value; }

            // Changes of 0.0001 or less count as no change, so setters do not start a new set of
            // faces for them.
            bool differs(f32 a, f32 b) { return std::fabs(a - b) > 0.0001f; }

            // "%f" in the C locale, whatever the process locale is.
            std::wstring fixed6(f32 value)
            {
                char buffer[64];
                // to_chars ignores the locale. The ASCII result is widened one character at a
                // time: 12.5 becomes "12.500000".
                const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 6);
                return std::wstring(buffer, result.ptr);
            }
        }

        // A requested size below 64 becomes 1024 and is then held to maxTextureSize. The
        // requested* fields start at the initial values. With firstFacesNow the first faces are
        // computed and uploaded on this thread; otherwise the worker's first request waits
        // (firstRequestHeld).
        CVostrelSkyBox::CVostrelSkyBox(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id,
                                       f32 newTimeOfDay, f32 newLatitude, f32 newCloudiness, u32 newTextureSize,
                                       bool firstFacesNow)
            : irr::scene::ISceneNode(parent, manager, id), timeOfDay(newTimeOfDay), latitude(newLatitude),
              cloudiness(newCloudiness), requestedTime(newTimeOfDay), requestedLatitude(newLatitude),
              requestedCloudiness(newCloudiness), requestedSize(newTextureSize < 64 ? 1024 : newTextureSize),
              textureSize(requestedSize), box(0, 0, 0, 0, 0, 0), indices{0, 1, 2, 3}, textures{}
        {
#ifdef _DEBUG
            setDebugName("CVostrelSkyBox");
#endif
            // requestedSize follows the clamped size, so the worker's first faces match the
            // textures.
            textureSize = std::min(textureSize, maxTextureSize());
            requestedSize = textureSize;
            for (int f = 0; f < 6; ++f)
                corners[f] = faceCorners()[f];
            buildGeometry();
            generateStars();

            // The first faces on this thread, so the sky is right from the first frame.
            std::vector<u32> image;
            if (firstFacesNow)
                ensureFaceTextures();
            // The loop runs only with firstFacesNow. A face whose texture or lock is missing is
            // left as created.
            for (u32 f = 0; firstFacesNow && f < 6; ++f)
            {
                renderFace(corners[f], stars, f, timeOfDay, latitude, cloudiness, textureSize, image);
                irr::video::ITexture* texture = textures[f];
                if (texture == nullptr)
                    continue;
                void* target = texture->lock(irr::video::ETLM_WRITE_ONLY, 0);
                if (target == nullptr)
                    continue;
                const u32 pitch = texture->getPitch();
                const u32 row = textureSize * 4;
                // When the driver pads its rows, the image is copied one row at a time; otherwise
                // it is copied in one block.
                if (pitch == row)
                    std::memcpy(target, image.data(), static_cast<size_t>(row) * textureSize);
                else
                    for (u32 r = 0; r < textureSize; ++r)
                        std::memcpy(static_cast<char*>(target) + static_cast<size_t>(r) * pitch,
                                    image.data() + static_cast<size_t>(r) * textureSize, row);
                texture->unlock();
                texture->regenerateMipMapLevels();
                releaseTextureImage(texture);
            }

            // Last: every member the worker reads is complete now.
            worker = std::thread(&CVostrelSkyBox::updateThread, this);
            // Set only after the worker has started. The worker waits on requested alone, so a
            // held first request leaves it idle until requestUpdate.
            firstRequestHeld = !firstFacesNow;
        }

        // stop is set under requestMutex, so the worker cannot miss the wake between checking its
        // predicate and waiting. The join comes before anything else so the worker no longer reads
        // members while the node is torn down.
        CVostrelSkyBox::~CVostrelSkyBox()
        {
            {
                std::lock_guard<std::mutex> lock(requestMutex);
                stop = true;
                requestCondition.notify_all();
            }
            if (worker.joinable())
                worker.join();
            // Textures are removed only when a driver can still be reached; otherwise they stay
            // with the driver.
            irr::video::IVideoDriver* driver = SceneManager != nullptr ? SceneManager->getVideoDriver() : nullptr;
            if (driver != nullptr)
                for (irr::video::ITexture*& texture : textures)
                    if (texture != nullptr)
                    {
                        driver->removeTexture(texture);
                        texture = nullptr;
                    }
        }

        // Fills 24 white vertices, four per face, and sets up six unlit materials without depth
        // test or depth writes, so the sky drawn in the sky box pass stays behind later geometry.
        void CVostrelSkyBox::buildGeometry()
        {
            for (int i = 0; i < 24; ++i)
            {
                vector3df position;
                f32 u = 0, v = 0;
                skyVertexRow(i, position, u, v);
                vertices[i] = irr::video::S3DVertex(position, FaceNormals[i / 4],
                                                    irr::video::SColor(255, 255, 255, 255), irr::core::vector2df(u, v));
            }
            for (irr::video::SMaterial& material : materials)
            {
                material.Lighting = false;
                // 1.8.5 has no "disabled" comparison: ECFN_NEVER (0) switches the depth test off there.
                material.ZBuffer = irr::video::ECFN_NEVER;
                material.ZWriteEnable = false;
                material.AntiAliasing = irr::video::EAAM_OFF;
                material.UseMipMaps = false;
                material.TextureLayer[0].TextureWrapU = irr::video::ETC_CLAMP_TO_EDGE;
                material.TextureLayer[0].TextureWrapV = irr::video::ETC_CLAMP_TO_EDGE;
                material.setTexture(0, nullptr);
            }
            // Also pulls the texture coordinates in and leaves the textures to be created later.
            createFaceTextures();
        }

        // Removes any existing face textures and marks them for lazy creation in
        // ensureFaceTextures. Texture coordinates are pulled in from each edge by 1/(1.5·size),
        // two thirds of a texel: about 0.00065 at 1024 pixels, so the corners sample inside the
        // face's outer texels.
        void CVostrelSkyBox::createFaceTextures()
        {
            irr::video::IVideoDriver* driver = SceneManager != nullptr ? SceneManager->getVideoDriver() : nullptr;
            for (int i = 0; i < 6; ++i)
            {
                if (textures[i] != nullptr && driver != nullptr)
                    driver->removeTexture(textures[i]);
                textures[i] = nullptr;
                materials[i].setTexture(0, nullptr);
            }
            texturesMade = false;
            const f32 e = 1.0f / (static_cast<f32>(textureSize) * 1.5f);
            for (int i = 0; i < 24; ++i)
            {
                vector3df position;
                f32 u = 0, v = 0;
                skyVertexRow(i, position, u, v);
                vertices[i].TCoords.set(u == 0 ? e : 1.0f - e, v == 0 ? e : 1.0f - e);
            }
        }

        // Const because it is called from const getters; it changes texturesMade, textures and
        // materials. Creation waits until a driver can be reached. The generation counter gives
        // every creation, across all nodes, a distinct name.
        void CVostrelSkyBox::ensureFaceTextures() const
        {
            if (texturesMade)
                return;
            irr::video::IVideoDriver* driver = SceneManager != nullptr ? SceneManager->getVideoDriver() : nullptr;
            if (driver == nullptr)
                return;
            // Set before creating the textures: one that fails stays null until createFaceTextures
            // runs again, and no frame tries again.
            texturesMade = true;
            const u32 generation = ++textureGeneration;
            for (int i = 0; i < 6; ++i)
            {
                char name[64];
                std::snprintf(name, sizeof(name), "CVostrelSkyBox_Tex_%p_%u_%d", static_cast<const void*>(this),
                              generation, i);
                // The faces have no mip maps: create them without, so no upload rebuilds a chain.
                const bool mipMaps = driver->getTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS);
                driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);
                textures[i] = driver->addTexture(irr::core::dimension2du(textureSize, textureSize), name,
                                                 irr::video::ECF_A8R8G8B8);
                // Restores the caller's mip-map setting for other textures.
                driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, mipMaps);
                // The engine leaves a new texture's pixels undefined: black until the first faces.
                if (textures[i] != nullptr)
                    if (void* pixels = textures[i]->lock(irr::video::ETLM_WRITE_ONLY, 0))
                    {
                        // pitch·size/4 pixels also covers any row padding, so the whole buffer
                        // becomes opaque black.
                        const size_t count = static_cast<size_t>(textures[i]->getPitch()) * textureSize / 4;
                        std::fill_n(static_cast<u32*>(pixels), count, 0xFF000000u);
                        textures[i]->unlock();
                        // Every upload writes the whole face: the engine's copy of it waits for
                        // nothing.
                        releaseTextureImage(textures[i]);
                    }
                materials[i].setTexture(0, textures[i]);
                materials[i].UseMipMaps = false;
            }
        }

        // The index is taken modulo 6, so any value names a face.
        const irr::video::SMaterial& CVostrelSkyBox::getFaceMaterial(u32 i) const
        {
            ensureFaceTextures();
            return materials[i % 6];
        }

        void CVostrelSkyBox::generateStars() { generateStars(stars); }

        // Snapshots the current parameters into the requested* fields, sets requested under the
        // lock and wakes the worker outside it. Also releases a held first request.
        void CVostrelSkyBox::requestUpdate()
        {
            firstRequestHeld = false;
            requestedTime = timeOfDay;
            requestedLatitude = latitude;
            requestedCloudiness = cloudiness;
            requestedSize = textureSize;
            {
                std::lock_guard<std::mutex> lock(requestMutex);
                requested = true;
            }
            requestCondition.notify_one();
        }

        // Each pass waits for a request or stop, snapshots the request under the lock and computes
        // all six faces into local buffers. It gives up after any face if stop is set or a newer
        // request arrived, and the loop then takes the newer one. Faces are handed over only while
        // requestedSize still equals the computed size, since setTextureSize may have changed it
        // meanwhile. The swap gives the worker back the buffers that uploadFaces emptied.
        void CVostrelSkyBox::updateThread()
        {
            std::vector<u32> images[6];
            for (;;)
            {
                // Checked before waiting, so a stop set during the previous pass ends the thread
                // without another wait.
                if (stop)
                    return;
                f32 time, skyLatitude, skyCloudiness;
                u32 size;
                {
                    std::unique_lock<std::mutex> lock(requestMutex);
                    requestCondition.wait(lock, [this] { return stop.load() || requested.load(); });
                    if (stop)
                        return;
                    // Busy before requested is cleared: isUpdating never sees a gap.
                    busy = true;
                    requested = false;
                    time = requestedTime;
                    skyLatitude = requestedLatitude;
                    skyCloudiness = requestedCloudiness;
                    size = requestedSize;
                }
                bool abandoned = false;
                for (u32 f = 0; f < 6; ++f)
                {
                    renderFace(corners[f], stars, f, time, skyLatitude, skyCloudiness, size, images[f]);
                    if (stop || requested)
                    {
                        abandoned = true;
                        break;
                    }
                }
                if (!abandoned && !stop)
                {
                    std::lock_guard<std::mutex> lock(faceMutex);
                    // A size change during the computation drops these faces; the request that
                    // setTextureSize made brings faces of the new size.
                    if (requestedSize == size)
                    {
                        for (int f = 0; f < 6; ++f)
                            readyImages[f].swap(images[f]);
                        ready = true;
                    }
                }
                // A still screen's loop sleeps: it is woken to draw the new faces.
                if (ready)
                    CLoopWake::getInstance().wake();
                // Only after the hand-over: waitForUpdate then finds the faces ready.
                busy = false;
            }
        }

        // ready is checked once without the lock, so a frame with nothing new takes no lock, and
        // again under it before uploading. A face whose buffer size does not match the current
        // textures is skipped. ready is cleared afterwards either way. The first successful upload
        // is logged once.
        void CVostrelSkyBox::uploadFaces()
        {
            if (!ready)
                return;
            std::lock_guard<std::mutex> lock(faceMutex);
            if (!ready)
                return;
            ensureFaceTextures();
            const size_t pixels = static_cast<size_t>(textureSize) * textureSize;
            bool uploaded = false;
            for (int f = 0; f < 6; ++f)
            {
                irr::video::ITexture* texture = textures[f];
                if (texture == nullptr || readyImages[f].size() != pixels)
                    continue;
                void* target = texture->lock(irr::video::ETLM_WRITE_ONLY, 0);
                if (target == nullptr)
                    continue;
                const u32 pitch = texture->getPitch();
                const u32 row = textureSize * 4;
                if (pitch == row)
                    std::memcpy(target, readyImages[f].data(), pixels * 4);
                else
                    for (u32 r = 0; r < textureSize; ++r)
                        std::memcpy(static_cast<char*>(target) + static_cast<size_t>(r) * pitch,
                                    readyImages[f].data() + static_cast<size_t>(r) * textureSize, row);
                texture->unlock();
                texture->regenerateMipMapLevels();
                releaseTextureImage(texture);
                // Rebinds the texture to the face's material after the upload.
                materials[f].setTexture(0, texture);
                uploaded = true;
                // The driver's texture is the face's only copy now; the worker makes the next
                // faces into buffers of its own (it takes these, empty, at the hand-over).
                std::vector<u32>().swap(readyImages[f]);
            }
            ready = false;
            if (uploaded && !shownFirstFaces)
            {
                shownFirstFaces = true;
                logMessage(L"CVostrelSkyBox: the sky shows its first faces (" + std::to_wstring(textureSize) + L" px)",
                           irr::ELL_INFORMATION);
            }
        }

        // Returns a copy under the lock. It is empty after the faces were uploaded (their buffers
        // are freed then) and for a face of 6 or above.
        std::vector<u32> CVostrelSkyBox::copyReadyImage(u32 face)
        {
            std::lock_guard<std::mutex> lock(faceMutex);
            return face < 6 ? readyImages[face] : std::vector<u32>();
        }

        // A visible node releases its held first request when it is registered, one frame earlier
        // than render would, and is drawn in the sky box pass.
        void CVostrelSkyBox::OnRegisterSceneNode()
        {
            if (firstRequestHeld && IsVisible)
                requestUpdate();
            if (IsVisible && SceneManager != nullptr)
                SceneManager->registerNodeForRendering(this, irr::scene::ESNRP_SKY_BOX);
            ISceneNode::OnRegisterSceneNode();
        }

        // Picks the face along the look's dominant axis, with ties going to X, then Y: looking
        // along (0,0,-1) gives face 0, the face at z = -1.
        u32 CVostrelSkyBox::orthogonalFace(const vector3df& look)
        {
            const f32 ax = std::fabs(look.X), ay = std::fabs(look.Y), az = std::fabs(look.Z);
            if (ax >= ay && ax >= az)
                return look.X > 0 ? 1 : 3;
            if (ay >= az)
                return look.Y > 0 ? 4 : 5;
            return look.Z > 0 ? 2 : 0;
        }

        // Uploads finished faces first, so a frame draws the newest sky. An orthographic camera
        // gets the face it looks at, stretched as a 2D image over the whole render target. A
        // perspective camera gets the cube centred on itself.
        void CVostrelSkyBox::render()
        {
            if (firstRequestHeld)
                requestUpdate();
            uploadFaces();
            ensureFaceTextures();
            irr::video::IVideoDriver* driver = SceneManager != nullptr ? SceneManager->getVideoDriver() : nullptr;
            irr::scene::ICameraSceneNode* camera = SceneManager != nullptr ? SceneManager->getActiveCamera() : nullptr;
            if (driver == nullptr || camera == nullptr)
                return;
            if (camera->isOrthogonal())
            {
                const vector3df look = (camera->getTarget() - camera->getAbsolutePosition()).normalize();
                irr::video::ITexture* texture = textures[orthogonalFace(look)];
                if (texture == nullptr)
                    return;
                const irr::core::dimension2du& originalSize = texture->getOriginalSize();
                const irr::core::dimension2du& target = driver->getCurrentRenderTargetSize();
                const irr::core::recti source(0, 0, static_cast<irr::s32>(originalSize.Width),
                                              static_cast<irr::s32>(originalSize.Height));
                const irr::core::recti destination(
                    irr::core::position2di(-1, 0),
                    irr::core::dimension2di(static_cast<irr::s32>(target.Width), static_cast<irr::s32>(target.Height)));
                driver->draw2DImage(texture, destination, source, nullptr, nullptr, false);
                return;
            }
            irr::core::matrix4 translate(AbsoluteTransformation);
            translate.setTranslation(camera->getAbsolutePosition());
            // Scaled halfway between the clip planes so the cube lies inside the view range: near
            // 1 and far 3000 give 1500.5.
            const f32 viewDistance = (camera->getNearValue() + camera->getFarValue()) * 0.5f;
            irr::core::matrix4 scale;
            scale.setScale(vector3df(viewDistance, viewDistance, viewDistance));
            driver->setTransform(irr::video::ETS_WORLD, translate * scale);
            for (int i = 0; i < 6; ++i)
            {
                // Binds each face's current texture before setting the material, since textures
                // can be created anew after setTextureSize.
                materials[i].setTexture(0, textures[i]);
                driver->setMaterial(materials[i]);
                // Each face is a fan of four vertices drawn as two triangles.
                driver->drawIndexedTriangleFan(&vertices[i * 4], 4, indices, 2);
            }
        }

        // The index is taken modulo 6; the face's texture is created if needed and bound before
        // the material is returned.
        irr::video::SMaterial& CVostrelSkyBox::getMaterial(u32 i)
        {
            ensureFaceTextures();
            materials[i % 6].setTexture(0, textures[i % 6]);
            return materials[i % 6];
        }

        irr::scene::ESCENE_NODE_TYPE CVostrelSkyBox::getType() const { return VGSB; }

        // A null parent or manager means the original's. The clone gets its own worker and
        // textures; only the face materials are copied, each then pointed at the clone's own
        // texture.
        irr::scene::ISceneNode* CVostrelSkyBox::clone(irr::scene::ISceneNode* newParent,
                                                      irr::scene::ISceneManager* newManager)
        {
            if (newParent == nullptr)
                newParent = Parent;
            if (newManager == nullptr)
                newManager = SceneManager;
            CHeld<CVostrelSkyBox> node =
                adopt(new CVostrelSkyBox(newParent, newManager, ID, timeOfDay, latitude, cloudiness, textureSize));
            node->cloneMembers(this, newManager);
            node->ensureFaceTextures();
            for (int i = 0; i < 6; ++i)
            {
                node->materials[i] = materials[i];
                // The clone draws its own faces.
                node->materials[i].setTexture(0, node->textures[i]);
            }
            return node.release();
        }

        // Writes the base node's attributes, then the four sky parameters under fixed names.
        void CVostrelSkyBox::serializeAttributes(irr::io::IAttributes* out,
                                                 irr::io::SAttributeReadWriteOptions* options) const
        {
            ISceneNode::serializeAttributes(out, options);
            if (out == nullptr)
                return;
            out->addFloat("TimeOfDay", timeOfDay);
            out->addFloat("Latitude", latitude);
            out->addFloat("Cloudiness", cloudiness);
            out->addInt("TextureSize", static_cast<irr::s32>(textureSize));
        }

        // An attribute missing from the input keeps its current value. Cloudiness above 1 is read
        // as a percentage, so 40 becomes 0.4.
        void CVostrelSkyBox::deserializeAttributes(irr::io::IAttributes* in,
                                                   irr::io::SAttributeReadWriteOptions* options)
        {
            ISceneNode::deserializeAttributes(in, options);
            if (in == nullptr)
                return;
            f32 time = timeOfDay, skyLatitude = latitude, skyCloudiness = cloudiness;
            irr::s32 size = static_cast<irr::s32>(textureSize);
            if (in->existsAttribute("TimeOfDay"))
                time = in->getAttributeAsFloat("TimeOfDay");
            if (in->existsAttribute("Latitude"))
                skyLatitude = in->getAttributeAsFloat("Latitude");
            if (in->existsAttribute("Cloudiness"))
                skyCloudiness = in->getAttributeAsFloat("Cloudiness");
            if (in->existsAttribute("TextureSize"))
                size = in->getAttributeAsInt("TextureSize");
            setSkyParameters(time, skyLatitude, fromPercent(skyCloudiness));
            // The size is held to the allowed range, with a warning when the file asked for more.
            holdTextureSizeFromFile(size, L"TextureSize");
            // The file's parameters are in: the worker computes the first faces now.
            if (firstRequestHeld)
                requestUpdate();
        }

        // Each setter requests new faces only when the value really changes (by more than 0.0001).
        void CVostrelSkyBox::setTimeOfDay(f32 hours)
        {
            if (!differs(hours, timeOfDay))
                return;
            timeOfDay = hours;
            requestUpdate();
        }

        void CVostrelSkyBox::setLatitude(f32 degrees)
        {
            if (!differs(degrees, latitude))
                return;
            latitude = degrees;
            requestUpdate();
        }

        // Cloudiness above 1 is read as a percentage, so 75 becomes 0.75.
        void CVostrelSkyBox::setCloudiness(f32 value)
        {
            value = fromPercent(value);
            if (!differs(value, cloudiness))
                return;
            cloudiness = value;
            requestUpdate();
        }

        // Changes any of the three at once with a single request, rather than up to three.
        void CVostrelSkyBox::setSkyParameters(f32 newTimeOfDay, f32 newLatitude, f32 newCloudiness)
        {
            newCloudiness = fromPercent(newCloudiness);
            if (!differs(newTimeOfDay, timeOfDay) && !differs(newLatitude, latitude) &&
                !differs(newCloudiness, cloudiness))
                return;
            timeOfDay = newTimeOfDay;
            latitude = newLatitude;
            cloudiness = newCloudiness;
            requestUpdate();
        }

        // The smaller of MaxSkyTextureSize and the driver's shorter side. A driver side below 64
        // is ignored.
        u32 CVostrelSkyBox::maxTextureSize() const
        {
            u32 largest = MaxSkyTextureSize;
            irr::video::IVideoDriver* driver = SceneManager != nullptr ? SceneManager->getVideoDriver() : nullptr;
            if (driver != nullptr)
            {
                const irr::core::dimension2du driverLargest = driver->getMaxTextureSize();
                const u32 side = std::min(driverLargest.Width, driverLargest.Height);
                // A driver that names no size (or a tiny one) leaves the own bound.
                if (side >= 64)
                    largest = std::min(largest, side);
            }
            return largest;
        }

        // Raises sizes below 64 to 64 and holds them to maxTextureSize: 8192 on a driver limited
        // to 4096 gives 4096. Faces waiting for upload have the old size, so they are dropped
        // under faceMutex before the textures are recreated and new faces requested. Returns the
        // size kept.
        u32 CVostrelSkyBox::setTextureSize(u32 size)
        {
            if (size < 64)
                size = 64;
            size = std::min(size, maxTextureSize());
            if (size == textureSize)
                return textureSize;
            textureSize = size;
            {
                std::lock_guard<std::mutex> lock(faceMutex);
                for (std::vector<u32>& image : readyImages)
                    image.clear();
                ready = false;
            }
            createFaceTextures();
            requestUpdate();
            return textureSize;
        }

        vector3df CVostrelSkyBox::computeSunDirection() const { return computeSunDirection(timeOfDay, latitude); }

        vector3df CVostrelSkyBox::getLightDirection() const { return -computeSunDirection(); }

        // True from a request until the worker has handed over or dropped its faces, and also
        // while the first request is held.
        bool CVostrelSkyBox::isUpdating() const { return firstRequestHeld || requested || busy; }

        // Releases a held first request, then polls every 5 ms until the worker is idle; the faces
        // are then ready for uploadFaces.
        void CVostrelSkyBox::waitForUpdate() const
        {
            if (firstRequestHeld)
                const_cast<CVostrelSkyBox*>(this)->requestUpdate();
            while (isUpdating())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }

        // Null for an index above 5; the textures are created first if needed.
        irr::video::ITexture* CVostrelSkyBox::getFaceTexture(u32 i) const
        {
            if (i > 5)
                return nullptr;
            ensureFaceTextures();
            return textures[i];
        }

        // Writes one empty element carrying the four parameters, the floats in fixed notation with
        // six decimals whatever the locale.
        bool CVostrelSkyBox::writeXml(irr::io::IXMLWriter* writer) const
        {
            if (writer == nullptr)
                return false;
            const std::wstring time = fixed6(timeOfDay), latitudeText = fixed6(latitude),
                               cloudinessText = fixed6(cloudiness);
            const std::wstring size = std::to_wstring(textureSize);
            writer->writeElement(L"vostrel_skybox", true, L"time_of_day", time.c_str(), L"latitude",
                                 latitudeText.c_str(), L"cloudiness", cloudinessText.c_str(), L"texture_size",
                                 size.c_str());
            writer->writeLineBreak();
            return true;
        }

        // Reads forward until the reader stands on the element and returns false if the input ends
        // first. The element's attributes are then applied.
        bool CVostrelSkyBox::readXml(irr::io::IXMLReader* reader)
        {
            if (reader == nullptr)
                return false;
            auto atElement = [reader] {
                return reader->getNodeType() == irr::io::EXN_ELEMENT &&
                       std::wcscmp(reader->getNodeName(), L"vostrel_skybox") == 0;
            };
            while (!atElement())
                if (!reader->read())
                    return false;
            readXmlParameters(reader);
            return true;
        }

        // Reads the attributes of the element the reader stands on. A missing attribute keeps the
        // current value.
        void CVostrelSkyBox::readXmlParameters(irr::io::IXMLReader* reader)
        {
            if (reader == nullptr)
                return;
            f32 time = timeOfDay, skyLatitude = latitude, skyCloudiness = cloudiness;
            irr::s32 size = static_cast<irr::s32>(textureSize);
            if (reader->getAttributeValue(L"time_of_day") != nullptr)
                time = reader->getAttributeValueAsFloat(L"time_of_day");
            if (reader->getAttributeValue(L"latitude") != nullptr)
                skyLatitude = reader->getAttributeValueAsFloat(L"latitude");
            if (reader->getAttributeValue(L"cloudiness") != nullptr)
                skyCloudiness = reader->getAttributeValueAsFloat(L"cloudiness");
            if (reader->getAttributeValue(L"texture_size") != nullptr)
                size = reader->getAttributeValueAsInt(L"texture_size");
            setSkyParameters(time, skyLatitude, fromPercent(skyCloudiness));
            holdTextureSizeFromFile(size, L"texture_size");
        }

        // A negative size becomes 0 and then 64. A warning is logged only when the file asked for
        // more than was kept: 8192 held to 4096 warns, while 32 raised to 64 does not.
        void CVostrelSkyBox::holdTextureSizeFromFile(irr::s32 size, const wchar_t* attribute)
        {
            const u32 kept = setTextureSize(size < 0 ? 0u : static_cast<u32>(size));
            if (size <= static_cast<irr::s32>(kept))
                return;
            const std::wstring text =
                L"CVostrelSkyBox: the attribute \"" + std::wstring(attribute) + L"\" of the sky \"" +
                std::wstring(getName(), getName() + std::strlen(getName())) + L"\" is " + std::to_wstring(size) +
                L", more than the largest face; held to " + std::to_wstring(kept);
            logMessage(text.c_str(), irr::ELL_WARNING);
        }
    }
}
