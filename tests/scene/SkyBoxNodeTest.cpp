// The sky box node over a null engine device: setters, materials, factory, scene files, the XML
// form and the worker's hand-over.
#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include "CNullDriver.h"
#include "SceneTestSupport.h"
#include "support/CaptureLogger.h"
#include "scene/CVostrelSkyBox.h"
#include "scene/CVostrelSkyboxFactory.h"
#include "scene/sceneNodeTypes.h"
#include "support/loadMargin.h"

using vostrel::scene::CVostrelSkyBox;
using vostrel::scene::CVostrelSkyboxFactory;
using scenetest::SNullDevice;
using scenetest::STempFile;

namespace
{
    class SkyBoxNode : public testing::Test
    {
    protected:
        void SetUp() override { ASSERT_NE(null.device, nullptr); }

        // A small sky box below the scene root, owned by the root.
        CVostrelSkyBox* addSky(float time = 12, float latitude = 45, float cloudiness = 0, unsigned size = 64)
        {
            auto* sky =
                new CVostrelSkyBox(null.scene()->getRootSceneNode(), null.scene(), 7, time, latitude, cloudiness, size);
            sky->drop();
            return sky;
        }

        // The six faces the worker should deliver for these parameters.
        static void expectFaces(CVostrelSkyBox* sky, float time, float latitude, float cloudiness, unsigned size)
        {
            std::vector<irr::u32> expected;
            for (unsigned f = 0; f < 6; ++f)
            {
                CVostrelSkyBox::renderFace(CVostrelSkyBox::faceCorners()[f], sky->getStars(), f, time, latitude,
                                           cloudiness, size, expected);
                EXPECT_TRUE(sky->copyReadyImage(f) == expected) << "face " << f;
            }
        }

        SNullDevice null;
    };
}

TEST_F(SkyBoxNode, SettersStoreAndRequestAsDocumented)
{
    auto* small = new CVostrelSkyBox(nullptr, null.scene(), -1, 12, 45, 0, 10);
    EXPECT_EQ(small->getTextureSize(), 1024u); // the constructor's fallback is 1024, not 64
    small->drop();

    CVostrelSkyBox* sky = addSky();
    EXPECT_EQ(sky->getType(), vostrel::scene::VGSB);
    EXPECT_EQ(sky->getType(), static_cast<irr::scene::ESCENE_NODE_TYPE>(MAKE_IRR_ID('V', 'G', 'S', 'B')));
    EXPECT_FALSE(sky->isUpdating());

    const struct
    {
        float set, stored;
    } cloudiness[] = {{50, 0.5f}, {1, 1.0f}, {1.5f, 0.015f}, {0.25f, 0.25f}};
    for (const auto& row : cloudiness)
    {
        sky->setCloudiness(row.set);
        EXPECT_FLOAT_EQ(sky->getCloudiness(), row.stored) << row.set;
    }

    sky->waitForUpdate();
    sky->setTimeOfDay(12.00005f); // within 0.0001: nothing happens
    EXPECT_FALSE(sky->isUpdating());
    EXPECT_FLOAT_EQ(sky->getTimeOfDay(), 12.0f);
    sky->setTimeOfDay(13.0f);
    EXPECT_TRUE(sky->isUpdating());
    EXPECT_FLOAT_EQ(sky->getTimeOfDay(), 13.0f);
    sky->setLatitude(50.0f);
    EXPECT_FLOAT_EQ(sky->getLatitude(), 50.0f);
    sky->setSkyParameters(14, 30, 80);
    EXPECT_FLOAT_EQ(sky->getTimeOfDay(), 14.0f);
    EXPECT_FLOAT_EQ(sky->getLatitude(), 30.0f);
    EXPECT_FLOAT_EQ(sky->getCloudiness(), 0.8f);
    sky->waitForUpdate();

    // A size change makes new textures with a new generation number in their names.
    const std::string before = sky->getFaceTexture(0)->getName().getPath().c_str();
    sky->setTextureSize(10);
    EXPECT_EQ(sky->getTextureSize(), 64u); // unchanged: 10 becomes 64
    EXPECT_EQ(sky->getFaceTexture(0)->getName().getPath(), before.c_str());
    sky->setTextureSize(128);
    EXPECT_EQ(sky->getTextureSize(), 128u);
    ASSERT_NE(sky->getFaceTexture(0), nullptr);
    const std::string after = sky->getFaceTexture(0)->getName().getPath().c_str();
    EXPECT_NE(after, before);
    EXPECT_EQ(after.rfind("CVostrelSkyBox_Tex_", 0), 0u) << after;
    EXPECT_EQ(sky->getFaceTexture(6), nullptr);
    // Texture coordinates are inset by 1 / (size x 1.5).
    const float e = 1.0f / (128 * 1.5f);
    EXPECT_FLOAT_EQ(sky->getVertices()[0].TCoords.X, 1.0f - e);
    EXPECT_FLOAT_EQ(sky->getVertices()[2].TCoords.Y, e);
    sky->waitForUpdate();
    EXPECT_TRUE(sky->hasReadyFaces());
    EXPECT_EQ(sky->copyReadyImage(0).size(), 128u * 128u);

    EXPECT_EQ(sky->getLightDirection(), -CVostrelSkyBox::computeSunDirection(14, 30));
}

