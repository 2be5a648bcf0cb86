/*
 * Creates the shadow renderer's nine shader material types through the driver's GPU programming
 * services and logs each one that fails. The programs come from the eight data files only when
 * every one of them exists, otherwise from the built-in texts; the hide material is built from
 * text either way. Each of the three receivers is built a second time with a define added to its
 * fragment program, which gives the variants for frames without transparent casters. The callback
 * is told the hide type.
 */
#include "render/createShadowMaterials.h"
#include "helpers/CHeld.h"
#include "helpers/Log.h"
#include "shaders/CGouraudShadowCallback.h"
#include "shaders/shadowShaderTexts.h"
#include "shaders/withShaderDefine.h"
#include <irrlicht.h>
#include <string>

namespace vostrel
{
    namespace shaders
    {
        namespace
        {
            // Vertex and fragment programs in pairs: 0-1 depth, 2-3 coloured shadow, 4-5 receiver,
            // 6-7 two-layer receiver; fromFile takes the indices of one pair.
            const char* const ShaderFiles[8] = {
                "data/shaders_ai/gouraud_depth.vert",           "data/shaders_ai/gouraud_depth.frag",
                "data/shaders_ai/gouraud_color_shadow.vert",    "data/shaders_ai/gouraud_color_shadow.frag",
                "data/shaders_ai/gouraud_receiver.vert",        "data/shaders_ai/gouraud_receiver.frag",
                "data/shaders_ai/gouraud_receiver_2layer.vert", "data/shaders_ai/gouraud_receiver_2layer.frag",
            };

            // The whole text of a file of the engine's file system; empty when it cannot be read.
            std::string readShaderFile(irr::io::IFileSystem* files, const char* name)
            {
                const CHeld<irr::io::IReadFile> file = adopt(files->createAndOpenFile(name));
                // A missing or empty file gives the empty string, and the caller compiles that as
                // the program text.
                if (file == nullptr || file->getSize() <= 0)
                    return std::string();
                std::string text(static_cast<size_t>(file->getSize()), '\0');
                const irr::s32 read = file->read(&text[0], static_cast<irr::u32>(text.size()));
                // Keeps only the bytes that read returned; a failed or negative read leaves an
                // empty text rather than a buffer of zeros.
                text.resize(read > 0 ? static_cast<size_t>(read) : 0);
                return text;
            }
        }

