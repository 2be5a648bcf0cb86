#version 120
// Shadow casters: position in the light's clip space, texture coordinates passed on.
uniform mat4 uLightViewProj;
uniform mat4 uWorld;

void main()
{
    vec4 worldPosition = uWorld * gl_Vertex;
    gl_Position = uLightViewProj * worldPosition;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
