#version 120
// Two-layer receiver: the second layer uses the second coordinate set when the mesh has one.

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
varying vec3 vWorldNormal;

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
    vWorldNormal = n;
    vGouraudDiffuse = uLightColor * max(dot(n, uLightDir), 0.0);
    vGouraudAmbient = uAmbientColor;
    vShadowCoord0 = shadowCoord(uLightViewProj0, worldPosition);
    vShadowCoord1 = shadowCoord(uLightViewProj1, worldPosition);
    vShadowCoord2 = shadowCoord(uLightViewProj2, worldPosition);
    gl_TexCoord[0] = gl_MultiTexCoord0;
}


uniform int uHas2TCoords;

void main()
{
    receiverVertex();
    gl_TexCoord[1] = uHas2TCoords == 1 ? gl_MultiTexCoord1 : gl_MultiTexCoord0;
}