TEST_F(SkyBoxNode, MaterialsAreHiddenFromTheEngineButDrawWithoutDepth)
{
    CVostrelSkyBox* sky = addSky();
    EXPECT_EQ(sky->getMaterialCount(), 0u);
    EXPECT_EQ(sky->getBoundingBox(), irr::core::aabbox3df(0, 0, 0, 0, 0, 0));
    irr::video::SMaterial& seven = sky->getMaterial(7);
    EXPECT_EQ(&seven, &sky->getFaceMaterial(1));
    EXPECT_EQ(seven.getTexture(0), sky->getFaceTexture(1));
    for (unsigned i = 0; i < 6; ++i)
    {
        const irr::video::SMaterial& m = sky->getFaceMaterial(i);
        EXPECT_FALSE(m.Lighting);
        EXPECT_EQ(m.ZBuffer, irr::video::ECFN_NEVER); // "depth test off" on this engine version
        EXPECT_FALSE(m.ZWriteEnable);
        EXPECT_FALSE(m.UseMipMaps);
        EXPECT_EQ(m.TextureLayer[0].TextureWrapU, irr::video::ETC_CLAMP_TO_EDGE);
        EXPECT_EQ(m.TextureLayer[0].TextureWrapV, irr::video::ETC_CLAMP_TO_EDGE);
        EXPECT_NE(sky->getFaceTexture(i), nullptr);
    }
    // Orthogonal cameras show the face they look at.
    const struct
    {
        irr::core::vector3df look;
        unsigned face;
    } ortho[] = {{{1, 0, 0}, 1}, {{-1, 0, 0}, 3}, {{0, 1, 0}, 4}, {{0, -1, 0}, 5}, {{0, 0, 1}, 2}, {{0, 0, -1}, 0}};
    for (const auto& row : ortho)
        EXPECT_EQ(CVostrelSkyBox::orthogonalFace(row.look), row.face);

    irr::scene::ISceneNode* copy = sky->clone();
    ASSERT_NE(copy, nullptr);
    auto* twin = static_cast<CVostrelSkyBox*>(copy);
    EXPECT_EQ(twin->getType(), vostrel::scene::VGSB);
    EXPECT_EQ(twin->getID(), 7);
    EXPECT_EQ(twin->getParent(), sky->getParent());
    EXPECT_EQ(twin->getTextureSize(), 64u);
    EXPECT_NE(twin->getFaceTexture(0), sky->getFaceTexture(0));
    EXPECT_EQ(twin->getFaceMaterial(0).getTexture(0), twin->getFaceTexture(0));
    copy->drop(); // the creation reference came with the clone
}

