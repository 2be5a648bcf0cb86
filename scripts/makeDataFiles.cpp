// Maintenance tool (not part of the build): writes data/scenes/drozzle.xml and
// data/dialogs/drozzle.xml through the engine's own writers, so that every attribute the 1.8.5
// readers expect is present. Run through
// scripts/makeDataFiles.sh, which also converts them to UTF-8 and makes the paths archive paths.
#include <cstdio>
#include <string>
#include <irrlicht.h>
#include <CGUIButton.h>
#include <CGUIEditBox.h>
#include <CGUIStaticText.h>
#include <CGUITabControl.h>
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
    // window as the design's scale does (at 640 x 480 the base is 9 pixels, the captions 13).
    const int captionSize = 150;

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

    // The program's edit box: the engine's, in the skin's font (an empty font string), drawing
    // right-to-left text in its visual order.
    struct EditBoxStandIn : gui::CGUIEditBox
    {
        EditBoxStandIn(const wchar_t* text, gui::IGUIEnvironment* env, gui::IGUIElement* parent, const core::recti& r)
            : gui::CGUIEditBox(text, true, env, parent, -1, r)
        {}
        const c8* getTypeName() const override { return "VostrelEditBox"; }
        void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const override
        {
            gui::CGUIEditBox::serializeAttributes(out, options);
            out->addString("CustomFont", "");
            out->addInt("FontSize", 90);
            out->addString("ValidChars", "");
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

    // A panel: an engine tab with an opaque background.
    gui::IGUITab* addPanel(gui::IGUIEnvironment* env, gui::IGUIElement* parent, const char* name, const core::recti& r)
    {
        gui::IGUITab* tab = env->addTab(r, parent);
        tab->setName(name);
        tab->setDrawBackground(true);
        tab->setBackgroundColor(video::SColor(240, 230, 232, 240));
        return tab;
    }

    void addPlayerPanel(gui::IGUIEnvironment* env, gui::IGUIElement* parent, const char* tabName, const wchar_t* title,
                        const wchar_t* player, const core::recti& r)
    {
        gui::IGUITab* tab = addPanel(env, parent, tabName, r);
        addLabel(env, title, core::recti(10, 6, 260, 30), tab);
        EditBoxStandIn* edit = new EditBoxStandIn(player, env, tab, core::recti(10, 34, 260, 60));
        edit->setName(names::EditPlayerName);
        edit->setMax(24);
        edit->drop();
        gui::IGUICheckBox* check = env->addCheckBox(false, core::recti(10, 66, 260, 92), tab, -1, L"Computer player");
        check->setName(names::CheckAiPlayer);
        gui::IGUIComboBox* combo = env->addComboBox(core::recti(10, 98, 260, 124), tab);
        combo->setName(names::ComboAiLevel);
        combo->addItem(L"Easy");
        combo->addItem(L"Medium");
        combo->addItem(L"Hard");
        combo->setSelected(0);
        combo->setEnabled(false);
    }

    // The design size of the GUI: its elements' rectangles are given for a window of this size.
    const core::dimension2du DesignSize(640, 480);

    // An anchor tab that covers the design and keeps it whole and centred at any window shape:
    // scaled by the smaller of the window's width and height factors.
    struct AnchorTabStandIn : gui::CGUITab
    {
        AnchorTabStandIn(gui::IGUIEnvironment* env, gui::IGUIElement* parent, const core::recti& r)
            : gui::CGUITab(-1, env, parent, r, -1)
        {}
        const c8* getTypeName() const override { return "VostrelAnchorTab"; }
        void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const override
        {
            gui::CGUITab::serializeAttributes(out, options);
            static const c8* const horizontal[] = {"Left", "Right", "Center", nullptr};
            static const c8* const vertical[] = {"Top", "Bottom", "Center", nullptr};
            out->addEnum("AnchorH", "Center", horizontal);
            out->addEnum("AnchorV", "Center", vertical);
            out->addDimension2d("WindowSize", DesignSize);
        }
    };

    gui::IGUIElement* addCentredLayout(gui::IGUIEnvironment* env, gui::IGUIElement* parent)
    {
        AnchorTabStandIn* layout = new AnchorTabStandIn(
            env, parent, core::recti(0, 0, static_cast<s32>(DesignSize.Width), static_cast<s32>(DesignSize.Height)));
        layout->drop();
        return layout;
    }

    // An anchor tab around one panel of the design: the panel keeps its shape (scaled by the
    // smaller factor) while its centre keeps its place as a fraction of the window's width and
    // height. A panel above or below the middle thus stays above or below the board, which
    // keeps the same share of the window's height at every aspect.
    gui::IGUIElement* addAnchoredPanelPlace(gui::IGUIEnvironment* env, gui::IGUIElement* parent, const core::recti& r)
    {
        AnchorTabStandIn* place = new AnchorTabStandIn(env, parent, r);
        place->drop();
        return place;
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
    video::ITexture* boardColour = texture("data/textures/board.png");
    video::ITexture* coinColours[2] = {texture("data/textures/coin1.png"), texture("data/textures/coin2.png")};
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
    setMaterial(addMeshNode(smgr, "data/meshes/board.obj", names::Board, core::vector3df(0.f, 0.f, 0.f)), boardColour);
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
        setMaterial(coin, coinColours[chip.second[10] == '1' ? 0 : 1]);
        coin->setVisible(false);
    }
    if (!smgr->saveScene("data/scenes/drozzle.xml"))
        std::fprintf(stderr, "could not write the scene\n");

    // The GUI, designed for a 640x480 window. Everything scales with its parent; the menu and
    // the game's own panels lie in two centred anchor tabs, so that each stays one picture of
    // that design at every window shape (scaled evenly to fit, in the middle of the window).
    gui::IGUISkin* skin = env->getSkin();
    // The widgets fill with the skin's colours: opaque, so the 3D scene never shows through
    // buttons, fields or an open drop-down list.
    for (int c = 0; c < gui::EGDC_COUNT; ++c)
    {
        video::SColor colour = skin->getColor(static_cast<gui::EGUI_DEFAULT_COLOR>(c));
        colour.setAlpha(255);
        skin->setColor(static_cast<gui::EGUI_DEFAULT_COLOR>(c), colour);
    }
    skin->setColor(gui::EGDC_HIGH_LIGHT, video::SColor(255, 60, 90, 170));

    // What a game shows: the turn indicators above the board, the result below it and the host's
    // notice. Under the menu's backdrop, which hides them anyway: the clear layout tabs must not
    // take the menu's clicks. Each of the game's panels lies in a place of its own, so that none
    // covers the board at any aspect of the window (the board keeps its share of the window's
    // height).
    // The host's notice first: its layout tab covers the window, and a place added after it
    // takes the clicks within it (the result's button).
    gui::IGUIElement* gameLayout = addCentredLayout(env, env->getRootGUIElement());
    StaticTextStandIn* waiting = new StaticTextStandIn(L"Waiting for a player to join (Esc cancels)", env, gameLayout,
                                                       core::recti(100, 190, 540, 250), true, true);
    waiting->setWordWrap(true);
    waiting->drop();
    waiting->setName(names::ServerWaiting);
    waiting->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
    waiting->setBackgroundColor(video::SColor(240, 240, 240, 250));
    waiting->setVisible(false);

    const struct
    {
        const char* name;
        int x;
        video::SColor colour;
    } drops[] = {
        {names::DropPlayer1, 10, video::SColor(230, 240, 200, 24)},
        {names::DropPlayer2, 350, video::SColor(230, 214, 36, 28)},
    };
    for (const auto& d : drops)
    {
        // Wide enough for the longest name a player keeps in the captions' size.
        gui::IGUIElement* place =
            addAnchoredPanelPlace(env, env->getRootGUIElement(), core::recti(d.x, 10, d.x + 280, 54));
        gui::IGUITab* tab = env->addTab(core::recti(0, 0, 280, 44), place);
        tab->setName(d.name);
        tab->setDrawBackground(true);
        tab->setBackgroundColor(d.colour);
        StaticTextStandIn* text = new StaticTextStandIn(L"", env, tab, core::recti(6, 4, 274, 40), false, false);
        text->setName(names::DropName);
        text->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
        text->drop();
        tab->setVisible(false);
    }

    // Below the board, so that the winning four stays in view.
    gui::IGUIElement* resultPlace =
        addAnchoredPanelPlace(env, env->getRootGUIElement(), core::recti(150, 336, 490, 424));
    gui::IGUITab* result = addPanel(env, resultPlace, names::TabResult, core::recti(0, 0, 340, 88));
    gui::IGUIStaticText* resultLabel =
        static_cast<gui::IGUIStaticText*>(addLabel(env, L"", core::recti(10, 4, 330, 46), result, true));
    resultLabel->setName(names::LabelResult);
    resultLabel->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
    named(addCaptionButton(env, core::recti(80, 50, 260, 84), result, L"Back to Menu"), names::ButtonResultMenu);
    result->setVisible(false);

    // The menu's backdrop dims the scene; the menu itself lies on it.
    gui::IGUITab* background = env->addTab(core::recti(0, 0, 640, 480));
    background->setName(names::TabBackground);
    background->setDrawBackground(true);
    background->setBackgroundColor(video::SColor(150, 10, 20, 60));
    gui::IGUIElement* menuLayout = addCentredLayout(env, background);

    // The logo keeps the picture's 7:1.
    gui::IGUIImage* image = env->addImage(core::recti(152, 14, 488, 62), menuLayout);
    image->setName(names::LogoImage);
    image->setImage(logo);
    image->setScaleImage(true);
    image->setUseAlphaChannel(true);
    image->setColor(video::SColor(255, 255, 255, 255));

    gui::IGUITab* menu = addPanel(env, menuLayout, names::TabMenuButtons, core::recti(40, 80, 290, 380));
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
    int y = 12;
    for (const auto& b : buttons)
    {
        named(addCaptionButton(env, core::recti(12, y, 238, y + 38), menu, b.caption), b.name);
        y += 46;
    }
    addLabel(env, L"Language", core::recti(12, 240, 238, 264), menu);
    named(env->addComboBox(core::recti(12, 268, 238, 294), menu), names::ComboLanguage);

    // Player 2 first: the level list that player 1 opens downwards is drawn after (over) it.
    addPlayerPanel(env, menuLayout, names::TabPlayer2, L"Player 2", L"Player Two", core::recti(330, 224, 600, 356));
    addPlayerPanel(env, menuLayout, names::TabPlayer1, L"Player 1", L"Player One", core::recti(330, 80, 600, 212));

    // The joining player's server search takes the menu's place.
    gui::IGUITab* find = addPanel(env, menuLayout, names::FindServerTab, core::recti(120, 80, 520, 380));
    addLabel(env, L"Servers found", core::recti(10, 8, 390, 32), find);
    named(env->addListBox(core::recti(10, 36, 390, 246), find, -1, true), names::ServerList);
    gui::IGUIElement* connect = addCaptionButton(env, core::recti(10, 254, 190, 290), find, L"Connect");
    connect->setName(names::ButtonConnect);
    connect->setEnabled(false);
    named(addCaptionButton(env, core::recti(210, 254, 390, 290), find, L"Cancel"), names::ButtonCancel);
    find->setVisible(false);

    // The newest log lines along the bottom edge of the window, left of the Leave button; both
    // over the menu and the game.
    LogDisplayStandIn* log = new LogDisplayStandIn(env, env->getRootGUIElement(), core::recti(10, 430, 510, 474));
    log->setName(names::LogDisplay);
    log->drop();

    // Stays visible in a game and a replay: any button there leaves it.
    named(addCaptionButton(env, core::recti(520, 438, 630, 472), nullptr, L"Leave", L"Back to the menu"),
          names::ButtonLeave);

    scaleWithParent(env->getRootGUIElement());
    for (gui::IGUIElement* e : env->getRootGUIElement()->getChildren())
        scaleWithParent(e);
    if (!env->saveGUI("data/dialogs/drozzle.xml"))
        std::fprintf(stderr, "could not write the GUI\n");
    device->drop();
    return 0;
}
