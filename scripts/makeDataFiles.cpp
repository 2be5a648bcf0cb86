// Maintenance tool (not part of the build): writes data/scenes/drozzle.xml and
// data/dialogs/drozzle.xml through the engine's own writers, so that every attribute the 1.8.5
// readers expect is present. Run through
// scripts/makeDataFiles.sh, which also converts them to UTF-8 and makes the paths archive paths.
#include <cstdio>
#include <string>
#include <irrlicht.h>
#include <CGUIButton.h>
#include <CGUIStaticText.h>
#include "game/GameElementNames.h"
#include "game/SGameBoard.h"
#include "scene/sceneNodeTypes.h"

using namespace irr;
namespace names = vostrel::command::elements;

namespace
{
    const wchar_t* const customFont = L"DejaVu Sans|Book;Liberation Sans|Regular";

    // Stand-ins that write the element types of the program's own widgets with the attributes
    // those widgets read; the engine cannot create them.
    struct LogDisplayStandIn : gui::IGUIElement
    {
        LogDisplayStandIn(gui::IGUIEnvironment* env, gui::IGUIElement* parent, const core::recti& r)
            : gui::IGUIElement(static_cast<gui::EGUI_ELEMENT_TYPE>(28), env, parent, -1, r)
        {}
        const c8* getTypeName() const override { return "LogDisplay"; }
        void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const override
        {
            gui::IGUIElement::serializeAttributes(out, options);
            out->addBool("OverrideBackground", true);
            out->addColor("BackgroundColor", video::SColor(160, 255, 255, 255));
            out->addColor("TextColor_Debug", video::SColor(255, 96, 96, 96));
            out->addColor("TextColor_Warning", video::SColor(255, 160, 96, 0));
            out->addColor("TextColor_Error", video::SColor(255, 200, 0, 0));
        }
    };

    // The captions' font: a size in percent of the font manager's base size, which follows the
    // window (at 640 x 480 the base is 4 pixels).
    const int captionSize = 300;

    struct StaticTextStandIn : gui::CGUIStaticText
    {
        StaticTextStandIn(const wchar_t* text, gui::IGUIEnvironment* env, gui::IGUIElement* parent,
                          const core::recti& r, bool border = false, bool background = false,
                          int fontSize = captionSize)
            : gui::CGUIStaticText(text, border, env, parent, -1, r, background), FontSize(fontSize)
        {}
        const c8* getTypeName() const override { return "VostrelStaticText"; }
        void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const override
        {
            gui::CGUIStaticText::serializeAttributes(out, options);
            out->addString("CustomFont", core::stringc(customFont).c_str());
            out->addInt("FontSize", FontSize);
        }
        int FontSize;
    };

    struct ButtonStandIn : gui::CGUIButton
    {
        ButtonStandIn(gui::IGUIEnvironment* env, gui::IGUIElement* parent, const core::recti& r, const wchar_t* text,
                      const wchar_t* tip = nullptr)
            : gui::CGUIButton(env, parent, -1, r)
        {
            setText(text);
            if (tip)
                setToolTipText(tip);
        }
        const c8* getTypeName() const override { return "VostrelButton"; }
        void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const override
        {
            gui::CGUIButton::serializeAttributes(out, options);
            out->addString("CustomFont", core::stringc(customFont).c_str());
            out->addInt("FontSize", captionSize);
        }
    };

    gui::IGUIElement* addLabel(gui::IGUIEnvironment* env, const wchar_t* text, const core::recti& r,
                               gui::IGUIElement* parent, bool wrap = false)
    {
        StaticTextStandIn* label = new StaticTextStandIn(text, env, parent ? parent : env->getRootGUIElement(), r);
        label->setWordWrap(wrap);
        label->drop();
        return label;
    }

    gui::IGUIElement* addCaptionButton(gui::IGUIEnvironment* env, const core::recti& r, gui::IGUIElement* parent,
                                       const wchar_t* text, const wchar_t* tip = nullptr)
    {
        ButtonStandIn* button = new ButtonStandIn(env, parent ? parent : env->getRootGUIElement(), r, text, tip);
        button->drop();
        return button;
    }

    // The procedural sky of the scene, written with the attributes the program's sky box reads
    // (its own class computes its faces, which the writer does not need). The factory gives the
    // writer the node's type name.
    const float SkyTimeOfDay = 12.f; // replaced by the local clock when the game runs
    const float SkyLatitude = 45.f;
    const float SkyCloudiness = 0.3f;
    const int SkyTextureSize = 256;

