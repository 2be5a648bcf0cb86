// End to end on the X display: the program's own set-up (initApplication on the real service
// hub and OpenGL device), then a scene file holding a VostrelSkybox and an AudioNode is loaded
// through the factories, drawn at noon and at midnight (the frames are read back and written as
// PNG files), and saved again with the same attributes.
//   SkySceneShot <output folder>      exit 0 when every check holds, 77 without a display
#include <GL/gl.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <irrlicht.h>
#include "SceneTestSupport.h"
#include "audio/CAudioInterface_SFML.h"
#include "audio/CAudioNode.h"
#include "data/CDataHub.h"
#include "main/AppStrings.h"
#include "main/CMainClass.h"
#include "main/initApplication.h"
#include "scene/CVostrelSkyBox.h"
#include "scene/sceneNodeTypes.h"

namespace
{
    // Counts the checks that failed; main returns 0 only when this is still zero at the end.
    int failures = 0;

    // Prints one "ok" or "FAIL" line per check and counts a failure, but never stops the run, so
    // every check still gets reported.
    void check(bool ok, const std::string& what)
    {
        std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
        if (!ok)
            ++failures;
    }

    // Holds one read-back frame as packed RGB bytes, three per pixel, with width * 3 bytes per
    // row.
    struct SFrame
    {
        unsigned width = 0, height = 0;
        std::vector<unsigned char> rgb; // rows top down

        // Mean colour of a rectangle.
        void mean(unsigned x0, unsigned y0, unsigned x1, unsigned y1, double out[3]) const
        {
            out[0] = out[1] = out[2] = 0;
            // Counts pixels, so the sums can be averaged; the upper-third call covers w * (h / 3)
            // pixels.
            double n = 0;
            for (unsigned y = y0; y < y1; ++y)
                for (unsigned x = x0; x < x1; ++x, ++n)
                    for (int c = 0; c < 3; ++c)
                        out[c] += rgb[(y * width + x) * 3 + c];
            // An empty rectangle leaves n at 0; dividing by 1 then returns black instead of NaN.
            for (int c = 0; c < 3; ++c)
                out[c] /= n > 0 ? n : 1;
        }
    };

    // Draws one frame as the program does and reads the back buffer before it is shown (the
    // engine's own screenshot reads the front buffer, which is black under Xvfb).
    SFrame drawAndRead(irr::IrrlichtDevice* device, const std::string& png)
    {
        irr::video::IVideoDriver* driver = device->getVideoDriver();
        SFrame frame;
        // Lets the device handle pending window events before the frame is drawn.
        device->run();
        // Clears to opaque black, so any pixel the sky leaves uncovered reads as black and fails
        // the brightness checks.
        driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
        device->getSceneManager()->drawAll();
        const irr::core::dimension2du size = driver->getScreenSize();
        frame.width = size.Width;
        frame.height = size.Height;
        // OpenGL returns rows bottom up, so they land here first and are flipped below.
        std::vector<unsigned char> bottomUp(static_cast<size_t>(size.Width) * size.Height * 3);
        // Packs rows tightly: with the default alignment of 4, a row of width * 3 bytes would be
        // padded whenever the width is not a multiple of 4, and the row arithmetic below would
        // drift.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Reads the back buffer before endScene presents it, while it still holds this frame.
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, size.Width, size.Height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
        driver->endScene();
        frame.rgb.resize(bottomUp.size());
        const size_t row = static_cast<size_t>(size.Width) * 3;
        // Flips the rows: output row y comes from GL row height - 1 - y. With a height of 600, the
        // top row comes from GL row 599.
        for (unsigned y = 0; y < size.Height; ++y)
            std::copy(bottomUp.begin() + (size.Height - 1 - y) * row, bottomUp.begin() + (size.Height - y) * row,
                      frame.rgb.begin() + y * row);

        // Rebuilds the flipped frame as an engine image with alpha 255 and writes it to the given
        // .png name; when the image cannot be created, the frame is still returned, just not
        // written.
        irr::video::IImage* image = driver->createImage(irr::video::ECF_R8G8B8, size);
        if (image != nullptr)
        {
            auto* pixels = static_cast<unsigned char*>(image->lock());
            for (unsigned y = 0; y < size.Height; ++y)
                for (unsigned x = 0; x < size.Width; ++x)
                {
                    const unsigned char* p = &frame.rgb[(y * size.Width + x) * 3];
                    image->setPixel(x, y, irr::video::SColor(255, p[0], p[1], p[2]));
                }
            (void)pixels;
            image->unlock();
            driver->writeImageToFile(image, png.c_str());
            image->drop();
        }
        return frame;
    }
}