// The faces finally delivered carry the last values of a burst of changes, and waitForUpdate
// returns only once they are handed over.
TEST_F(SkyBoxNode, WorkerDeliversTheLastRequestedSky)
{
    CVostrelSkyBox* sky = addSky(12, 45, 0, 64);
    for (int round = 0; round < 8; ++round)
    {
        SCOPED_TRACE(round);
        for (int step = 0; step < 12; ++step)
        {
            sky->setTimeOfDay(static_cast<float>(step * 2 + round) * 0.25f + 1.0f);
            sky->uploadFaces();
        }
        sky->setCloudiness(0.1f * round);
        // Half the rounds poll isUpdating as fast as possible: any moment it reports "done"
        // must come after the hand-over.
        if (round % 2 == 0)
            sky->waitForUpdate();
        else
            while (sky->isUpdating())
            {}
        ASSERT_TRUE(sky->hasReadyFaces()) << "the update looked finished before the hand-over";
        expectFaces(sky, sky->getTimeOfDay(), 45, sky->getCloudiness(), 64);
        sky->uploadFaces();
        EXPECT_FALSE(sky->hasReadyFaces());
    }
}

TEST_F(SkyBoxNode, ASizeChangeDropsTheComputationOfTheOldSize)
{
    CVostrelSkyBox* sky = addSky(12, 45, 0, 64);
    sky->setTextureSize(256);
    sky->setTextureSize(96);
    sky->waitForUpdate();
    ASSERT_TRUE(sky->hasReadyFaces());
    for (unsigned f = 0; f < 6; ++f)
        EXPECT_EQ(sky->copyReadyImage(f).size(), 96u * 96u);
    expectFaces(sky, 12, 45, 0, 96);
}

TEST_F(SkyBoxNode, DestructionMidComputationReturnsAfterTheCurrentFace)
{
    CVostrelSkyBox* sky = addSky(12, 45, 0, 384);
    // One face at this size, measured on this thread.
    std::vector<irr::u32> image;
    const auto faceStart = std::chrono::steady_clock::now();
    CVostrelSkyBox::renderFace(CVostrelSkyBox::faceCorners()[0], sky->getStars(), 0, 3, 45, 0.5f, 384, image);
    const auto face = std::chrono::steady_clock::now() - faceStart;

    sky->setSkyParameters(3, 45, 0.5f);
    while (!sky->isUpdating())
        ;
    std::this_thread::sleep_for(face / 3);
    const auto start = std::chrono::steady_clock::now();
    null.scene()->getRootSceneNode()->removeAll(); // destroys the sky
    const auto took = std::chrono::steady_clock::now() - start;
    // The destruction returns (the sanitizer builds watch the worker's faces as it goes); that it
    // waits for the current face only, against the face's own time, is bench_sky's
    // StopMidComputation.
    EXPECT_LT(took, testsupport::loadedDeadline(30.0));
}