    struct SkyStandIn : scene::ISceneNode
    {
        SkyStandIn(scene::ISceneNode* parent, scene::ISceneManager* smgr) : scene::ISceneNode(parent, smgr, -1) {}
        void render() override {}
        const core::aabbox3df& getBoundingBox() const override { return box; }
        scene::ESCENE_NODE_TYPE getType() const override { return vostrel::scene::VGSB; }
        void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const override
        {
            scene::ISceneNode::serializeAttributes(out, options);
            out->addFloat("TimeOfDay", SkyTimeOfDay);
            out->addFloat("Latitude", SkyLatitude);
            out->addFloat("Cloudiness", SkyCloudiness);
            out->addInt("TextureSize", SkyTextureSize);
        }
        core::aabbox3df box;
    };

    struct SkyFactoryStandIn : scene::ISceneNodeFactory
    {
        scene::ISceneNode* addSceneNode(scene::ESCENE_NODE_TYPE, scene::ISceneNode*) override { return nullptr; }
        scene::ISceneNode* addSceneNode(const c8*, scene::ISceneNode*) override { return nullptr; }
        u32 getCreatableSceneNodeTypeCount() const override { return 1; }
        scene::ESCENE_NODE_TYPE getCreateableSceneNodeType(u32 idx) const override
        {
            return idx == 0 ? vostrel::scene::VGSB : scene::ESNT_UNKNOWN;
        }
        const c8* getCreateableSceneNodeTypeName(u32 idx) const override
        {
            return idx == 0 ? vostrel::scene::SkyboxTypeName.c_str() : nullptr;
        }
        const c8* getCreateableSceneNodeTypeName(scene::ESCENE_NODE_TYPE type) const override
        {
            return type == vostrel::scene::VGSB ? vostrel::scene::SkyboxTypeName.c_str() : nullptr;
        }
    };

    void scaleWithParent(gui::IGUIElement* e)
    {
        e->setAlignment(gui::EGUIA_SCALE, gui::EGUIA_SCALE, gui::EGUIA_SCALE, gui::EGUIA_SCALE);
        for (gui::IGUIElement* child : e->getChildren())
            scaleWithParent(child);
    }

    void setMaterial(scene::ISceneNode* node, video::ITexture* texture)
    {
        for (u32 i = 0; i < node->getMaterialCount(); ++i)
        {
            video::SMaterial& m = node->getMaterial(i);
            m.Lighting = true;
            m.GouraudShading = true;
            m.BackfaceCulling = false;
            m.ZBuffer = video::ECFN_LESSEQUAL;
            m.ZWriteEnable = true;
            m.NormalizeNormals = true;
            m.setTexture(0, texture);
        }
    }

    scene::IMeshSceneNode* addMeshNode(scene::ISceneManager* smgr, const char* mesh, const char* name,
                                       const core::vector3df& at)
    {
        scene::IMeshSceneNode* node = smgr->addMeshSceneNode(smgr->getMesh(mesh), nullptr, -1, at);
        node->setName(name);
        node->setAutomaticCulling(scene::EAC_BOX);
        node->setReadOnlyMaterials(false);
        return node;
    }

    gui::IGUIElement* named(gui::IGUIElement* e, const char* name)
    {
        e->setName(name);
        return e;
    }

    void addPlayerPanel(gui::IGUIEnvironment* env, const char* tabName, const wchar_t* title, const wchar_t* player,
                        const core::recti& r)
    {
        gui::IGUITab* tab = env->addTab(r);
        tab->setName(tabName);
        tab->setDrawBackground(true);
        tab->setBackgroundColor(video::SColor(170, 230, 232, 240));
        addLabel(env, title, core::recti(8, 6, 182, 24), tab);
        gui::IGUIEditBox* edit = env->addEditBox(player, core::recti(8, 28, 182, 50), true, tab);
        edit->setName(names::EditPlayerName);
        edit->setMax(24);
        gui::IGUICheckBox* check = env->addCheckBox(false, core::recti(8, 56, 182, 76), tab, -1, L"Computer player");
        check->setName(names::CheckAiPlayer);
        gui::IGUIComboBox* combo = env->addComboBox(core::recti(8, 80, 182, 102), tab);
        combo->setName(names::ComboAiLevel);
        combo->addItem(L"Easy");
        combo->addItem(L"Medium");
        combo->addItem(L"Hard");
        combo->setSelected(0);
        combo->setEnabled(false);
    }
}

