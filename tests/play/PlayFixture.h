/*
 * Test code drives the game's commands through these fakes, then reads their plain public fields
 * to check what happened. FakeAudio creates each FakeSound, hands one reference to the caller and
 * keeps a second reference in its own list, which it releases in its destructor. This lets a test
 * find a sound by file name after the game has finished with it. RecordingCommand stores clones,
 * so the messages it keeps belong to it and are deleted on clear or destruction. BoardWorld owns
 * its device, and every node, camera and GUI element it points to lives only as long as that
 * device. columnX sets both where the column nodes stand and where columnPoint aims, so a point
 * taken for column c falls on that column's node.
 */
#pragma once
// Shared pieces of the game-play tests: a null engine device with a small board scene (camera,
// seven column nodes, two coin templates) and the GUI panels the game uses, a controllable
// timer, an audio interface and a renderer that record what they are asked to do, and commands
// that record the messages reaching the ends of the chain.
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <irrlicht.h>
#include "audio/IAudioInterface.h"
#include "audio/ISound2d.h"
#include "command/ICommand.h"
#include "messages/IMessage.h"
#include "render/ISceneRenderer.h"
#include "support/FakeTimer.h"

namespace playtest
{
    // Starts at 1000 ms in the play tests: FakeTimer timer{1000}.
    using testsupport::FakeTimer;

    // Records how it is driven: plays counts starts, playing holds the current state, and events
    // lists "play" and "stop" in call order. Loop is only stored and pitch is ignored.
    class FakeSound : public vostrel::audio::ISound2d
    {
    public:
        FakeSound(irr::s32 newId, const std::string& newFile) : ISound2d(newId), file(newFile) {}
        void play() override
        {
            // Counted on every call, even when the sound is already playing. stop never lowers it,
            // so it totals all starts over the sound's life.
            ++plays;
            playing = true;
            events.push_back("play");
        }
        void stop() override
        {
            playing = false;
            events.push_back("stop");
        }
        void setLoop(bool value) override { loop = value; }
        bool isLooping() override { return loop; }
        void setPitch(irr::f32) override {}
        bool isPlaying() override { return playing; }
        // Returns the file passed at creation, which is also the key that FakeAudio::sound
        // searches by.
        const std::string& getName() override { return file; }
        std::string file;
        bool loop = false;
        bool playing = false;
        int plays = 0;
        // Lets a test check the sequence of calls, for example a stop followed by a play, which
        // the plays count and the playing flag alone cannot show.
        std::vector<std::string> events;
    };

    // Every volume getter reports 1, whatever was set. createSound3d makes nothing, so only 2D
    // sounds can be observed.
    class FakeAudio : public vostrel::audio::IAudioInterface
    {
    public:
        FakeAudio() : IAudioInterface(nullptr) {}
        // Drops only the reference grabbed in createSound2d; a sound the caller still holds stays
        // alive until the caller drops it too.
        ~FakeAudio() override
        {
            for (FakeSound* s : sounds)
                s->drop();
        }
        void update() override {}
        void clear() override {}
        void setMasterVolume(irr::f32) override {}
        void setSpatialVolume(irr::f32) override {}
        void setExtraVolume1(irr::f32) override {}
        void setExtraVolume2(irr::f32) override {}
        irr::f32 getMasterVolume() override { return 1; }
        irr::f32 getSpatialVolume() override { return 1; }
        irr::f32 getExtraVolume1() override { return 1; }
        irr::f32 getExtraVolume2() override { return 1; }
        void setListener(const irr::core::vector3df&, const irr::core::vector3df&, const irr::core::vector3df&,
                         const irr::core::vector3df&) override
        {}
        vostrel::audio::ISound2d* createSound2d(irr::s32 id, const std::string& file, irr::f32 volume, irr::f32 aux,
                                                bool playNow, bool loop) override
        {
            // Loop, volume and aux value are set before any play, so a sound started at once
            // already carries them in its state.
            FakeSound* sound = new FakeSound(id, file);
            sound->setLoop(loop);
            sound->setVolume(volume);
            sound->setAuxValue(aux);
            if (playNow)
                sound->play();
            // The grab gives the list its own reference; the caller receives the one from new.
            sound->grab();
            sounds.push_back(sound);
            return sound;
        }
        vostrel::audio::ISound3d* createSound3d(irr::s32, const std::string&, const irr::core::vector3df&,
                                                const irr::core::vector3df&, irr::f32, irr::f32, bool, bool) override
        {
            // No 3D sound exists in these tests, so callers get nullptr every time.
            return nullptr;
        }
        void assignDataProvider(irr::s32, irr::scene::ISceneNode*, vostrel::audio::INodeAudioDataProvider*) override {}
        void removeDataProvider(vostrel::audio::INodeAudioDataProvider*) override {}
        void assignSound(irr::s32, irr::scene::ISceneNode*, vostrel::audio::ISound3d*) override {}
        void removeNode(irr::scene::ISceneNode*) override {}
        void registerAudioNodes(irr::scene::ISceneNode*) override {}
        void unregisterAudioNodes(irr::scene::ISceneNode*) override {}
        void releaseSound3d(vostrel::audio::ISound3d*) override {}
        void stopAllSounds3d() override {}
        void destroyAll() override {}

