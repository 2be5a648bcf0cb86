#version 120
// Receiver: texture times ambient plus shadowed direct light.

uniform sampler2D uDiffuseMap;
uniform int uIsTransparent;
uniform float uAlpha;

uniform sampler2D uShadowMap;
uniform sampler2D uShadowMapTrans;
uniform sampler2D uShadowColorMap;
uniform vec3 uLightDir;
uniform int uShadowMode;
uniform float uShadowMapSize;

varying vec4 vGouraudDiffuse;
varying vec4 vGouraudAmbient;
varying vec4 vShadowCoord0;
varying vec4 vShadowCoord1;
varying vec4 vShadowCoord2;
varying vec3 vWorldNormal;

float unpackDepth(vec4 c)
{
    return c.r + c.g / 255.0 + c.b / 65025.0;
}

bool untouched(vec4 c)
{
    return c.r >= 0.999 && c.g >= 0.999 && c.b >= 0.999;
}

bool outside(vec3 p)
{
    return p.x < 0.001 || p.y < 0.001 || p.z < 0.001 || p.x > 0.999 || p.y > 0.999 || p.z > 0.999;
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
    float texel = 1.0 / uShadowMapSize;
    return cascade == 0 ? vec4(texel, 0.5 + texel, 1.0 - texel, 1.0 - texel)
                        : (cascade == 1 ? vec4(texel, texel, 0.5 - texel, 0.5 - texel)
                                        : vec4(0.5 + texel, texel, 1.0 - texel, 0.5 - texel));
}

float edgeFade(vec3 p)
{
    return 1.0 - smoothstep(0.85, 0.98, max(max(abs(p.x - 0.5) * 2.0, abs(p.y - 0.5) * 2.0), p.z));
}

// Share of light that reaches p past the opaque casters (four taps), faded out towards the
// edge of cascade 2. Written without branches on the cascade: the software rasteriser runs
// every branch of a divergent block.
float solidShadow(vec3 p, float bias, int cascade)
{
    vec4 tile = tileTransform(cascade);
    vec4 rect = tileClamp(cascade);
    float o = (cascade == 0 ? 0.75 : 0.5) / uShadowMapSize;
    vec2 base = tile.zw + tile.xy * p.xy;
    float lit = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        vec2 offset = vec2((i == 0 || i == 2) ? -o : o, i < 2 ? -o : o);
        vec4 tap = texture2D(uShadowMap, clamp(base + offset, rect.xy, rect.zw));
        lit += (untouched(tap) || p.z - bias <= unpackDepth(tap)) ? 1.0 : 0.0;
    }
    float result = lit * 0.25;
    if (cascade == 2)
        result = mix(1.0, result, edgeFade(p));
    return outside(p) ? 1.0 : result;
}

// Colour of the light that reaches p through transparent casters (white where none is).
vec3 shadowColor(vec3 p, float bias, int cascade)
{
    // Mode 1: no transparent caster in the frame, so the transparent atlases hold only white.
    if (uShadowMode < 2)
        return vec3(1.0);
    vec4 tile = tileTransform(cascade);
    vec4 rect = tileClamp(cascade);
    vec2 uv = clamp(tile.zw + tile.xy * p.xy, rect.xy, rect.zw);
    vec4 tap = texture2D(uShadowMapTrans, uv);
    vec3 color = vec3(1.0);
    if (!untouched(tap) && p.z - bias > unpackDepth(tap))
        color = texture2D(uShadowColorMap, uv).rgb;
    if (cascade == 2)
        color = mix(vec3(1.0), color, edgeFade(p));
    return outside(p) ? vec3(1.0) : color;
}

// Solid shadow times transmitted colour, blended across cascade borders: cascade 0 where it
// covers the point, else cascade 1, else cascade 2; near a border the next cascade is blended in.
vec3 shadowFactor()
{
    if (uShadowMode == 0)
        return vec3(1.0);
    float c = clamp(dot(vWorldNormal, uLightDir), 0.0, 1.0);
    float t = sqrt(clamp(1.0 - c * c, 0.0, 1.0)) / max(c, 0.001);
    float slope = clamp(t, 0.0, 4.0);
    vec3 biases = vec3(0.0003, 0.0005, 0.00025) + vec3(0.0005, 0.0008, 0.0004) * slope;
    vec3 p0 = vShadowCoord0.xyz;
    vec3 p1 = vShadowCoord1.xyz;
    vec3 p2 = vShadowCoord2.xyz;
    float d0 = max(abs(p0.x - 0.5), abs(p0.y - 0.5)) * 2.0;
    float d1 = max(abs(p1.x - 0.5), abs(p1.y - 0.5)) * 2.0;
    bool use0 = d0 < 0.98 && p0.z >= 0.001 && p0.z <= 0.999;
    bool use1 = !use0 && d1 < 0.98 && p1.z >= 0.001 && p1.z <= 0.999;
    int first = use0 ? 0 : (use1 ? 1 : 2);
    float weight = use0 ? smoothstep(0.80, 0.95, d0) : (use1 ? smoothstep(0.80, 0.95, d1) : 0.0);
    vec3 pFirst = use0 ? p0 : (use1 ? p1 : p2);
    float biasFirst = use0 ? biases.x : (use1 ? biases.y : biases.z);
    float solid = solidShadow(pFirst, biasFirst, first);
    vec3 color = shadowColor(pFirst, biasFirst, first);
    if (weight > 0.0)
    {
        vec3 pNext = use0 ? p1 : p2;
        float biasNext = use0 ? biases.y : biases.z;
        int next = use0 ? 1 : 2;
        solid = mix(solid, solidShadow(pNext, biasNext, next), weight);
        color = mix(color, shadowColor(pNext, biasNext, next), weight);
    }
    return solid * color;
}


void main()
{
    vec4 texel = texture2D(uDiffuseMap, gl_TexCoord[0].xy);
    // Faces turned away from the light have no direct light to shade.
    vec3 light = vGouraudAmbient.rgb;
    if (vGouraudDiffuse.r + vGouraudDiffuse.g + vGouraudDiffuse.b > 0.0)
        light += vGouraudDiffuse.rgb * shadowFactor();
    float alpha = uIsTransparent == 1 ? texel.a * uAlpha : texel.a;
    gl_FragColor = vec4(texel.rgb * light, alpha);
}
