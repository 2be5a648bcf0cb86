/*
 * Tests the scene helpers on Irrlicht's null video driver, which needs no window. Covered are node
 * search by type and name, projection from world space to screen space, copying attributes between
 * attribute sets, and flattening mesh buffers into one welded vertex and index list. The
 * NullDevice fixture creates a fresh device for each test and drops it afterwards, so nodes added
 * in one test never reach another. The flatten test needs no device and builds its buffers
 * directly.
 */
#include <gtest/gtest.h>
#include <vector>
#include <irrlicht.h>
#include "helpers/SceneHelpers.h"

using namespace vostrel;
using irr::core::vector3df;

namespace
{
    struct NullDevice : ::testing::Test
    {
        irr::IrrlichtDevice* device = nullptr;
        irr::scene::ISceneManager* smgr = nullptr;
        void SetUp() override
        {
            device = irr::createDevice(irr::video::EDT_NULL);
            ASSERT_NE(device, nullptr);
            smgr = device->getSceneManager();
        }
        void TearDown() override { device->drop(); }
    };
}

TEST_F(NullDevice, FindSceneNodeSearchesDepthFirstStartNodeFirst)
{
    irr::scene::ISceneNode* root = smgr->getRootSceneNode();
    irr::scene::ISceneNode* a = smgr->addEmptySceneNode(root);
    a->setName("twin");
    irr::scene::ISceneNode* aChild = smgr->addEmptySceneNode(a);
    aChild->setName("deep");
    irr::scene::ISceneNode* aGrandChild = smgr->addCubeSceneNode(1.f, aChild);
    aGrandChild->setName("twin2");
    irr::scene::ISceneNode* b = smgr->addCubeSceneNode(1.f, root);
    b->setName("twin");

    // The start node is checked first, so any type with an empty name gives the root itself.
    EXPECT_EQ(findSceneNode(irr::scene::ESNT_ANY, "", root), root);
    EXPECT_EQ(findSceneNode(irr::scene::ESNT_ANY, "twin", root), a);
    // The type filter skips the empty node a, which has the same name, and finds the cube b.
    EXPECT_EQ(findSceneNode(irr::scene::ESNT_CUBE, "twin", root), b);
    // An earlier child's whole subtree comes before a later child.
    EXPECT_EQ(findSceneNode(irr::scene::ESNT_CUBE, "", root), aGrandChild);
    // No mesh node exists; a missing name and a null start node also give null.
    EXPECT_EQ(findSceneNode(irr::scene::ESNT_MESH, "twin", root), nullptr);
    EXPECT_EQ(findSceneNode(irr::scene::ESNT_ANY, "missing", root), nullptr);
    EXPECT_EQ(findSceneNode(irr::scene::ESNT_ANY, "", nullptr), nullptr);
}

TEST_F(NullDevice, ScreenPositionIsInNormalisedDeviceCoordinates)
{
    // With no active camera, and also with a null manager, the result is the sentinel (-1000,
    // -1000).
    EXPECT_EQ(getScreenPosition(smgr, vector3df(0, 0, 0)), irr::core::vector2df(-1000.f, -1000.f));
    EXPECT_EQ(getScreenPosition(nullptr, vector3df(0, 0, 0)), irr::core::vector2df(-1000.f, -1000.f));
    irr::scene::ICameraSceneNode* camera =
        smgr->addCameraSceneNode(nullptr, vector3df(0, -1, -15), vector3df(0, -1, 0));
    // Position, animation and render are run first, so the camera's view and projection are set up
    // before any point is projected.
    camera->updateAbsolutePosition();
    camera->OnAnimate(0);
    camera->render();
    // The camera's target lies on its view axis and projects to (0, 0).
    const irr::core::vector2df centre = getScreenPosition(smgr, vector3df(0, -1, 0));
    EXPECT_NEAR(centre.X, 0.f, 1e-4f);
    EXPECT_NEAR(centre.Y, 0.f, 1e-4f);
    // At depth 15 a point 3 units to the right lands right of centre but still on screen, so X
    // lies between 0 and 1.
    const irr::core::vector2df right = getScreenPosition(smgr, vector3df(3, -1, 0));
    EXPECT_GT(right.X, 0.f);
    EXPECT_LT(right.X, 1.f);
    // z = -40 is behind the camera, which sits at z = -15 and looks toward +z, so the other
    // sentinel (-10000, -10000) comes back.
    EXPECT_EQ(getScreenPosition(smgr, vector3df(0, -1, -40)), irr::core::vector2df(-10000.f, -10000.f));
}

