#pragma once

namespace vostrel
{
    namespace shaders
    {
        // The built-in GLSL 1.20 programs of the shadow renderer. The files below data/shaders_ai/
        // hold the same programs; these texts are used when any of those files is missing.
        // Uniform types match the engine's setters: matrices and colours as float arrays,
        // flags as int, samplers as int. No program declares a bool uniform.
        extern const char* const CasterVertexProgram; // depth and transmitted colour
        extern const char* const DepthFragmentProgram;
        extern const char* const ColorShadowFragmentProgram;
        extern const char* const ReceiverVertexProgram; // receiver and transparent receiver
        extern const char* const ReceiverFragmentProgram;
        extern const char* const Receiver2LayerVertexProgram;
        extern const char* const Receiver2LayerFragmentProgram;
        // Defined in a receiver's fragment program (withShaderDefine), it leaves out the coloured
        // shadow of transparent casters: the renderer draws with those programs while no
        // transparent caster is in the frame.
        constexpr const char* OpaqueCastersOnlyDefine = "OPAQUE_CASTERS_ONLY";
        extern const char* const HideVertexProgram;
        extern const char* const HideFragmentProgram;
    }
}
