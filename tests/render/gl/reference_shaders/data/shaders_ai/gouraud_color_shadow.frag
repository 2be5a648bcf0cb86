#version 120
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