TEST_F(NullDevice, CopyAttributesCopiesTheListedTypesInOrder)
{
    irr::io::IFileSystem* fs = device->getFileSystem();
    irr::io::IAttributes* source = fs->createEmptyAttributes();
    irr::io::IAttributes* target = fs->createEmptyAttributes();
    // The literal list ends with a null pointer, as addEnum requires.
    const irr::c8* const literals[] = {"one", "two", "three", nullptr};
    source->addInt("int", 7);
    source->addFloat("float", 1.5f);
    source->addString("string", L"wide \x20ac");
    source->addBool("bool", true);
    source->addColor("color", irr::video::SColor(1, 2, 3, 4));
    source->addVector3d("vector", vector3df(1, 2, 3));
    source->addRect("rect", irr::core::recti(1, 2, 3, 4));
    source->addDimension2d("size", irr::core::dimension2du(640, 480));
    source->addEnum("enum", "two", literals);
    irr::core::array<irr::core::stringw> texts;
    texts.push_back(L"x");
    source->addArray("array", texts);
    int data[2] = {1, 2};
    source->addBinary("binary", data, sizeof(data));
    // The target already holds "int" and "enum", so the copy has to overwrite existing values.
    target->addInt("int", 1);
    target->addEnum("enum", "one", literals);

    copyAttributes(source, target);
    EXPECT_EQ(target->getAttributeAsInt("int"), 7);
    EXPECT_FLOAT_EQ(target->getAttributeAsFloat("float"), 1.5f);
    EXPECT_EQ(target->getAttributeAsStringW("string"), irr::core::stringw(L"wide \x20ac"));
    EXPECT_TRUE(target->getAttributeAsBool("bool"));
    EXPECT_EQ(target->getAttributeAsColor("color"), irr::video::SColor(1, 2, 3, 4));
    EXPECT_EQ(target->getAttributeAsVector3d("vector"), vector3df(1, 2, 3));
    EXPECT_EQ(target->getAttributeAsRect("rect"), irr::core::recti(1, 2, 3, 4));
    // The dimension keeps its own type instead of being turned into another one.
    EXPECT_EQ(target->getAttributeType("size"), irr::io::EAT_DIMENSION2D);
    EXPECT_EQ(target->getAttributeAsDimension2d("size"), irr::core::dimension2du(640, 480));
    EXPECT_EQ(irr::core::stringc(target->getAttributeAsEnumeration("enum")), irr::core::stringc("two"));
    irr::core::array<irr::core::stringc> enumLiterals;
    target->getAttributeEnumerationLiteralsOfEnumeration("enum", enumLiterals);
    EXPECT_EQ(enumLiterals.size(), 3u);
    EXPECT_EQ(target->getAttributeAsArray("array").size(), 1u);
    // Binary attributes are not among the copied types, so none appears in the target.
    EXPECT_FALSE(target->existsAttribute("binary"));
    // A null source or target is tolerated; the calls only have to return.
    copyAttributes(nullptr, target);
    copyAttributes(source, nullptr);
    source->drop();
    target->drop();
}

namespace
{
    // Builds a 16-bit-index buffer in which only the positions differ; the normal, colour and
    // texture coordinate are fixed. The caller owns the buffer and drops it.
    irr::scene::SMeshBuffer* triangleBuffer(const std::vector<vector3df>& points, const std::vector<irr::u16>& indices)
    {
        irr::scene::SMeshBuffer* buffer = new irr::scene::SMeshBuffer();
        for (const vector3df& p : points)
            buffer->Vertices.push_back(irr::video::S3DVertex(
                p, vector3df(0, 0, 1), irr::video::SColor(255, 255, 255, 255), irr::core::vector2df(0, 0)));
        for (irr::u16 i : indices)
            buffer->Indices.push_back(i);
        return buffer;
    }
}