// Scene files: the factory makes the node for its type name, the attributes are read (the
// cloudiness as a percentage) and written back, and no materials are stored.
TEST_F(SkyBoxNode, SceneFileLoadsThroughTheFactoryAndSavesTheSameAttributes)
{
    irr::scene::ISceneManager* smgr = null.scene();
    auto* factory = new CVostrelSkyboxFactory(smgr);

    // Factory table.
    EXPECT_EQ(factory->getCreatableSceneNodeTypeCount(), 1u);
    EXPECT_EQ(factory->getCreateableSceneNodeType(0), vostrel::scene::VGSB);
    EXPECT_EQ(factory->getCreateableSceneNodeType(1), irr::scene::ESNT_UNKNOWN);
    EXPECT_STREQ(factory->getCreateableSceneNodeTypeName(0u), "VostrelSkybox");
    EXPECT_EQ(factory->getCreateableSceneNodeTypeName(1u), nullptr);
    EXPECT_STREQ(factory->getCreateableSceneNodeTypeName(vostrel::scene::VGSB), "VostrelSkybox");
    EXPECT_EQ(factory->getCreateableSceneNodeTypeName(irr::scene::ESNT_SKY_BOX), nullptr);
    EXPECT_EQ(factory->addSceneNode(irr::scene::ESNT_SKY_BOX, smgr->getRootSceneNode()), nullptr);
    EXPECT_EQ(factory->addSceneNode("vostrelskybox", smgr->getRootSceneNode()), nullptr);
    EXPECT_EQ(factory->addSceneNode(static_cast<const char*>(nullptr)), nullptr);

    smgr->registerSceneNodeFactory(factory);
    factory->drop();

    // The number of the last set of faces made so far, from a node that makes its faces now.
    const auto faceSet = [](const irr::video::ITexture* face) {
        // "CVostrelSkyBox_Tex_<node>_<set>_<face>"
        const std::string name = face->getName().getPath().c_str();
        const std::size_t end = name.rfind('_');
        const std::size_t begin = name.rfind('_', end - 1) + 1;
        return std::stoul(name.substr(begin, end - begin));
    };
    CVostrelSkyBox* probe = addSky();
    ASSERT_NE(probe->getFaceTexture(0), nullptr);
    const unsigned long setBefore = faceSet(probe->getFaceTexture(0));
    probe->remove();

    STempFile scene(".irr"), saved(".irr");
    scene.write("<?xml version=\"1.0\"?>\n<irr_scene>\n"
                "<node type=\"VostrelSkybox\"><attributes>\n"
                "<string name=\"Name\" value=\"Sky\" />\n"
                "<float name=\"TimeOfDay\" value=\"18\" />\n"
                "<float name=\"Latitude\" value=\"50\" />\n"
                "<float name=\"Cloudiness\" value=\"30\" />\n"
                "<int name=\"TextureSize\" value=\"256\" />\n"
                "</attributes></node>\n</irr_scene>\n");
    ASSERT_TRUE(smgr->loadScene(scene.path.c_str()));
    irr::core::array<irr::scene::ISceneNode*> found;
    smgr->getSceneNodesFromType(vostrel::scene::VGSB, found);
    ASSERT_EQ(found.size(), 1u);
    auto* sky = static_cast<CVostrelSkyBox*>(found[0]);
    EXPECT_EQ(sky->getParent(), smgr->getRootSceneNode());
    EXPECT_STREQ(sky->getName(), "Sky");
    EXPECT_FLOAT_EQ(sky->getTimeOfDay(), 18.0f);
    EXPECT_FLOAT_EQ(sky->getLatitude(), 50.0f);
    EXPECT_FLOAT_EQ(sky->getCloudiness(), 0.3f);
    EXPECT_EQ(sky->getTextureSize(), 256u);
    // The faces are made once, at the file's size: none at the factory's default size first.
    // The textures' names count the sets of faces made in the process; the null driver's
    // textures have no size.
    irr::video::IVideoDriver* driver = smgr->getVideoDriver();
    irr::u32 skyTextures = 0;
    for (irr::u32 i = 0; i < driver->getTextureCount(); ++i)
        skyTextures +=
            std::string(driver->getTextureByIndex(i)->getName().getPath().c_str()).find("CVostrelSkyBox_") == 0;
    EXPECT_EQ(skyTextures, 0u) << "the loaded sky made faces before its first use";
    for (irr::u32 f = 0; f < 6; ++f)
    {
        ASSERT_NE(sky->getFaceTexture(f), nullptr) << f;
        EXPECT_EQ(faceSet(sky->getFaceTexture(f)), setBefore + 1) << f;
    }

    ASSERT_TRUE(smgr->saveScene(saved.path.c_str()));
    const scenetest::SNodeRecord record = scenetest::readNodeRecord(null.files(), saved.path, L"VostrelSkybox");
    ASSERT_TRUE(record.found);
    EXPECT_FALSE(record.materials);
    ASSERT_EQ(record.attributes.count(L"TimeOfDay"), 1u);
    EXPECT_FLOAT_EQ(std::stof(record.attributes.at(L"TimeOfDay")), 18.0f);
    EXPECT_FLOAT_EQ(std::stof(record.attributes.at(L"Latitude")), 50.0f);
    EXPECT_FLOAT_EQ(std::stof(record.attributes.at(L"Cloudiness")), 0.3f);
    EXPECT_EQ(record.attributes.at(L"TextureSize"), L"256");
    EXPECT_EQ(record.attributes.at(L"Name"), L"Sky");

    // The factory without a parent hangs the node below the scene root.
    irr::scene::ISceneNode* orphan = smgr->addSceneNode("VostrelSkybox", nullptr);
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->getParent(), smgr->getRootSceneNode());
}

