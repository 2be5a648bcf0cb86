/*
 * Holds the GLSL 1.20 source of the shadow renderer's programs: caster programs that write packed
 * depth or transmitted colour into atlas tiles, receiver programs that light a surface and look
 * its shadow up in three cascades, and a pair that hides a material. Receiver sources are built at
 * start-up by joining a version line, the program's own uniforms, a shared block and a main, so
 * the one- and two-layer receivers share their vertex and lighting code. The depth packing in
 * DepthFragmentProgram and unpackDepth in the shared fragment block must stay in step, as must the
 * varyings declared by the shared vertex and fragment blocks.
 */
#include "shaders/shadowShaderTexts.h"
#include <string>

namespace vostrel
{
    namespace shaders
    {
        // Transforms by the world matrix and then the light's view-projection in two steps, and
        // passes the texture coordinates on so the fragment programs can discard by alpha.
        const char* const CasterVertexProgram = R"GLSL(#version 120
// Shadow casters: position in the light's clip space, texture coordinates passed on.
uniform mat4 uLightViewProj;
uniform mat4 uWorld;

void main()
{
    vec4 worldPosition = uWorld * gl_Vertex;
    gl_Position = uLightViewProj * worldPosition;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
)GLSL";

        // A transparent caster is dropped where its scaled alpha is below 0.05 and an opaque one
        // where the texel's alpha is below 0.2, so texels with low alpha write no depth. For depth
        // 0.5, fract gives (0.5, 0.5, 0.5), the carry subtraction makes it (0.49804, 0.49804,
        // 0.5), and unpackDepth sums that back to 0.5. The clamp to 0.999999 keeps depth 1 from
        // wrapping to 0 in fract, which would read as nearest.
        const char* const DepthFragmentProgram = R"GLSL(#version 120
// Window depth packed into red, green and blue (1, 1/255, 1/65025 steps).
uniform sampler2D uDiffuseMap;
uniform int uIsTransparent;
uniform float uAlpha;

void main()
{
    vec4 texel = texture2D(uDiffuseMap, gl_TexCoord[0].xy);
    if (uIsTransparent == 1)
    {
        if (uAlpha * texel.a < 0.05)
            discard;
    }
    else if (texel.a < 0.2)
        discard;
    float v = clamp(gl_FragCoord.z, 0.0, 1.0);
    vec3 enc = fract(vec3(1.0, 255.0, 65025.0) * clamp(v, 0.0, 0.999999));
    enc -= vec3(enc.y / 255.0, enc.z / 255.0, 0.0);
    gl_FragColor = vec4(enc, 1.0);
}
)GLSL";