TEST(FlattenMeshBuffers, WeldsSharedVerticesAndSkipsBadTriangles)
{
    // Two quads' halves sharing the edge (1,0,0)-(0,1,0).
    irr::scene::SMeshBuffer* first = triangleBuffer({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    // Its index triples are (0,1,2), (0,1,9) with an out-of-range 9, and (2,3,0), then a single
    // leftover index 1; vertex 3 lies 0.005 from vertex 2.
    irr::scene::SMeshBuffer* second =
        triangleBuffer({{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.005f, 1, 0}}, {0, 1, 2, 0, 1, 9, 2, 3, 0, 1});
    // No indices: vertices taken three by three; the last two are left over.
    irr::scene::SMeshBuffer* loose = triangleBuffer({{5, 0, 0}, {6, 0, 0}, {5, 1, 0}, {7, 7, 7}, {8, 8, 8}}, {});
    std::vector<vector3df> vertices;
    std::vector<irr::s32> indices;
    irr::core::matrix4 moveUp;
    moveUp.setTranslation(vector3df(0, 0, 2));

    // The null entry is skipped. The shared edge welds exactly, giving 3 + (1,1,0) + (0.005,1,0) =
    // 5 vertices. Second's triangles map to (1,3,2) and (2,4,1).
    flattenMeshBuffers({first, nullptr, second}, vertices, indices, irr::core::matrix4(), 0.f);
    EXPECT_EQ(vertices.size(), 5u);
    // The index 9 is out of range; the last triangle has two indices only.
    EXPECT_EQ(indices, (std::vector<irr::s32>{0, 1, 2, 1, 3, 2, 2, 4, 1}));

    // With a tolerance of 0.01 the near vertex welds, and its triangle collapses.
    flattenMeshBuffers({first, second}, vertices, indices, irr::core::matrix4(), 0.01f);
    EXPECT_EQ(vertices.size(), 4u);
    EXPECT_EQ(indices, (std::vector<irr::s32>{0, 1, 2, 1, 3, 2}));

    // The outputs are replaced, not appended to. All five loose vertices are kept, but only one
    // triangle is formed, and the matrix moves each vertex 2 up in z.
    flattenMeshBuffers({loose}, vertices, indices, moveUp, 0.f);
    EXPECT_EQ(vertices.size(), 5u);
    EXPECT_EQ(indices, (std::vector<irr::s32>{0, 1, 2}));
    EXPECT_EQ(vertices[0], vector3df(5, 0, 2));

    irr::scene::CDynamicMeshBuffer* wide =
        new irr::scene::CDynamicMeshBuffer(irr::video::EVT_STANDARD, irr::video::EIT_32BIT);
    for (const vector3df& p : {vector3df(0, 0, 0), vector3df(1, 0, 0), vector3df(0, 1, 0)})
        wide->getVertexBuffer().push_back(irr::video::S3DVertex(
            p, vector3df(0, 0, 1), irr::video::SColor(255, 255, 255, 255), irr::core::vector2df(0, 0)));
    for (irr::u32 i : {2u, 1u, 0u})
        wide->getIndexBuffer().push_back(i);
    // The 32-bit index buffer is read at its own width.
    flattenMeshBuffers({wide}, vertices, indices, irr::core::matrix4(), 0.f);
    // Read as 16-bit indices the list would give the triangle 2, 0, 1.
    EXPECT_EQ(indices, (std::vector<irr::s32>{2, 1, 0}));

    // Each buffer still holds the reference it was created with, so each one is dropped here.
    for (irr::scene::IMeshBuffer* b : std::vector<irr::scene::IMeshBuffer*>{first, second, loose, wide})
        b->drop();
}