// A face size from a file is held to the largest face the node can draw and the driver can hold
// (the driver would copy a larger face past its own texture), and the held value is logged with
// the attribute and the node; sizes in range load as they are.
TEST_F(SkyBoxNode, FaceSizesFromFilesAreHeldToTheLargestFace)
{
    irr::scene::ISceneManager* smgr = null.scene();
    auto* factory = new CVostrelSkyboxFactory(smgr);
    smgr->registerSceneNodeFactory(factory);
    factory->drop();
    const irr::u32 largest = addSky()->maxTextureSize();
    EXPECT_GE(largest, 64u);
    EXPECT_LE(largest, CVostrelSkyBox::MaxSkyTextureSize);
    const struct
    {
        const char* value;
        irr::u32 kept;
        bool logged;
    } rows[] = {
        {"65536", largest, true},
        {"2147483647", largest, true},
        {"2049", largest, true},
        {"2048", 2048, false},
        {"-2147483648", 64, false},
        // The engine reads it as a negative int.
        {"4000000000", 64, false},
        {"128", 128, false},
    };
    for (const auto& row : rows)
    {
        STempFile scene(".irr");
        scene.write(std::string("<?xml version=\"1.0\"?>\n<irr_scene>\n<node type=\"VostrelSkybox\"><attributes>\n"
                                "<string name=\"Name\" value=\"HostileSky\" />\n<int name=\"TextureSize\" value=\"") +
                    row.value + "\" />\n</attributes></node>\n</irr_scene>\n");
        testsupport::CaptureLogger log;
        ASSERT_TRUE(smgr->loadScene(scene.path.c_str())) << row.value;
        auto* sky = static_cast<CVostrelSkyBox*>(smgr->getSceneNodeFromName("HostileSky"));
        ASSERT_NE(sky, nullptr) << row.value;
        EXPECT_EQ(sky->getTextureSize(), row.kept) << row.value;
        ASSERT_NE(sky->getFaceTexture(0), nullptr) << row.value;
        EXPECT_EQ(
            log.contains(L"CVostrelSkyBox: the attribute \"TextureSize\" of the sky \"HostileSky\"", irr::ELL_WARNING),
            row.logged)
            << row.value;
        sky->remove();
    }

    // The stand-alone XML form and the setter are held the same way.
    STempFile other(".xml");
    other.write("<?xml version=\"1.0\"?>\n<vostrel_skybox texture_size=\"2147483647\" />\n");
    irr::io::IXMLReader* reader = null.files()->createXMLReader(other.path.c_str());
    ASSERT_NE(reader, nullptr);
    CVostrelSkyBox* sky = addSky();
    testsupport::CaptureLogger log;
    EXPECT_TRUE(sky->readXml(reader));
    reader->drop();
    EXPECT_EQ(sky->getTextureSize(), largest);
    EXPECT_TRUE(log.contains(L"the attribute \"texture_size\"", irr::ELL_WARNING));
    EXPECT_EQ(sky->setTextureSize(0xFFFFFFFFu), largest);
    auto* made = new CVostrelSkyBox(nullptr, smgr, -1, 12, 45, 0, 0x7FFFFFFFu, false);
    EXPECT_EQ(made->getTextureSize(), largest);
    made->drop();
}

