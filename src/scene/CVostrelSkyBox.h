#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#include <ISceneNode.h>
#include <S3DVertex.h>
#include <SMaterial.h>
#include "scene/SSkyStar.h"

namespace irr
{
    namespace io
    {
        class IXMLWriter;
    }
    namespace video
    {
        class ITexture;
    }
}

namespace vostrel
{
    namespace scene
    {
        // A sky box whose six face textures are computed from the time of day, the latitude and
        // the cloudiness. A worker thread owned by the node recomputes the faces when a parameter
        // or the texture size changes; the finished images are copied into the textures when the
        // node is next drawn (main thread). Drawn like the engine's sky box: a cube around the
        // camera without depth test.
        class CVostrelSkyBox : public irr::scene::ISceneNode
        {
        public:
            // The four corners of a face on the unit cube, named by the texture coordinate they
            // carry in the vertex table: P00 at (0, 0), P10 at (1, 0), P01 at (0, 1), P11 at (1, 1).
            struct SFaceCorners
            {
                irr::core::vector3df p00, p10, p01, p11;
            };

            // A texture size below 64 becomes 1024, one above maxTextureSize() becomes that. The faces are computed once here, so the
            // node shows its sky from the first frame; the worker starts last. With
            // firstFacesNow false the worker computes the first faces instead (the factory's
            // nodes: the scene loader sets the file's parameters right after the creation, and
            // 1024-pixel faces of the factory's defaults would stall the loading for seconds
            // only to be replaced).
            CVostrelSkyBox(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id,
                           irr::f32 newTimeOfDay, irr::f32 newLatitude, irr::f32 newCloudiness, irr::u32 newTextureSize,
                           bool firstFacesNow = true);
            // Stops and joins the worker, then removes the face textures from the driver.
            ~CVostrelSkyBox() override;

            CVostrelSkyBox(const CVostrelSkyBox&) = delete;
            CVostrelSkyBox& operator=(const CVostrelSkyBox&) = delete;

            void OnRegisterSceneNode() override;
            void render() override;
            const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override { return box; }
            irr::video::SMaterial& getMaterial(irr::u32 i) override;
            // None: material-wide operations and the scene writer leave the sky alone.
            irr::u32 getMaterialCount() const override { return 0; }
            irr::scene::ESCENE_NODE_TYPE getType() const override;
            irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0,
                                          irr::scene::ISceneManager* newManager = 0) override;
            void serializeAttributes(irr::io::IAttributes* out,
                                     irr::io::SAttributeReadWriteOptions* options = 0) const override;
            void deserializeAttributes(irr::io::IAttributes* in,
                                       irr::io::SAttributeReadWriteOptions* options = 0) override;

            irr::f32 getTimeOfDay() const { return timeOfDay; }
            irr::f32 getLatitude() const { return latitude; }
            irr::f32 getCloudiness() const { return cloudiness; }
            irr::u32 getTextureSize() const { return textureSize; }

            // Each stores its value and requests new faces when it differs by more than 0.0001.
            void setTimeOfDay(irr::f32 hours);
            void setLatitude(irr::f32 degrees);
            // A value above 1 is a percentage.
            void setCloudiness(irr::f32 value);
            // One request for all three; cloudiness above 1 is a percentage.
            void setSkyParameters(irr::f32 newTimeOfDay, irr::f32 newLatitude, irr::f32 newCloudiness);
            // Below 64 becomes 64, above maxTextureSize() becomes that; new textures and new
            // faces. Returns the size the node keeps.
            irr::u32 setTextureSize(irr::u32 size);
            // The largest face size: the driver's largest texture side, and at most
            // MaxSkyTextureSize (six faces are drawn on the processor and kept twice).
            irr::u32 maxTextureSize() const;
            static constexpr irr::u32 MaxSkyTextureSize = 2048;

            // Unit vector from the viewer towards the sun.
            irr::core::vector3df computeSunDirection() const;
            // From the sun towards the scene.
            irr::core::vector3df getLightDirection() const;

            // A request is pending or the worker is computing or handing over.
            bool isUpdating() const;
            // Sleeps in 5 ms steps while isUpdating.
            void waitForUpdate() const;

            // Face texture 0..5; null above 5 or without a driver.
            irr::video::ITexture* getFaceTexture(irr::u32 i) const;

            // A stand-alone XML form of the parameters: <vostrel_skybox time_of_day=... />.
            bool writeXml(irr::io::IXMLWriter* writer) const;
            bool readXml(irr::io::IXMLReader* reader);
            void readXmlParameters(irr::io::IXMLReader* reader);
            // setTextureSize with a size read from a file; a size above the largest face is
            // logged with the attribute and the node's name.
            void holdTextureSizeFromFile(irr::s32 size, const wchar_t* attribute);