        // White is mixed towards 70% of the texel colour by the caster's effective alpha: a pure
        // red texel at alpha 0.5 gives (0.85, 0.5, 0.5).
        const char* const ColorShadowFragmentProgram = R"GLSL(#version 120
// The colour light takes on through a transparent caster; white where nothing covers.
uniform sampler2D uDiffuseMap;
uniform float uAlpha;

void main()
{
    vec4 texel = texture2D(uDiffuseMap, gl_TexCoord[0].xy);
    if (texel.a < 0.05)
        discard;
    float a = clamp(uAlpha * texel.a, 0.0, 1.0);
    gl_FragColor = vec4(mix(vec3(1.0), texel.rgb * 0.7, a), 1.0);
}
)GLSL";

        namespace
        {
            // Shared vertex block; each receiver vertex program adds a main that calls
            // receiverVertex. shadowCoord maps light clip space to 0..1 texture and depth space
            // and keeps w: a point at NDC (-1, 0, 1) becomes (0, 0.5, 1). The screen position
            // comes from uWorldViewProj, the shadow coordinates from the world position. Slope
            // example: at 45 degrees to the light, c is 0.707 and vSlope 1.
            const char* const ReceiverVertexCommon = R"GLSL(
uniform mat4 uWorld;
uniform mat4 uWorldViewProj;
uniform mat4 uLightViewProj0;
uniform mat4 uLightViewProj1;
uniform mat4 uLightViewProj2;
uniform vec3 uLightDir;
uniform vec4 uLightColor;
uniform vec4 uAmbientColor;

varying vec4 vGouraudDiffuse;
varying vec4 vGouraudAmbient;
varying vec4 vShadowCoord0;
varying vec4 vShadowCoord1;
varying vec4 vShadowCoord2;
varying float vSlope;

vec4 shadowCoord(mat4 lightViewProj, vec4 worldPosition)
{
    vec4 clip = lightViewProj * worldPosition;
    return vec4(clip.xyz / clip.w * 0.5 + 0.5, clip.w);
}

void receiverVertex()
{
    vec4 worldPosition = uWorld * gl_Vertex;
    gl_Position = uWorldViewProj * gl_Vertex;
    vec3 n = normalize(mat3(uWorld) * gl_Normal);
    // The depth bias grows with the slope of the surface to the light (tan of the angle,
    // clamped to 4): it follows the normal, so it is worked out here, once a vertex.
    float c = clamp(dot(n, uLightDir), 0.0, 1.0);
    vSlope = clamp(sqrt(clamp(1.0 - c * c, 0.0, 1.0)) / max(c, 0.001), 0.0, 4.0);
    vGouraudDiffuse = uLightColor * max(dot(n, uLightDir), 0.0);
    vGouraudAmbient = uAmbientColor;
    vShadowCoord0 = shadowCoord(uLightViewProj0, worldPosition);
    vShadowCoord1 = shadowCoord(uLightViewProj1, worldPosition);
    vShadowCoord2 = shadowCoord(uLightViewProj2, worldPosition);
    gl_TexCoord[0] = gl_MultiTexCoord0;
}

)GLSL";
        }

        namespace
        {
            // ReceiverVertexCommon points to a literal, so it is ready before this string is
            // built.
            const std::string ReceiverVertexText =
                std::string(
                    "#version 120\n// Gouraud-lit receiver with the light-space coordinates of the three cascades.\n") +
                ReceiverVertexCommon + R"GLSL(
void main()
{
    receiverVertex();
}
)GLSL";

            // uHas2TCoords set to 1 takes the mesh's second coordinate set for the second layer;
            // any other value reuses the first set.
            const std::string Receiver2LayerVertexText =
                std::string(
                    "#version 120\n// Two-layer receiver: the second layer uses the second coordinate set when the mesh has one.\n") +
                ReceiverVertexCommon + R"GLSL(
uniform int uHas2TCoords;

