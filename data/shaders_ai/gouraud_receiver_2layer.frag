#version 120
// Two-layer receiver: the second layer blended over the first by its alpha.

uniform sampler2D uDiffuseMap1;
uniform sampler2D uDiffuseMap2;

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

// Cascade 0 is the upper half of the atlas, cascades 1 and 2 the lower quarters.
vec2 atlasCoord(vec2 uv, int cascade)
{
    if (cascade == 0)
        return vec2(uv.x, 0.5 + 0.5 * uv.y);
    if (cascade == 1)
        return vec2(0.5 * uv.x, 0.5 * uv.y);
    return vec2(0.5 + 0.5 * uv.x, 0.5 * uv.y);
}

// Keeps every tap inside its own tile.
vec2 clampToTile(vec2 uv, int cascade)
{
    float texel = 1.0 / uShadowMapSize;
    if (cascade == 0)
        return clamp(uv, vec2(texel, 0.5 + texel), vec2(1.0 - texel, 1.0 - texel));
    if (cascade == 1)
        return clamp(uv, vec2(texel, texel), vec2(0.5 - texel, 0.5 - texel));
    return clamp(uv, vec2(0.5 + texel, texel), vec2(1.0 - texel, 0.5 - texel));
}

float edgeFade(vec3 p)
{
    return 1.0 - smoothstep(0.85, 0.98, max(max(abs(p.x - 0.5) * 2.0, abs(p.y - 0.5) * 2.0), p.z));
}

float solidShadow(vec3 p, float bias, int cascade)
{
    if (outside(p))
        return 1.0;
    float texel = 1.0 / uShadowMapSize;
    float o = (cascade == 0 ? 0.75 : 0.5) * texel;
    vec2 base = atlasCoord(p.xy, cascade);
    float lit = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        vec2 offset = vec2((i == 0 || i == 2) ? -o : o, i < 2 ? -o : o);
        vec4 tap = texture2D(uShadowMap, clampToTile(base + offset, cascade));
        if (untouched(tap) || p.z - bias <= unpackDepth(tap))
            lit += 1.0;
    }
    float result = lit * 0.25;
    if (cascade == 2)
        result = mix(1.0, result, edgeFade(p));
    return result;
}

vec3 shadowColor(vec3 p, float bias, int cascade)
{
    if (outside(p))
        return vec3(1.0);
    vec2 uv = clampToTile(atlasCoord(p.xy, cascade), cascade);
    vec4 tap = texture2D(uShadowMapTrans, uv);
    if (untouched(tap))
        return vec3(1.0);
    if (p.z - bias > unpackDepth(tap))
    {
        vec3 color = texture2D(uShadowColorMap, uv).rgb;
        if (cascade == 2)
            color = mix(vec3(1.0), color, edgeFade(p));
        return color;
    }
    return vec3(1.0);
}

// Solid shadow times transmitted colour, blended across cascade borders.
vec3 shadowFactor()
{
    if (uShadowMode == 0)
        return vec3(1.0);
    float c = clamp(dot(vWorldNormal, uLightDir), 0.0, 1.0);
    float t = sqrt(clamp(1.0 - c * c, 0.0, 1.0)) / max(c, 0.001);
    float slope = clamp(t, 0.0, 4.0);
    float bias0 = 0.0003 + 0.0005 * slope;
    float bias1 = 0.0005 + 0.0008 * slope;
    float bias2 = 0.00025 + 0.0004 * slope;
    vec3 p0 = vShadowCoord0.xyz;
    vec3 p1 = vShadowCoord1.xyz;
    vec3 p2 = vShadowCoord2.xyz;
    float d0 = max(abs(p0.x - 0.5), abs(p0.y - 0.5)) * 2.0;
    float d1 = max(abs(p1.x - 0.5), abs(p1.y - 0.5)) * 2.0;
    bool in0 = p0.z >= 0.001 && p0.z <= 0.999;
    bool in1 = p1.z >= 0.001 && p1.z <= 0.999;
    float solid;
    vec3 color;
    if (d0 < 0.98 && in0)
    {
        solid = solidShadow(p0, bias0, 0);
        color = shadowColor(p0, bias0, 0);
        if (d0 > 0.80)
        {
            float w = smoothstep(0.80, 0.95, d0);
            solid = mix(solid, solidShadow(p1, bias1, 1), w);
            color = mix(color, shadowColor(p1, bias1, 1), w);
        }
    }
    else if (d1 < 0.98 && in1)
    {
        solid = solidShadow(p1, bias1, 1);
        color = shadowColor(p1, bias1, 1);
        if (d1 > 0.80)
        {
            float w = smoothstep(0.80, 0.95, d1);
            solid = mix(solid, solidShadow(p2, bias2, 2), w);
            color = mix(color, shadowColor(p2, bias2, 2), w);
        }
    }
    else
    {
        solid = solidShadow(p2, bias2, 2);
        color = shadowColor(p2, bias2, 2);
    }
    return solid * color;
}


void main()
{
    vec4 t1 = texture2D(uDiffuseMap1, gl_TexCoord[0].xy);
    vec4 t2 = texture2D(uDiffuseMap2, gl_TexCoord[1].xy);
    vec4 texel = mix(t1, t2, t2.a);
    vec3 light = vGouraudAmbient.rgb + vGouraudDiffuse.rgb * shadowFactor();
    gl_FragColor = vec4(texel.rgb * light, 1.0);
}