            // Copies finished faces into the textures (main thread; done at the start of render).
            void uploadFaces();

            // The sky model: pure functions over their arguments, usable on any thread.
            static irr::core::vector3df computeSunDirection(irr::f32 timeOfDay, irr::f32 latitude);
            // Fills one face image of size x size pixels (A8R8G8B8, row by row). Returns the night
            // factor when it is at most 0.01 and 0 after stars were drawn.
            static irr::f32 renderFace(const SFaceCorners& corners, const std::vector<SSkyStar>& stars, irr::u32 face,
                                       irr::f32 timeOfDay, irr::f32 latitude, irr::f32 cloudiness, irr::u32 size,
                                       std::vector<irr::u32>& pixels);
            static irr::video::SColor computeSkyColor(const irr::core::vector3df& direction,
                                                      const irr::core::vector3df& sun, const irr::core::vector3df& moon,
                                                      irr::f32 turbidity, irr::f32 cloudiness, irr::f32 day);
            static void drawStars(const std::vector<SSkyStar>& stars, irr::u32 face, irr::f32 night, irr::u32 size,
                                  std::vector<irr::u32>& pixels);
            // The fixed star field (3000 stars from the seed 0x5eed1234).
            static void generateStars(std::vector<SSkyStar>& stars);
            // The face an orthogonal camera looking along the direction shows.
            static irr::u32 orthogonalFace(const irr::core::vector3df& look);
            // Corners of the six faces, read from the vertex table.
            static const SFaceCorners* faceCorners();

            static irr::f32 perezFunction(irr::f32 a, irr::f32 b, irr::f32 c, irr::f32 d, irr::f32 e, irr::f32 cosTheta,
                                          irr::f32 gamma, irr::f32 cosGamma);
            static irr::f32 perlinFade(irr::f32 t);
            static irr::f32 lerp(irr::f32 a, irr::f32 b, irr::f32 t);
            static irr::f32 perlinGradient(int hash, irr::f32 x, irr::f32 y, irr::f32 z);
            static irr::f32 perlinNoise(irr::f32 x, irr::f32 y, irr::f32 z);
            static irr::f32 fractalNoise(const irr::core::vector3df& p);
            static irr::f32 clampFloat(irr::f32 value, irr::f32 low, irr::f32 high);
            static irr::f32 nextRandom(irr::u32& state);

            // Inspection: finished faces waiting for (or kept after) the upload, a copy of one of
            // them, the node's star list, the face materials and the vertex table.
            bool hasReadyFaces() const { return ready; }
            std::vector<irr::u32> copyReadyImage(irr::u32 face);
            const std::vector<SSkyStar>& getStars() const { return stars; }
            const irr::video::SMaterial& getFaceMaterial(irr::u32 i) const;
            const irr::video::S3DVertex* getVertices() const { return vertices; }

        private:
            void buildGeometry();
            // Drops the face textures; they are made again at the present size when first needed
            // (ensureFaceTextures), so a size that the scene file replaces makes none.
            void createFaceTextures();
            void ensureFaceTextures() const;
            void generateStars();
            void requestUpdate();
            void updateThread();

            irr::f32 timeOfDay;
            irr::f32 latitude;
            irr::f32 cloudiness;
            std::atomic<irr::f32> requestedTime;
            std::atomic<irr::f32> requestedLatitude;
            std::atomic<irr::f32> requestedCloudiness;
            std::atomic<irr::u32> requestedSize;
            irr::u32 textureSize;
            irr::core::aabbox3df box;
            irr::u16 indices[4];
            irr::video::S3DVertex vertices[24];
            // The textures are made on first use, from const inspection too.
            mutable irr::video::SMaterial materials[6];
            mutable irr::video::ITexture* textures[6];
            mutable bool texturesMade = false;
            // A factory's node: the first request waits for the scene file's parameters (the end
            // of deserializeAttributes) or the first use, whichever comes first.
            bool firstRequestHeld = false;
            std::vector<SSkyStar> stars;
            // The worker's own copy of the face corners (the vertices' texture coordinates change
            // on the main thread, so the worker never reads the vertex table itself).
            SFaceCorners corners[6];

            std::mutex requestMutex;
            std::condition_variable requestCondition;
            std::atomic<bool> stop{false};
            std::atomic<bool> requested{false};
            std::atomic<bool> busy{false};
            std::atomic<bool> ready{false};
            std::mutex faceMutex;
            std::vector<irr::u32> readyImages[6];
            // Whether the first faces have been drawn from (said once in the log).
            bool shownFirstFaces = false;
            std::thread worker;
        };
    }
}
