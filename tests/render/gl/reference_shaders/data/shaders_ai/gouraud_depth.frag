#version 120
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