TEST_F(SkyBoxNode, XmlFormRoundTrips)
{
    CVostrelSkyBox* sky = addSky(18.5f, -33.25f, 0.4f, 64);
    STempFile file(".xml");
    irr::io::IXMLWriter* writer = null.files()->createXMLWriter(file.path.c_str());
    ASSERT_NE(writer, nullptr);
    writer->writeXMLHeader();
    writer->writeElement(L"other", true, L"time_of_day", L"3");
    writer->writeLineBreak();
    EXPECT_TRUE(sky->writeXml(writer));
    EXPECT_FALSE(sky->writeXml(nullptr));
    writer->drop();

    irr::io::IXMLReader* reader = null.files()->createXMLReader(file.path.c_str());
    ASSERT_NE(reader, nullptr);
    CVostrelSkyBox* copy = addSky();
    EXPECT_TRUE(copy->readXml(reader)); // skips the other element
    EXPECT_STREQ(reader->getAttributeValue(L"time_of_day"), L"18.500000");
    EXPECT_STREQ(reader->getAttributeValue(L"latitude"), L"-33.250000");
    EXPECT_STREQ(reader->getAttributeValue(L"texture_size"), L"64");
    EXPECT_FLOAT_EQ(copy->getTimeOfDay(), 18.5f);
    EXPECT_FLOAT_EQ(copy->getLatitude(), -33.25f);
    EXPECT_FLOAT_EQ(copy->getCloudiness(), 0.4f);
    EXPECT_FALSE(copy->readXml(nullptr));
    reader->drop();

    STempFile other(".xml");
    other.write("<?xml version=\"1.0\"?>\n<other time_of_day=\"3\" />\n");
    reader = null.files()->createXMLReader(other.path.c_str());
    ASSERT_NE(reader, nullptr);
    EXPECT_FALSE(copy->readXml(reader)); // the input ends before such an element
    EXPECT_FLOAT_EQ(copy->getTimeOfDay(), 18.5f);
    reader->drop();
}

namespace
{
    // The engine's null driver with a smaller largest texture than any driver of the tests has,
    // as an older graphics card reports: width and height as given.
    class CSmallTextureDriver : public irr::video::CNullDriver
    {
    public:
        CSmallTextureDriver(irr::io::IFileSystem* files, const irr::core::dimension2du& newLargest)
            : CNullDriver(files, irr::core::dimension2du(64, 64)), largest(newLargest)
        {}
        irr::core::dimension2du getMaxTextureSize() const override { return largest; }

    private:
        irr::core::dimension2du largest;
    };
}

namespace irr
{
    namespace scene
    {
        // The engine's own maker of a scene manager over a driver (exported by the library).
        ISceneManager* createSceneManager(video::IVideoDriver* driver, io::IFileSystem* fs,
                                          gui::ICursorControl* cursorControl, gui::IGUIEnvironment* guiEnvironment);
    }
}

// A driver that holds no texture as large as the sky asks for: every face size (the
// constructor's, the setter's, a file's) is held to the driver's largest texture, the shorter
// side of it, so the faces are never copied past the driver's texture.
TEST_F(SkyBoxNode, FaceSizesAreHeldToASmallerDriverLimit)
{
    const struct
    {
        irr::core::dimension2du largest;
        irr::u32 kept;
    } drivers[] = {{{256, 256}, 256}, {{512, 128}, 128}, {{1000, 1000}, 1000}};
    for (const auto& row : drivers)
    {
        auto* driver = new CSmallTextureDriver(null.files(), row.largest);
        irr::scene::ISceneManager* smgr = irr::scene::createSceneManager(driver, null.files(), nullptr, nullptr);
        ASSERT_NE(smgr, nullptr);
        EXPECT_EQ(driver->getMaxTextureSize(), row.largest);

        auto* sky = new CVostrelSkyBox(smgr->getRootSceneNode(), smgr, -1, 12, 45, 0, 2048, true);
        EXPECT_EQ(sky->maxTextureSize(), row.kept) << row.kept;
        EXPECT_EQ(sky->getTextureSize(), row.kept) << row.kept;
        ASSERT_NE(sky->getFaceTexture(0), nullptr);
        EXPECT_EQ(sky->setTextureSize(1024), row.kept) << row.kept;
        EXPECT_EQ(sky->setTextureSize(64), 64u);
        {
            testsupport::CaptureLogger log;
            sky->holdTextureSizeFromFile(2048, L"TextureSize");
            EXPECT_EQ(sky->getTextureSize(), row.kept) << row.kept;
            EXPECT_TRUE(log.contains(L"held to " + std::to_wstring(row.kept), irr::ELL_WARNING));
        }
        sky->waitForUpdate();
        sky->drop();
        smgr->drop();
        driver->drop();
    }
}