void main()
{
    receiverVertex();
    gl_TexCoord[1] = uHas2TCoords == 1 ? gl_MultiTexCoord1 : gl_MultiTexCoord0;
}
)GLSL";
        }

        // These pointers are set during dynamic initialisation, after the strings defined above
        // them in this file, and point into those strings, which live until the program ends.
        const char* const ReceiverVertexProgram = ReceiverVertexText.c_str();
        const char* const Receiver2LayerVertexProgram = Receiver2LayerVertexText.c_str();

        namespace
        {
            // Shared lighting block placed between each receiver's own uniforms and its main;
            // shadedLight must run first in a pixel, since it sets the global texelSize that
            // tileClamp and solidShadow read. Cascade choice in shadowFactor: with d0 0.5 cascade
            // 0 is used alone; with d0 0.875 the band is 0.5, smoothUnit gives weight 0.5 and
            // cascade 1 is mixed in half; from 0.95 it has full weight, and from 0.98 cascade 1 is
            // first. Four taps give lit shares of 0, 0.25, 0.5, 0.75 or 1.
            const char* const ReceiverFragmentCommon = R"GLSL(
uniform sampler2D uShadowMap;
uniform sampler2D uShadowMapTrans;
uniform sampler2D uShadowColorMap;
uniform int uShadowMode;
uniform float uShadowMapSize;

varying vec4 vGouraudDiffuse;
varying vec4 vGouraudAmbient;
varying vec4 vShadowCoord0;
varying vec4 vShadowCoord1;
varying vec4 vShadowCoord2;
varying float vSlope;

// The software rasteriser runs every branch of a block of pixels and reads a uniform inside a
// branch lane by lane; only a loop's next turn waits until one of the block's pixels needs it.
// So the uniforms are read once in main, divisions by constants are multiplications, and the
// next cascade is a loop's second turn.

// Width of an atlas texel in atlas coordinates (set in main).
float texelSize;

float unpackDepth(vec4 c)
{
    return c.r + c.g * (1.0 / 255.0) + c.b * (1.0 / 65025.0);
}

bool outside(vec3 p)
{
    return p.x < 0.001 || p.y < 0.001 || p.z < 0.001 || p.x > 0.999 || p.y > 0.999 || p.z > 0.999;
}

// smoothstep's curve on a value already scaled to 0..1.
float smoothUnit(float t)
{
    return t * t * (3.0 - 2.0 * t);
}

// Cascade 0 is the upper half of the atlas, cascades 1 and 2 the lower quarters: atlas
// coordinates = offset + scale * cascade coordinates (xy scale, zw offset).
vec4 tileTransform(int cascade)
{
    return cascade == 0 ? vec4(1.0, 0.5, 0.0, 0.5) : (cascade == 1 ? vec4(0.5, 0.5, 0.0, 0.0) : vec4(0.5, 0.5, 0.5, 0.0));
}

// The rectangle every tap of a cascade is clamped to, so that no tap reads a neighbouring tile.
vec4 tileClamp(int cascade)
{
    float texel = texelSize;
    return cascade == 0 ? vec4(texel, 0.5 + texel, 1.0 - texel, 1.0 - texel)
                        : (cascade == 1 ? vec4(texel, texel, 0.5 - texel, 0.5 - texel)
                                        : vec4(0.5 + texel, texel, 1.0 - texel, 0.5 - texel));
}

// 1 inside cascade 2, falling to 0 towards its edges (smoothstep from 0.85 to 0.98).
float edgeFade(vec3 p)
{
    float d = max(max(abs(p.x - 0.5) * 2.0, abs(p.y - 0.5) * 2.0), p.z);
    return 1.0 - smoothUnit(clamp((d - 0.85) * (1.0 / 0.13), 0.0, 1.0));
}

// Share of light that reaches p past the opaque casters (four taps), faded out towards the
// edge of cascade 2. Written without branches on the cascade. A texel that no caster drew is
// white and unpacks above every depth inside the light box (p.z <= 0.999 there), so it passes
// the depth test as it is.
float solidShadow(vec3 p, float bias, int cascade)
{
    vec4 tile = tileTransform(cascade);
    vec4 rect = tileClamp(cascade);
    float o = (cascade == 0 ? 0.75 : 0.5) * texelSize;
    vec2 base = tile.zw + tile.xy * p.xy;
    float z = p.z - bias;
    float lit = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        vec2 offset = vec2((i == 0 || i == 2) ? -o : o, i < 2 ? -o : o);
        vec4 tap = texture2D(uShadowMap, clamp(base + offset, rect.xy, rect.zw));
        lit += z <= unpackDepth(tap) ? 1.0 : 0.0;
    }
    float result = lit * 0.25;
    if (cascade == 2)
        result = mix(1.0, result, edgeFade(p));
    return outside(p) ? 1.0 : result;
}

// Colour of the light that reaches p through transparent casters (white where none is, and
// without coloured shadows). The renderer builds each receiver a second time with
// OPAQUE_CASTERS_ONLY defined and draws with that one while no transparent caster is in the
// frame (the transparent atlases hold only white): the taps below would cost as much as the
// solid ones and change nothing.
vec3 shadowColor(vec3 p, float bias, int cascade, bool colored)
{
#ifdef OPAQUE_CASTERS_ONLY
    return vec3(1.0);
#else
    vec4 tile = tileTransform(cascade);
    vec4 rect = tileClamp(cascade);
    vec2 uv = clamp(tile.zw + tile.xy * p.xy, rect.xy, rect.zw);
    vec4 tap = texture2D(uShadowMapTrans, uv);
    vec3 color = vec3(1.0);
    if (p.z - bias > unpackDepth(tap))
        color = texture2D(uShadowColorMap, uv).rgb;
    if (cascade == 2)
        color = mix(vec3(1.0), color, edgeFade(p));
    return outside(p) || !colored ? vec3(1.0) : color;
#endif
}