        // Returns the first sound created with that file, or nullptr if there is none. A later
        // sound with the same file is never returned.
        FakeSound* sound(const std::string& file) const
        {
            for (FakeSound* s : sounds)
                if (s->file == file)
                    return s;
            return nullptr;
        }
        std::vector<FakeSound*> sounds;
    };

    // Keeps the nodes it is given in added, removed and updated, in call order, and counts shadow
    // passes. renderScene draws through the scene manager only while one is set.
    class FakeRenderer : public vostrel::render::ISceneRenderer
    {
    public:
        explicit FakeRenderer(irr::scene::ISceneManager* newSmgr) : smgr(newSmgr) {}
        void addNode(irr::scene::ISceneNode* node) override { added.push_back(node); }
        void removeNode(irr::scene::ISceneNode* node) override { removed.push_back(node); }
        void renderShadowMaps() override { ++shadowPasses; }
        void renderScene() override
        {
            if (smgr)
                smgr->drawAll();
        }
        void clearNodes() override {}
        void initialize() override {}
        std::string getName() override { return "FakeRenderer"; }
        void setSceneManager(irr::scene::ISceneManager* s) override { smgr = s; }
        void addExcludedNodeType(irr::scene::ESCENE_NODE_TYPE) override {}
        void updateNodeMaterials(irr::scene::ISceneNode* node) override { updated.push_back(node); }
        // Each call appends a pair, so setting the same cascade twice leaves two entries rather
        // than replacing the first.
        void setCascadeExtent(irr::u32 cascade, irr::f32 extent) override { extents.push_back({cascade, extent}); }
        // light and ambient keep only the last value set.
        void setLightDirection(const irr::core::vector3df& d) override { light = d; }
        void setAmbientColor(const irr::video::SColor& c) override { ambient = c; }
        irr::scene::ISceneManager* smgr;
        std::vector<irr::scene::ISceneNode*> added, removed, updated;
        std::vector<std::pair<irr::u32, irr::f32>> extents;
        irr::core::vector3df light;
        irr::video::SColor ambient;
        int shadowPasses = 0;
    };

    // Keeps a copy of every message that reaches it, from either side.
    class RecordingCommand : public vostrel::command::ICommand
    {
    public:
        ~RecordingCommand() override { clear(); }
        // Both directions feed the same list, so seen keeps the arrival order but not the side a
        // message came from.
        void onMessageFromAbove(vostrel::messages::IMessage* m) override { keep(m); }
        void onMessageFromBelow(vostrel::messages::IMessage* m) override { keep(m); }
        // Lets one command be reused between phases of a test without the earlier copies leaking
        // into the next check.
        void clear()
        {
            for (auto* m : seen)
                delete m;
            seen.clear();
        }
        // Message ids in arrival order, ready to compare with an expected vector.
        std::vector<irr::s16> ids() const
        {
            std::vector<irr::s16> result;
            for (auto* m : seen)
                result.push_back(m->getMessageId());
            return result;
        }
        std::vector<vostrel::messages::IMessage*> seen;

    private:
        // Stores a clone, so the kept copy is owned here whatever the sender does with its message
        // afterwards. A null message is skipped.
        void keep(vostrel::messages::IMessage* m)
        {
            if (m)
                seen.push_back(m->clone());
        }
    };

    // Column X positions of the board.
    inline irr::f32 columnX(int c) { return (c - 3) * 1.35f; }