        SShadowMaterialTypes createShadowMaterials(irr::video::IVideoDriver* driver, irr::io::IFileSystem* files,
                                                   CGouraudShadowCallback* callback)
        {
            SShadowMaterialTypes types;
            if (driver == nullptr)
                return types;
            irr::video::IGPUProgrammingServices* gpu = driver->getGPUProgrammingServices();
            if (gpu == nullptr)
                return types;
            // all stays true only when a file system is given and each of the eight files exists;
            // the first missing file stops the check.
            bool all = files != nullptr;
            for (const char* name : ShaderFiles)
            {
                if (!all)
                    break;
                all = files->existFile(name);
            }
            // fromFiles records where every material except hide took its programs from.
            types.fromFiles = all;

            using namespace irr::video;
            // Both helpers compile entry points named main for vertex shader 1.1 and pixel shader
            // 2.0, with the callback, the base material and the given userData.
            auto fromText = [&](const char* vertex, const char* fragment, E_MATERIAL_TYPE base, irr::s32 userData) {
                return gpu->addHighLevelShaderMaterial(vertex, "main", EVST_VS_1_1, fragment, "main", EPST_PS_2_0,
                                                       callback, base, userData, EGSL_DEFAULT);
            };
            auto fromFile = [&](int first, int second, E_MATERIAL_TYPE base, irr::s32 userData) {
                return gpu->addHighLevelShaderMaterialFromFiles(ShaderFiles[first], "main", EVST_VS_1_1,
                                                                ShaderFiles[second], "main", EPST_PS_2_0, callback,
                                                                base, userData, EGSL_DEFAULT);
            };
            // The transparent receiver blends on the vertex-alpha base: the alpha-channel base adds
            // an alpha test against MaterialTypeParam that rejects the alpha this program writes.
            // Each receiver a second time without the coloured shadow, for the frames without a
            // transparent caster: its taps would cost as much as the solid shadow's.
            auto opaqueCastersOnly = [&](const std::string& vertex, const std::string& fragment, E_MATERIAL_TYPE base,
                                         irr::s32 userData) {
                // The define goes into the fragment text only, and userData becomes the base id
                // plus the callback's OpaqueCastersOnlyUserData.
                const std::string defined = withShaderDefine(fragment, OpaqueCastersOnlyDefine);
                return fromText(vertex.c_str(), defined.c_str(), base,
                                userData + CGouraudShadowCallback::OpaqueCastersOnlyUserData);
            };
            if (all)
            {
                types.depth = fromFile(0, 1, EMT_SOLID, 0);
                types.color = fromFile(2, 3, EMT_SOLID, 1);
                types.receiver = fromFile(4, 5, EMT_SOLID, 2);
                // Uses the same programs as the receiver, but on the vertex-alpha base so that it
                // blends.
                types.transparentReceiver = fromFile(4, 5, EMT_TRANSPARENT_VERTEX_ALPHA, 3);
                types.twoLayer = fromFile(6, 7, EMT_SOLID, 4);
                // The variants without the coloured shadow need the program text itself to insert
                // the define, so the receiver files are read here even though their materials were
                // already made from the same files.
                const std::string receiverVertex = readShaderFile(files, ShaderFiles[4]);
                const std::string receiverFragment = readShaderFile(files, ShaderFiles[5]);
                const std::string twoLayerVertex = readShaderFile(files, ShaderFiles[6]);
                const std::string twoLayerFragment = readShaderFile(files, ShaderFiles[7]);
                types.receiverOpaque = opaqueCastersOnly(receiverVertex, receiverFragment, EMT_SOLID, 2);
                types.transparentReceiverOpaque =
                    opaqueCastersOnly(receiverVertex, receiverFragment, EMT_TRANSPARENT_VERTEX_ALPHA, 3);
                types.twoLayerOpaque = opaqueCastersOnly(twoLayerVertex, twoLayerFragment, EMT_SOLID, 4);
            }
            else
            {
                types.depth = fromText(CasterVertexProgram, DepthFragmentProgram, EMT_SOLID, 0);
                types.color = fromText(CasterVertexProgram, ColorShadowFragmentProgram, EMT_SOLID, 1);
                types.receiver = fromText(ReceiverVertexProgram, ReceiverFragmentProgram, EMT_SOLID, 2);
                types.transparentReceiver =
                    fromText(ReceiverVertexProgram, ReceiverFragmentProgram, EMT_TRANSPARENT_VERTEX_ALPHA, 3);
                types.twoLayer = fromText(Receiver2LayerVertexProgram, Receiver2LayerFragmentProgram, EMT_SOLID, 4);
                types.receiverOpaque = opaqueCastersOnly(ReceiverVertexProgram, ReceiverFragmentProgram, EMT_SOLID, 2);
                types.transparentReceiverOpaque =
                    opaqueCastersOnly(ReceiverVertexProgram, ReceiverFragmentProgram, EMT_TRANSPARENT_VERTEX_ALPHA, 3);
                types.twoLayerOpaque =
                    opaqueCastersOnly(Receiver2LayerVertexProgram, Receiver2LayerFragmentProgram, EMT_SOLID, 4);
            }
            // In both branches the hide program is built from text, on the solid base with
            // userData 0.
            types.hide = fromText(HideVertexProgram, HideFragmentProgram, EMT_SOLID, 0);
            // The hide type is handed on only when there is a callback; the materials were still
            // made with a null one.
            if (callback != nullptr)
                callback->hideMaterialType = types.hide;

            const irr::s32 ids[] = {types.depth,
                                    types.hide,
                                    types.color,
                                    types.receiver,
                                    types.transparentReceiver,
                                    types.twoLayer,
                                    types.receiverOpaque,
                                    types.transparentReceiverOpaque,
                                    types.twoLayerOpaque};
            const char* const names[] = {"depth",
                                         "hide",
                                         "transmitted colour",
                                         "receiver",
                                         "transparent receiver",
                                         "two-layer receiver",
                                         "receiver without coloured shadows",
                                         "transparent receiver without coloured shadows",
                                         "two-layer receiver without coloured shadows"};
            // Fails to compile if a material is added to ids without a name, which keeps the two
            // arrays in step for the log loop below.
            static_assert(sizeof(ids) / sizeof(ids[0]) == sizeof(names) / sizeof(names[0]), "a name per material");
            for (size_t i = 0; i < sizeof(ids) / sizeof(ids[0]); ++i)
            {
                // A negative id marks a material the engine could not create; the name is widened
                // byte by byte for the wide-character log.
                if (ids[i] < 0)
                    logMessage((L"CShader: the " +
                                std::wstring(names[i], names[i] + std::char_traits<char>::length(names[i])) +
                                L" shader material could not be created (the engine's log above has the program log)")
                                   .c_str(),
                               irr::ELL_ERROR);
            }
            // Returned even when some ids are negative, so each type must be checked before it is
            // used.
            return types;
        }
    }
}