int main(int argc, char** argv)
{
    // The PNG files go to the folder given as the first argument, or to the current folder.
    const std::string out = argc > 1 ? argv[1] : ".";
    if (std::getenv("DISPLAY") == nullptr)
    {
        std::printf("SkySceneShot: no X display; skipped\n");
        // Exit code 77 is the one the usage line names for a run without a display, so a harness
        // can report it as skipped rather than failed.
        return 77;
    }
    // mkdtemp replaces the trailing XXXXXX with a unique name and creates the folder; it becomes
    // XDG_DATA_HOME, so the program's data files land there and are removed at the end.
    char pattern[] = "/tmp/drozzle-sky-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    const std::string work = pattern;
    setenv("XDG_DATA_HOME", work.c_str(), 1);
    // Selects OpenAL Soft's null backend so no sound hardware is needed; the last argument 0 keeps
    // any value already set.
    setenv("ALSOFT_DRIVERS", "null", 0);
    vostrel::setAppName("Drozzle_Shader");
    vostrel::setAppFolder("Drozzle");
    vostrel::setAppSubFolder("Drozzle");
    vostrel::setAppVersion("0.1");
    vostrel::setDataArchiveName("Drozzle.dat");

    // Stays 1 unless the block below finishes with every check passed.
    int status = 1;
    {
        vostrel::CMainClass main;
        // The hub is made with the OpenGL driver because drawAndRead reads pixels with gl calls.
        auto* hub = new vostrel::data::CDataHub(&main, irr::video::EDT_OPENGL);
        main.setDataHub(hub);
        hub->drop();
        vostrel::initApplication(&main);
        irr::IrrlichtDevice* device = hub->getDevice();
        if (device == nullptr)
        {
            std::printf("SkySceneShot: no OpenGL device\n");
            return 1;
        }
        irr::scene::ISceneManager* smgr = hub->getSceneManager();

        scenetest::STempFile scene(".irr"), saved(".irr");
        // Written as the engine's scene writer would: its reader takes a missing attribute as
        // zero or false (no scale, invisible).
        auto engineAttributes = [](const char* name, const char* position) {
            return std::string("<string name=\"Name\" value=\"") + name + "\" />\n" +
                   "<int name=\"Id\" value=\"-1\" />\n"
                   "<vector3d name=\"Position\" value=\"" +
                   position +
                   "\" />\n"
                   "<vector3d name=\"Rotation\" value=\"0.000000, 0.000000, 0.000000\" />\n"
                   "<vector3d name=\"Scale\" value=\"1.000000, 1.000000, 1.000000\" />\n"
                   "<bool name=\"Visible\" value=\"true\" />\n"
                   "<enum name=\"AutomaticCulling\" value=\"box\" />\n"
                   "<int name=\"DebugDataVisible\" value=\"0\" />\n"
                   "<bool name=\"IsDebugObject\" value=\"false\" />\n";
        };
        // The holder sits at z = 5 with the audio node as its child, and the sky box sits under
        // the root; Cloudiness is written as 20 to test the percentage reading.
        scene.write("<?xml version=\"1.0\"?>\n<irr_scene>\n"
                    "<node type=\"empty\"><attributes>\n" +
                    engineAttributes("Holder", "0.000000, 0.000000, 5.000000") +
                    "</attributes>\n"
                    "  <node type=\"AudioNode\"><attributes>\n" +
                    engineAttributes("Hum", "0.000000, 0.000000, 0.000000") +
                    "    <string name=\"SoundFile_0\" value=\"data/sounds/hit.ogg\" />\n"
                    "    <int name=\"Id_0\" value=\"4\" />\n"
                    "    <float name=\"Volume_0\" value=\"0.5\" />\n"
                    "    <float name=\"Attenuation_0\" value=\"1\" />\n"
                    "  </attributes></node>\n"
                    "</node>\n"
                    "<node type=\"VostrelSkybox\"><attributes>\n" +
                    engineAttributes("Sky", "0.000000, 0.000000, 0.000000") +
                    "  <float name=\"TimeOfDay\" value=\"12\" />\n"
                    "  <float name=\"Latitude\" value=\"45\" />\n"
                    "  <float name=\"Cloudiness\" value=\"20\" />\n"
                    "  <int name=\"TextureSize\" value=\"128\" />\n"
                    "</attributes></node>\n</irr_scene>\n");
        check(smgr->loadScene(scene.path.c_str()), "the scene file loads");
        // dynamic_cast yields null unless the node really is the named class, which shows the
        // factory built it.
        auto* sky = dynamic_cast<vostrel::scene::CVostrelSkyBox*>(smgr->getSceneNodeFromName("Sky"));
        auto* hum = dynamic_cast<vostrel::scene::CAudioNode*>(smgr->getSceneNodeFromName("Hum"));
        irr::scene::ISceneNode* holder = smgr->getSceneNodeFromName("Holder");
        check(sky != nullptr && sky->getType() == vostrel::scene::VGSB, "the sky box came from its factory");
        check(hum != nullptr && hum->getType() == vostrel::scene::AUDI, "the audio node came from its factory");
        // Stops here because the checks below dereference all three nodes.
        if (sky == nullptr || hum == nullptr || holder == nullptr)
            return 1;
        // 12 and 45 are exact in float, so == works; 20 / 100 is not exact, hence the tolerance
        // for cloudiness.
        check(sky->getTimeOfDay() == 12.0f && sky->getLatitude() == 45.0f &&
                  std::fabs(sky->getCloudiness() - 0.2f) < 1e-6f && sky->getTextureSize() == 128,
              "the sky's attributes were read (cloudiness as a percentage)");
        check(hum->getSounds().size() == 1 && hum->getSounds()[0]->file == "data/sounds/hit.ogg" &&
                  hum->getSounds()[0]->id == 4,
              "the audio node's sound was read with its archive name");

        // Registered as the game does after loading: the sound is filed under the holder.
        hub->getAudioInterface()->registerAudioNodes(smgr->getRootSceneNode());
        // The node map is keyed by the parent node and then by sound id, which is why the holder
        // and id 4 are looked up.
        auto* audio = dynamic_cast<vostrel::audio::CAudioInterface_SFML*>(hub->getAudioInterface());
        check(audio != nullptr && audio->getNodeMap().count(holder) == 1 &&
                  audio->getNodeMap().at(holder).count(4) == 1,
              "the audio node's sound is filed under its parent");

        check(smgr->saveScene(saved.path.c_str()), "the scene saves");
        // The saved file is read back as text attributes: TextureSize and the name are compared as
        // strings, and the floats are parsed with stof.
        const scenetest::SNodeRecord skyRecord =
            scenetest::readNodeRecord(hub->getFileSystem(), saved.path, L"VostrelSkybox");
        check(skyRecord.found && !skyRecord.materials && skyRecord.attributes.count(L"TimeOfDay") == 1 &&
                  std::stof(skyRecord.attributes.at(L"TimeOfDay")) == 12.0f &&
                  std::stof(skyRecord.attributes.at(L"Latitude")) == 45.0f &&
                  std::fabs(std::stof(skyRecord.attributes.at(L"Cloudiness")) - 0.2f) < 1e-6f &&
                  skyRecord.attributes.at(L"TextureSize") == L"128" && skyRecord.attributes.at(L"Name") == L"Sky",
              "the saved sky has the same four attributes and no materials");
        const scenetest::SNodeRecord humRecord =
            scenetest::readNodeRecord(hub->getFileSystem(), saved.path, L"AudioNode");
        // Besides sound 0, the saved node must carry SoundFile_1 with an empty value.
        check(humRecord.found && humRecord.attributes.count(L"SoundFile_0") == 1 &&
                  humRecord.attributes.at(L"SoundFile_0") == L"data/sounds/hit.ogg" &&
                  humRecord.attributes.at(L"Id_0") == L"4" && std::stof(humRecord.attributes.at(L"Volume_0")) == 0.5f &&
                  std::stof(humRecord.attributes.at(L"Attenuation_0")) == 1.0f &&
                  humRecord.attributes.count(L"SoundFile_1") == 1 && humRecord.attributes.at(L"SoundFile_1").empty(),
              "the saved audio node has the same sound and the trailing empty key");

        // Looking at the horizon towards the noon sun (south, -z) and a little up.
        irr::scene::ICameraSceneNode* camera =
            smgr->addCameraSceneNode(nullptr, irr::core::vector3df(0, 0, 0), irr::core::vector3df(0, 0.35f, -1));
        // The camera at the origin looks south (-z) and slightly up, towards where the noon sun
        // stands at latitude 45.
        smgr->setActiveCamera(camera);
        // Waits until the worker has finished the noon faces, so the frames do not show an earlier
        // state.
        sky->waitForUpdate();
        drawAndRead(device, out + "/sky_noon.png");
        // Only the second noon frame is kept; the first draw gives the sky box a frame to bring
        // its finished faces to the screen, and both write the same file.
        const SFrame noon = drawAndRead(device, out + "/sky_noon.png");
        // Midnight follows the same wait and the same two draws.
        sky->setTimeOfDay(0.0f);
        sky->waitForUpdate();
        drawAndRead(device, out + "/sky_night.png");
        const SFrame night = drawAndRead(device, out + "/sky_night.png");

        // The upper third of the window shows only sky above the horizon for this camera pitch.
        const unsigned w = noon.width, h = noon.height;
        double upperNoon[3], upperNight[3];
        noon.mean(0, 0, w, h / 3, upperNoon);
        night.mean(0, 0, w, h / 3, upperNight);
        std::printf("window %ux%u; upper third at noon %.0f %.0f %.0f, at midnight %.0f %.0f %.0f\n", w, h,
                    upperNoon[0], upperNoon[1], upperNoon[2], upperNight[0], upperNight[1], upperNight[2]);
        check(w > 0 && h > 0 && night.width == w, "frames were read");
        // Noon must be bright, with blue above 120 and above red.
        check(upperNoon[2] > 120 && upperNoon[2] > upperNoon[0], "the noon sky is a bright blue, not black");
        check(upperNight[0] + upperNight[1] + upperNight[2] > 10, "the night sky is not black either");
        // Midnight blue must be at least 60 below noon blue.
        check(upperNight[2] + 60 < upperNoon[2], "midnight is much darker than noon");
        std::printf("SkySceneShot: frames in %s/sky_noon.png and %s/sky_night.png\n", out.c_str(), out.c_str());

        // Takes the audio nodes out of the audio interface before the hub is destroyed at the end
        // of the block.
        hub->getAudioInterface()->unregisterAudioNodes(smgr->getRootSceneNode());
        status = failures == 0 ? 0 : 1;
    }
    // Removes the temporary data folder made by mkdtemp, together with everything the program
    // wrote there.
    std::system(("rm -rf '" + work + "'").c_str());
    return status;
}