// Solid shadow times transmitted colour, blended across cascade borders: cascade 0 where it
// covers the point, else cascade 1, else cascade 2; near a border (weight above 0) the next
// cascade is blended in. The next cascade is looked up in that band alone, as the loop's
// second turn.
vec3 shadowFactor(bool colored)
{
    vec3 biases = vec3(0.0003, 0.0005, 0.00025) + vec3(0.0005, 0.0008, 0.0004) * vSlope;
    vec3 p0 = vShadowCoord0.xyz;
    vec3 p1 = vShadowCoord1.xyz;
    vec3 p2 = vShadowCoord2.xyz;
    float d0 = max(abs(p0.x - 0.5), abs(p0.y - 0.5)) * 2.0;
    float d1 = max(abs(p1.x - 0.5), abs(p1.y - 0.5)) * 2.0;
    bool use0 = d0 < 0.98 && p0.z >= 0.001 && p0.z <= 0.999;
    bool use1 = !use0 && d1 < 0.98 && p1.z >= 0.001 && p1.z <= 0.999;
    int first = use0 ? 0 : (use1 ? 1 : 2);
    float band = clamp(((use0 ? d0 : d1) - 0.80) * (1.0 / 0.15), 0.0, 1.0);
    float weight = use0 || use1 ? smoothUnit(band) : 0.0;
    vec3 p = use0 ? p0 : (use1 ? p1 : p2);
    float bias = use0 ? biases.x : (use1 ? biases.y : biases.z);
    int cascade = first;
    float solid = 1.0;
    vec3 color = vec3(1.0);
    while (true)
    {
        float lookupSolid = solidShadow(p, bias, cascade);
        vec3 lookupColor = shadowColor(p, bias, cascade, colored);
        solid = cascade == first ? lookupSolid : mix(solid, lookupSolid, weight);
        color = cascade == first ? lookupColor : mix(color, lookupColor, weight);
        if (cascade != first || weight <= 0.0)
            break;
        p = use0 ? p1 : p2;
        bias = use0 ? biases.y : biases.z;
        cascade = use0 ? 1 : 2;
    }
    return solid * color;
}

// The light on a pixel: ambient plus the direct light times its shadow (shadow mode 0: none;
// 1: opaque casters only; 2: also the coloured shadow of transparent casters). A face turned
// away from the light has no direct light, so its shadow changes nothing.
vec3 shadedLight()
{
    texelSize = 1.0 / uShadowMapSize;
    int mode = uShadowMode;
    vec3 shadow = mode == 0 ? vec3(1.0) : shadowFactor(mode >= 2);
    return vGouraudAmbient.rgb + vGouraudDiffuse.rgb * shadow;
}

)GLSL";
        }

        namespace
        {
            // Transparent receivers scale the texel's alpha by uAlpha; opaque ones keep the
            // texel's own alpha. Only the colour is lit, never the alpha.
            const std::string ReceiverFragmentText =
                std::string("#version 120\n// Receiver: texture times ambient plus shadowed direct light.\n") + R"GLSL(
uniform sampler2D uDiffuseMap;
uniform int uIsTransparent;
uniform float uAlpha;
)GLSL" + ReceiverFragmentCommon +
                R"GLSL(
void main()
{
    bool transparent = uIsTransparent == 1;
    float alphaScale = uAlpha;
    vec4 texel = texture2D(uDiffuseMap, gl_TexCoord[0].xy);
    vec3 light = shadedLight();
    float alpha = transparent ? texel.a * alphaScale : texel.a;
    gl_FragColor = vec4(texel.rgb * light, alpha);
}
)GLSL";

            // The second texture's alpha decides the blend: alpha 0.25 gives 75% of the first
            // layer and 25% of the second. The output alpha is always 1.
            const std::string Receiver2LayerFragmentText =
                std::string(
                    "#version 120\n// Two-layer receiver: the second layer blended over the first by its alpha.\n") +
                R"GLSL(
uniform sampler2D uDiffuseMap1;
uniform sampler2D uDiffuseMap2;
)GLSL" + ReceiverFragmentCommon +
                R"GLSL(
void main()
{
    vec4 t1 = texture2D(uDiffuseMap1, gl_TexCoord[0].xy);
    vec4 t2 = texture2D(uDiffuseMap2, gl_TexCoord[1].xy);
    vec4 texel = mix(t1, t2, t2.a);
    gl_FragColor = vec4(texel.rgb * shadedLight(), 1.0);
}
)GLSL";
        }

        // Set in the same way as the vertex program pointers above.
        const char* const ReceiverFragmentProgram = ReceiverFragmentText.c_str();
        const char* const Receiver2LayerFragmentProgram = Receiver2LayerFragmentText.c_str();

        // ftransform gives the fixed-function position, so this pair needs no uniforms.
        const char* const HideVertexProgram = R"GLSL(#version 120
void main()
{
    gl_Position = ftransform();
}
)GLSL";

        // Every fragment is discarded, so the pass writes neither colour nor depth.
        const char* const HideFragmentProgram = R"GLSL(#version 120
// Makes a material invisible in a pass.
void main()
{
    discard;
}
)GLSL";
    }
}