int main()
{
    IrrlichtDevice* device = createDevice(video::EDT_NULL, core::dimension2du(640, 480));
    if (device == nullptr)
        return 1;
    video::IVideoDriver* driver = device->getVideoDriver();
    scene::ISceneManager* smgr = device->getSceneManager();
    gui::IGUIEnvironment* env = device->getGUIEnvironment();

    auto texture = [driver](const char* name) {
        video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(4, 4));
        video::ITexture* t = driver->addTexture(name, image);
        image->drop();
        return t;
    };
    video::ITexture* gray = texture("data/textures/gray.png");
    video::ITexture* logo = texture("data/textures/logo.png");

    // The scene: the sky, board, column strips, coin templates and a light.
    SkyFactoryStandIn* skyFactory = new SkyFactoryStandIn;
    smgr->registerSceneNodeFactory(skyFactory);
    skyFactory->drop();
    SkyStandIn* sky = new SkyStandIn(smgr->getRootSceneNode(), smgr);
    sky->setName("Sky");
    sky->drop();
    smgr->setAmbientLight(video::SColorf(0.35f, 0.35f, 0.38f, 1.f));
    // A directional light from the upper left, in front of the board (a point light's attenuation
    // would wash the near board out).
    scene::ILightSceneNode* light = smgr->addLightSceneNode(nullptr, core::vector3df(-8.f, 12.f, -18.f),
                                                            video::SColorf(0.85f, 0.83f, 0.8f, 1.f), 100.f);
    light->setName(names::Light);
    light->setLightType(video::ELT_DIRECTIONAL);
    light->setRotation(core::vector3df(0.35f, -0.55f, 1.f).getHorizontalAngle());
    light->getLightData().AmbientColor = video::SColorf(0.15f, 0.15f, 0.15f, 1.f);
    light->getLightData().SpecularColor = video::SColorf(0.4f, 0.4f, 0.4f, 1.f);
    setMaterial(addMeshNode(smgr, "data/meshes/board.obj", names::Board, core::vector3df(0.f, 0.f, 0.f)), nullptr);
    for (int c = 0; c < vostrel::command::BoardColumns; ++c)
    {
        const std::string name = names::columnNodeName(c);
        setMaterial(
            addMeshNode(smgr, "data/meshes/column.obj", name.c_str(), core::vector3df((c - 3) * 1.35f, 5.f, 0.f)),
            gray);
    }
    // The coin templates are only cloned (and the clones shown); they stay hidden themselves.
    for (const auto& chip : {std::make_pair("data/meshes/coin1.obj", names::ChipPlayer1),
                             std::make_pair("data/meshes/coin2.obj", names::ChipPlayer2)})
    {
        scene::IMeshSceneNode* coin =
            addMeshNode(smgr, chip.first, chip.second, core::vector3df(chip.second[10] == '1' ? -7.f : 7.f, 5.f, 0.f));
        setMaterial(coin, nullptr);
        coin->setVisible(false);
    }
    if (!smgr->saveScene("data/scenes/drozzle.xml"))
        std::fprintf(stderr, "could not write the scene\n");

    // The GUI, laid out on a 640x480 window and scaled with it.
    gui::IGUITab* background = env->addTab(core::recti(0, 0, 640, 480));
    background->setName(names::TabBackground);
    background->setDrawBackground(true);
    background->setBackgroundColor(video::SColor(96, 10, 20, 60));

    gui::IGUIImage* image = env->addImage(core::recti(180, 18, 460, 58));
    image->setName(names::LogoImage);
    image->setImage(logo);
    image->setScaleImage(true);
    image->setUseAlphaChannel(true);
    image->setColor(video::SColor(255, 255, 255, 255));

    gui::IGUITab* menu = env->addTab(core::recti(20, 90, 210, 400));
    menu->setName(names::TabMenuButtons);
    menu->setDrawBackground(true);
    menu->setBackgroundColor(video::SColor(170, 230, 232, 240));
    const struct
    {
        const char* name;
        const wchar_t* caption;
    } buttons[] = {
        {names::ButtonStartGame, L"Start Game"},
        {names::ButtonStartNetwork, L"Host Network Game"},
        {names::ButtonJoinNetwork, L"Join Network Game"},
        {names::ButtonReplay, L"Replay Last Game"},
        {names::ButtonQuit, L"Quit"},
    };
    int y = 10;
    for (const auto& b : buttons)
    {
        named(addCaptionButton(env, core::recti(10, y, 180, y + 34), menu, b.caption), b.name);
        y += 44;
    }
    addLabel(env, L"Language", core::recti(10, 232, 180, 250), menu);
    named(env->addComboBox(core::recti(10, 254, 180, 278), menu), names::ComboLanguage);

    addPlayerPanel(env, names::TabPlayer1, L"Player 1", L"Player One", core::recti(230, 90, 420, 200));
    addPlayerPanel(env, names::TabPlayer2, L"Player 2", L"Player Two", core::recti(230, 210, 420, 320));

    // Below the board, so that the winning four stays in view.
    gui::IGUITab* result = env->addTab(core::recti(170, 336, 470, 424));
    result->setName(names::TabResult);
    result->setDrawBackground(true);
    result->setBackgroundColor(video::SColor(200, 240, 240, 250));
    gui::IGUIStaticText* resultLabel =
        static_cast<gui::IGUIStaticText*>(addLabel(env, L"", core::recti(10, 6, 290, 42), result, true));
    resultLabel->setName(names::LabelResult);
    resultLabel->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
    named(addCaptionButton(env, core::recti(90, 48, 210, 80), result, L"Back to Menu"), names::ButtonResultMenu);
    result->setVisible(false);

    gui::IGUITab* find = env->addTab(core::recti(120, 90, 520, 400));
    find->setName(names::FindServerTab);
    find->setDrawBackground(true);
    find->setBackgroundColor(video::SColor(200, 230, 232, 240));
    addLabel(env, L"Servers found", core::recti(10, 8, 390, 26), find);
    named(env->addListBox(core::recti(10, 30, 390, 250), find, -1, true), names::ServerList);
    gui::IGUIElement* connect = addCaptionButton(env, core::recti(10, 262, 190, 296), find, L"Connect");
    connect->setName(names::ButtonConnect);
    connect->setEnabled(false);
    named(addCaptionButton(env, core::recti(210, 262, 390, 296), find, L"Cancel"), names::ButtonCancel);
    find->setVisible(false);

    StaticTextStandIn* waiting =
        new StaticTextStandIn(L"Waiting for a player to join (Esc cancels)", env, env->getRootGUIElement(),
                              core::recti(120, 200, 520, 240), true, true);
    waiting->setWordWrap(true);
    waiting->drop();
    waiting->setName(names::ServerWaiting);
    waiting->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
    waiting->setBackgroundColor(video::SColor(200, 240, 240, 250));
    waiting->setVisible(false);

    const struct
    {
        const char* name;
        int x;
        video::SColor colour;
    } drops[] = {
        {names::DropPlayer1, 10, video::SColor(200, 240, 200, 24)},
        {names::DropPlayer2, 450, video::SColor(200, 214, 36, 28)},
    };
    for (const auto& d : drops)
    {
        gui::IGUITab* tab = env->addTab(core::recti(d.x, 10, d.x + 180, 50));
        tab->setName(d.name);
        tab->setDrawBackground(true);
        tab->setBackgroundColor(d.colour);
        StaticTextStandIn* text = new StaticTextStandIn(L"", env, tab, core::recti(6, 4, 174, 36), false, false, 400);
        text->setName(names::DropName);
        text->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
        text->drop();
        tab->setVisible(false);
    }

    // The newest log lines, along the bottom edge left of the Leave button.
    LogDisplayStandIn* log = new LogDisplayStandIn(env, env->getRootGUIElement(), core::recti(10, 430, 510, 474));
    log->setName(names::LogDisplay);
    log->drop();

    // Stays visible in a game and a replay: any button there leaves it.
    named(addCaptionButton(env, core::recti(520, 440, 630, 470), nullptr, L"Leave", L"Back to the menu"),
          names::ButtonLeave);

    scaleWithParent(env->getRootGUIElement());
    for (gui::IGUIElement* e : env->getRootGUIElement()->getChildren())
        scaleWithParent(e);
    if (!env->saveGUI("data/dialogs/drozzle.xml"))
        std::fprintf(stderr, "could not write the GUI\n");
    device->drop();
    return 0;
}
