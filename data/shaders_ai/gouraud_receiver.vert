#version 120
// Gouraud-lit receiver with the light-space coordinates of the three cascades.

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


void main()
{
    receiverVertex();
}