    // A null device with the board scene and the game's GUI panels.
    class BoardWorld
    {
    public:
        // With withGui false, no panels are made and the five panel pointers stay nullptr.
        explicit BoardWorld(bool withGui = true)
        {
            // The 800×600 size is the viewport that columnPoint projects into.
            device = irr::createDevice(irr::video::EDT_NULL, irr::core::dimension2du(800, 600));
            smgr = device->getSceneManager();
            gui = device->getGUIEnvironment();
            driver = device->getVideoDriver();
            // The camera stands at z −15 and looks at (0, −1, 0); the last argument makes it the
            // active camera.
            camera = smgr->addCameraSceneNode(nullptr, irr::core::vector3df(0, -1, -15), irr::core::vector3df(0, -1, 0),
                                              -1, true);
            // Each column strip is 1.2 wide and 16 tall. Centred at y 5, it spans y −3 to 13.
            // Columns are 1.35 apart, which leaves gaps of 0.15: column 0 sits at x −4.05 and
            // column 6 at x 4.05.
            irr::scene::IMesh* strip =
                smgr->getGeometryCreator()->createCubeMesh(irr::core::vector3df(1.2f, 16.0f, 0.2f));
            for (int c = 0; c < 7; ++c)
            {
                irr::scene::IMeshSceneNode* node =
                    smgr->addMeshSceneNode(strip, nullptr, -1, irr::core::vector3df(columnX(c), 5.0f, 0.0f));
                node->setName(("Column" + std::to_string(c)).c_str());
                node->setMaterialFlag(irr::video::EMF_LIGHTING, false);
                columns.push_back(node);
            }
            // The scene nodes hold their own references to the mesh, so the reference from its
            // creation is released here.
            strip->drop();
            irr::scene::IMesh* coin =
                smgr->getGeometryCreator()->createCubeMesh(irr::core::vector3df(1.0f, 1.0f, 0.3f));
            for (int p = 1; p <= 2; ++p)
            {
                // The two coin templates sit at x 20 and x 40, well away from the columns.
                irr::scene::IMeshSceneNode* node =
                    smgr->addMeshSceneNode(coin, nullptr, -1, irr::core::vector3df(20.0f * p, 0, 0));
                node->setName(("ChipPlayer" + std::to_string(p)).c_str());
                templates.push_back(node);
            }
            coin->drop();
            if (withGui)
            {
                irr::gui::IGUIElement* root = gui->getRootGUIElement();
                resultTab = gui->addTab(irr::core::recti(0, 0, 400, 100), root);
                resultTab->setName("TabResult");
                resultLabel = gui->addStaticText(L"", irr::core::recti(0, 0, 400, 50), false, true, resultTab);
                resultLabel->setName("LabelResult");
                resultButton = gui->addButton(irr::core::recti(0, 60, 100, 90), resultTab, -1, L"Menu");
                resultButton->setName("ButtonResultMenu");
                // The two drop panels sit at the left and right edges of the 800-pixel screen.
                drop1 = gui->addTab(irr::core::recti(0, 200, 100, 250), root);
                drop1->setName("DropPlayer1");
                drop2 = gui->addTab(irr::core::recti(700, 200, 800, 250), root);
                drop2->setName("DropPlayer2");
            }
            // The column colours, known to the driver by their file names.
            for (const char* name : {"data/textures/gray.png", "data/textures/yellow.png", "data/textures/red.png",
                                     "data/textures/green.png"})
                driver->addTexture(irr::core::dimension2du(2, 2), name);
            // One frame brings the camera's view up to date for picking.
            smgr->drawAll();
        }
        // Dropping the device destroys the scene and the GUI, so every pointer kept by this world
        // dangles afterwards.
        ~BoardWorld() { device->drop(); }

        // The screen point of the middle of column c's lower part (in front of the board).
        irr::core::position2di columnPoint(int c, irr::f32 y = 0.0f)
        {
            // Projects (columnX(c), y, 0) through the camera. The default y of 0 lies inside the
            // strip's span of −3 to 13; for column 3, x is 0, in the middle of the board.
            return smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
                irr::core::vector3df(columnX(c), y, 0.0f), camera);
        }

        irr::IrrlichtDevice* device;
        irr::scene::ISceneManager* smgr;
        irr::gui::IGUIEnvironment* gui;
        irr::video::IVideoDriver* driver;
        irr::scene::ICameraSceneNode* camera;
        std::vector<irr::scene::ISceneNode*> columns;
        std::vector<irr::scene::ISceneNode*> templates;
        irr::gui::IGUIElement* resultTab = nullptr;
        irr::gui::IGUIElement* resultLabel = nullptr;
        irr::gui::IGUIButton* resultButton = nullptr;
        irr::gui::IGUIElement* drop1 = nullptr;
        irr::gui::IGUIElement* drop2 = nullptr;
    };

    // A bare mouse event at a screen point: no buttons held, no wheel, no Shift or Control.
    inline irr::SEvent mouseEvent(irr::EMOUSE_INPUT_EVENT type, irr::core::position2di at)
    {
        irr::SEvent e;
        e.EventType = irr::EET_MOUSE_INPUT_EVENT;
        e.MouseInput.Event = type;
        e.MouseInput.X = at.X;
        e.MouseInput.Y = at.Y;
        e.MouseInput.Wheel = 0;
        e.MouseInput.ButtonStates = 0;
        e.MouseInput.Shift = false;
        e.MouseInput.Control = false;
        return e;
    }

    // A click event naming only the caller; Element is left null.
    inline irr::SEvent buttonClick(irr::gui::IGUIElement* caller)
    {
        irr::SEvent e;
        e.EventType = irr::EET_GUI_EVENT;
        e.GUIEvent.Caller = caller;
        e.GUIEvent.Element = nullptr;
        e.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
        return e;
    }
}
