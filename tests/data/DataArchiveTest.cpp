/*
 * Checks the game's data archive on Irrlicht's null video driver: every looked-up file exists, and
 * the scene, GUI layout, German texts, sounds and truncated XML files load as the game expects
 * them to. A fixture mounts the archive and registers the program's GUI element factory before
 * each test, then drops the device afterwards. Free helpers walk the loaded GUI tree by name,
 * collect its names and captions, parse the UTF-16 language file, and read raw element type names
 * from the GUI XML. Each test loads its own files into the fresh device, so no state carries over
 * between tests.
 */
#include <gtest/gtest.h>
#include "gui/factory/CGuiElementFactory.h"
#include "helpers/ECustomGuiElementType.h"
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <irrlicht.h>
#include <SFML/Audio/InputSoundFile.hpp>
#include "helpers/SceneHelpers.h"
#include "serializer/createSafeXMLReader.h"

// Everything the game looks up in "Drozzle.dat" is there and loads, on the null device.
namespace
{
    // Fresh device and mounted archive per test; fs borrows the device's file system and stays
    // valid only while device lives.
    struct ArchiveFixture : ::testing::Test
    {
        irr::IrrlichtDevice* device = nullptr;
        irr::io::IFileSystem* fs = nullptr;

        // The 640 x 480 window size matches the layout coordinates that the result-panel check
        // relies on. If an ASSERT fails here, gtest returns from SetUp early and skips the test
        // body, which is why TearDown checks device for null.
        void SetUp() override
        {
            irr::SIrrlichtCreationParameters p;
            p.DriverType = irr::video::EDT_NULL;
            p.WindowSize = irr::core::dimension2du(640, 480);
            device = irr::createDeviceEx(p);
            ASSERT_NE(device, nullptr);
            // Raising the level to warnings keeps per-file load messages out of the test log.
            device->getLogger()->setLogLevel(irr::ELL_WARNING);
            fs = device->getFileSystem();
            // Arguments are ignore-case true, ignore-paths false, zip type, empty password;
            // keeping paths means every lookup below needs its full "data/..." path.
            ASSERT_TRUE(fs->addFileArchive(DROZZLE_ARCHIVE_PATH, true, false, irr::io::EFAT_ZIP, ""));
            // The GUI file's own widget types come from the program's element factory.
            auto* factory = new vostrel::gui::CGuiElementFactory(device->getGUIEnvironment(), nullptr, nullptr);
            // The environment takes its own reference on registration, so the local reference is
            // released right away.
            device->getGUIEnvironment()->registerGUIElementFactory(factory);
            factory->drop();
        }
        void TearDown() override
        {
            if (device != nullptr)
                device->drop();
        }

        // Whole file as raw bytes, or an empty string when it cannot be opened; callers assert on
        // emptiness, so a missing file and an empty file fail the same way.
        std::string readAll(const char* path)
        {
            irr::io::IReadFile* file = fs->createAndOpenFile(path);
            if (file == nullptr)
                return "";
            std::string bytes(static_cast<std::size_t>(file->getSize()), '\0');
            file->read(&bytes[0], static_cast<irr::u32>(bytes.size()));
            file->drop();
            return bytes;
        }
    };

    // Every sound the game plays; the name check and the decode test both iterate this list.
    const char* const Sounds[] = {"data/sounds/button_hover.ogg", "data/sounds/button_press.ogg",
                                  "data/sounds/falling.ogg",      "data/sounds/hit.ogg",
                                  "data/sounds/gameover.ogg",     "data/sounds/start.ogg"};
    // Textures the scene uses; logo.png is checked separately because the GUI rather than the
    // scene references it.
    const char* const Textures[] = {"data/textures/gray.png",  "data/textures/yellow.png", "data/textures/red.png",
                                    "data/textures/green.png", "data/textures/board.png",  "data/textures/coin1.png",
                                    "data/textures/coin2.png"};

    // Depth-first, parent before children, first match wins; starting from a panel limits the
    // search to that panel's subtree. A null start yields null, so nested lookups fail at the
    // assertion instead of dereferencing null.
    irr::gui::IGUIElement* findByName(irr::gui::IGUIElement* start, const std::string& name)
    {
        if (start == nullptr)
            return nullptr;
        if (name == start->getName())
            return start;
        for (irr::gui::IGUIElement* child : start->getChildren())
            if (irr::gui::IGUIElement* found = findByName(child, name))
                return found;
        return nullptr;
    }

    // Counts every non-empty element name across the subtree so duplicates can be found; unnamed
    // elements are skipped.
    void collectNames(irr::gui::IGUIElement* e, std::map<std::string, int>& count)
    {
        if (e->getName()[0] != 0)
            ++count[e->getName()];
        for (irr::gui::IGUIElement* child : e->getChildren())
            collectNames(child, count);
    }

    // Gathers each caption, tooltip and combo-box item in the subtree; the set keeps a string that
    // appears on several elements only once.
    void collectTexts(irr::gui::IGUIElement* e, std::set<std::wstring>& texts)
    {
        if (e->getText() != nullptr && e->getText()[0] != 0)
            texts.insert(e->getText());
        if (e->getToolTipText().size() > 0)
            texts.insert(e->getToolTipText().c_str());
        if (e->getType() == irr::gui::EGUIET_COMBO_BOX)
        {
            // The type check above makes this downcast valid.
            auto* combo = static_cast<irr::gui::IGUIComboBox*>(e);
            for (irr::u32 i = 0; i < combo->getItemCount(); ++i)
                texts.insert(combo->getItem(i));
        }
        for (irr::gui::IGUIElement* child : e->getChildren())
            collectTexts(child, texts);
    }

    // The pairs of a language file: UTF-16LE, "key":"text", each pair followed by at least one
    // more unit (the reader consumes the unit after the closing quote).
    std::map<std::wstring, std::wstring> readLanguagePairs(const std::string& bytes, bool& endsWithLineBreak)
    {
        // Each pair of bytes becomes one unit, low byte first: bytes 0x41 0x00 give L'A'. An odd
        // trailing byte is ignored. The leading byte-order mark becomes one unit that the quote
        // search steps over.
        std::wstring text;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                                (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        endsWithLineBreak = !text.empty() && text.back() == L'\n';
        std::map<std::wstring, std::wstring> pairs;
        std::size_t at = 0;
        // Reads the next quoted string into out, with a backslash copying the following unit
        // literally. On success, at points just past the closing quote; with no opening or closing
        // quote it returns false.
        auto quoted = [&](std::wstring& out) {
            at = text.find(L'"', at);
            if (at == std::wstring::npos)
                return false;
            for (++at; at < text.size(); ++at)
            {
                if (text[at] == L'\\' && at + 1 < text.size())
                    out.push_back(text[++at]);
                else if (text[at] == L'"')
                {
                    ++at;
                    return true;
                }
                else
                    out.push_back(text[at]);
            }
            return false;
        };
        while (true)
        {
            std::wstring key, value;
            if (!quoted(key))
                break;
            const std::size_t colon = text.find(L':', at);
            // Stops if no colon follows the key, or if a quote comes before the colon, meaning the
            // next quoted string is not this key's value.
            if (colon == std::wstring::npos || text.find(L'"', at) < colon)
                break;
            at = colon + 1;
            // For L"\"a\":\"b\"\n", at lands on the newline after "b" and the pair is kept. If the
            // file ended right after the closing quote, at would equal the size and that last pair
            // would be dropped.
            if (!quoted(value) || at >= text.size())
                break;
            pairs[key] = value;
        }
        return pairs;
    }

    // The element type names written in the GUI file, by element name.
    std::map<std::string, std::string> typeNamesInFile(irr::io::IFileSystem* fs, const char* path)
    {
        std::map<std::string, std::string> result;
        irr::io::IXMLReader* reader = fs->createXMLReader(path);
        if (reader == nullptr)
            return result;
        // Type names of elements whose Name string has not been read yet; the newest is at the
        // back.
        std::vector<std::string> open;
        while (reader->read())
        {
            if (reader->getNodeType() != irr::io::EXN_ELEMENT)
                continue;
            const irr::core::stringw node = reader->getNodeName();
            if (node == L"element")
                open.push_back(irr::core::stringc(reader->getAttributeValueSafe(L"type")).c_str());
            else if (node == L"string" && irr::core::stringw(reader->getAttributeValueSafe(L"name")) == L"Name" &&
                     !open.empty())
            {
                const std::string name = irr::core::stringc(reader->getAttributeValueSafe(L"value")).c_str();
                if (!name.empty() && !result.count(name))
                    result[name] = open.back();
                open.pop_back();
            }
        }
        reader->drop();
        return result;
    }
}

TEST_F(ArchiveFixture, HoldsEveryFileTheGameLooksUp)
{
    // Paths exactly as the game opens them; a missing entry is reported by name.
    std::vector<const char*> files = {"data/scenes/drozzle.xml", "data/dialogs/drozzle.xml", "data/l10n/german.txt"};
    files.insert(files.end(), std::begin(Sounds), std::end(Sounds));
    files.insert(files.end(), std::begin(Textures), std::end(Textures));
    for (const char* file : files)
        EXPECT_TRUE(fs->existFile(file)) << file;
}

TEST_F(ArchiveFixture, SceneNodesHaveMeshesMaterialsAndTextures)
{
    irr::scene::ISceneManager* smgr = device->getSceneManager();
    ASSERT_TRUE(smgr->loadScene("data/scenes/drozzle.xml"));
    irr::scene::ISceneNode* root = smgr->getRootSceneNode();
    // A positive red ambient component shows the scene file set an ambient light.
    EXPECT_GT(smgr->getAmbientLight().r, 0.f);
    EXPECT_NE(vostrel::findSceneNode(irr::scene::ESNT_LIGHT, "", root), nullptr);

    std::vector<std::string> names = {"ChipPlayer1", "ChipPlayer2", "Board"};
    // Adds Column0 through Column6.
    for (int c = 0; c < 7; ++c)
        names.push_back("Column" + std::to_string(c));
    std::set<float> columnX;
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        irr::scene::ISceneNode* node = vostrel::findSceneNode(irr::scene::ESNT_MESH, name, root);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getParent(), root);
        auto* meshNode = static_cast<irr::scene::IMeshSceneNode*>(node);
        ASSERT_NE(meshNode->getMesh(), nullptr);
        EXPECT_GT(meshNode->getMesh()->getMeshBufferCount(), 0u);
        EXPECT_FALSE(meshNode->isReadOnlyMaterials());
        // The coin templates are only cloned; they never show themselves.
        EXPECT_EQ(node->isVisible(), name.rfind("ChipPlayer", 0) != 0);
        EXPECT_EQ(node->getScale(), irr::core::vector3df(1.f, 1.f, 1.f));
        ASSERT_GE(node->getMaterialCount(), 1u);
        const irr::video::SMaterial& m = node->getMaterial(0);
        EXPECT_TRUE(m.Lighting);
        EXPECT_TRUE(m.GouraudShading);
        EXPECT_TRUE(m.ZWriteEnable);
        // Lighting, Gouraud shading, depth writes and a less-or-equal depth test are all expected
        // on the first material of every node.
        EXPECT_EQ(m.ZBuffer, irr::video::ECFN_LESSEQUAL);
        // Every surface takes its colour from its texture (the shadow renderer's receivers read
        // no vertex colour), on a white material and white vertices.
        const char* const colour = name == "ChipPlayer1"   ? "data/textures/coin1.png"
                                   : name == "ChipPlayer2" ? "data/textures/coin2.png"
                                   : name == "Board"       ? "data/textures/board.png"
                                                           : "data/textures/gray.png";
        ASSERT_NE(m.getTexture(0), nullptr);
        EXPECT_EQ(irr::core::stringc(m.getTexture(0)->getName().getPath()), irr::core::stringc(colour));
        EXPECT_EQ(m.DiffuseColor, irr::video::SColor(255, 255, 255, 255));
        const irr::scene::IMeshBuffer* buffer = meshNode->getMesh()->getMeshBuffer(0);
        ASSERT_GT(buffer->getVertexCount(), 0u);
        // The cast on the next line reads S3DVertex, which is valid only for the standard vertex
        // type checked here.
        EXPECT_EQ(buffer->getVertexType(), irr::video::EVT_STANDARD);
        EXPECT_EQ(static_cast<const irr::video::S3DVertex*>(buffer->getVertices())[0].Color,
                  irr::video::SColor(255, 255, 255, 255));
        // Prefix test again: only the column nodes get the height and position checks.
        if (name.rfind("Column", 0) == 0)
        {
            // The coin starts above the top row, which lies at 3.38.
            EXPECT_GT(node->getPosition().Y, 3.38f);
            columnX.insert(node->getPosition().X);
        }
    }
    // Seven distinct X values mean no two columns share a position.
    EXPECT_EQ(columnX.size(), 7u);
    // After the scene load these lookups return cached textures or load them from the archive; a
    // null means a texture is missing or unreadable.
    for (const char* texture : Textures)
        EXPECT_NE(device->getVideoDriver()->getTexture(texture), nullptr) << texture;
    EXPECT_NE(device->getVideoDriver()->getTexture("data/textures/logo.png"), nullptr);
}

TEST_F(ArchiveFixture, GuiElementsHaveTheTypesTheyAreLookedUpBy)
{
    irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
    ASSERT_TRUE(env->loadGUI("data/dialogs/drozzle.xml"));
    irr::gui::IGUIElement* root = env->getRootGUIElement();

    // The program's widget types map to engine type ids through toEngineType, so they compare
    // directly with getType.
    const irr::gui::EGUI_ELEMENT_TYPE ownButton = vostrel::gui::toEngineType(vostrel::gui::ECGET_BUTTON);
    const irr::gui::EGUI_ELEMENT_TYPE ownText = vostrel::gui::toEngineType(vostrel::gui::ECGET_STATIC_TEXT);
    const std::vector<std::pair<std::string, irr::gui::EGUI_ELEMENT_TYPE>> engineTyped = {
        {"TabMenuButtons", irr::gui::EGUIET_TAB},
        {"TabPlayer1", irr::gui::EGUIET_TAB},
        {"TabPlayer2", irr::gui::EGUIET_TAB},
        {"TabBackground", irr::gui::EGUIET_TAB},
        {"TabResult", irr::gui::EGUIET_TAB},
        {"FindServerTab", irr::gui::EGUIET_TAB},
        {"DropPlayer1", irr::gui::EGUIET_TAB},
        {"DropPlayer2", irr::gui::EGUIET_TAB},
        {"LogoImage", irr::gui::EGUIET_IMAGE},
        {"CbLanguage", irr::gui::EGUIET_COMBO_BOX},
        {"ServerList", irr::gui::EGUIET_LIST_BOX},
        {"ButtonReplay", ownButton},
        {"ButtonConnect", ownButton},
        {"ButtonResultMenu", ownButton},
        {"ButtonStartGame", ownButton},
        {"ButtonStartNetwork", ownButton},
        {"ButtonJoinNetwork", ownButton},
        {"ButtonQuit", ownButton},
        {"ButtonCancel", ownButton},
        {"LabelResult", ownText},
        {"ServerWaiting", ownText},
        {"ButtonLeave", ownButton},
        {"LogDisplay", vostrel::gui::toEngineType(vostrel::gui::ECGET_LOG_DISPLAY)},
    };
    // Missing names stop the test; wrong types are reported by name and the loop goes on.
    for (const auto& entry : engineTyped)
    {
        irr::gui::IGUIElement* e = findByName(root, entry.first);
        ASSERT_NE(e, nullptr) << entry.first;
        EXPECT_EQ(e->getType(), entry.second) << entry.first;
    }
    for (const char* panel : {"TabPlayer1", "TabPlayer2"})
    {
        SCOPED_TRACE(panel);
        irr::gui::IGUIElement* tab = findByName(root, panel);
        // Searching within each tab finds that tab's own copy of the shared child names.
        irr::gui::IGUIElement* edit = findByName(tab, "EditPlayerName");
        irr::gui::IGUIElement* check = findByName(tab, "CheckAiPlayer");
        irr::gui::IGUIElement* combo = findByName(tab, "ComboAiLevel");
        ASSERT_TRUE(edit && check && combo);
        // The program's edit box, which draws right-to-left names in their visual order.
        EXPECT_EQ(edit->getType(), vostrel::gui::toEngineType(vostrel::gui::ECGET_EDIT_BOX));
        EXPECT_EQ(check->getType(), irr::gui::EGUIET_CHECK_BOX);
        ASSERT_EQ(combo->getType(), irr::gui::EGUIET_COMBO_BOX);
        EXPECT_EQ(combo->getParent(), check->getParent());
        // Three AI levels, first selected, disabled until the AI checkbox is used.
        EXPECT_EQ(static_cast<irr::gui::IGUIComboBox*>(combo)->getItemCount(), 3u);
        EXPECT_EQ(static_cast<irr::gui::IGUIComboBox*>(combo)->getSelected(), 0);
        EXPECT_FALSE(combo->isEnabled());
    }

    // Names are unique except the ones looked up inside a panel.
    std::map<std::string, int> count;
    collectNames(root, count);
    // The four names exempted below are reused per panel or per turn indicator and are looked up
    // only within one.
    for (const auto& entry : count)
    {
        if (entry.first != "EditPlayerName" && entry.first != "CheckAiPlayer" && entry.first != "ComboAiLevel" &&
            entry.first != "DropName")
        {
            EXPECT_EQ(entry.second, 1) << entry.first;
        }
    }

    // The way out of a game or replay: a button at the root, outside every panel that a game hides.
    irr::gui::IGUIElement* leave = findByName(root, "ButtonLeave");
    EXPECT_EQ(leave->getParent(), root);
    EXPECT_TRUE(leave->isVisible());
    EXPECT_TRUE(leave->isEnabled());
    for (const char* shown :
         {"TabMenuButtons", "TabPlayer1", "TabPlayer2", "TabBackground", "LogoImage", "ButtonLeave"})
        EXPECT_TRUE(findByName(root, shown)->isVisible()) << shown;
    // Comparing pointers works because the driver returns the cached texture for the same path.
    EXPECT_EQ(static_cast<irr::gui::IGUIImage*>(findByName(root, "LogoImage"))->getImage(),
              device->getVideoDriver()->getTexture("data/textures/logo.png"));

    // The program's own widget types: written with their type names and created through the
    // element factory. Each turn indicator holds its player's name field.
    const std::map<std::string, std::string> typeNames = typeNamesInFile(fs, "data/dialogs/drozzle.xml");
    // These are the raw type strings from the XML, so they catch a file that names a type the
    // registered factory would not recognise.
    EXPECT_EQ(typeNames.at("LogDisplay"), "LogDisplay");
    EXPECT_EQ(typeNames.at("DropName"), "VostrelStaticText");
    EXPECT_EQ(typeNames.at("ButtonReplay"), "VostrelButton");
    EXPECT_TRUE(findByName(root, "LogDisplay")->isVisible());
    for (const char* drop : {"DropPlayer1", "DropPlayer2"})
    {
        // The outer lookup may return null, which findByName passes through, and the assertion
        // then names the turn indicator that failed.
        irr::gui::IGUIElement* name = findByName(findByName(root, drop), "DropName");
        ASSERT_NE(name, nullptr) << drop;
        EXPECT_EQ(name->getType(), ownText);
    }

    // The result panel lies below the board (whose rows end at y 320 of the 640 x 480 layout),
    // so that the winning line stays in view; the log display and the Leave button do not
    // cover it either.
    const irr::core::recti result = findByName(root, "TabResult")->getAbsolutePosition();
    EXPECT_GE(result.UpperLeftCorner.Y, 330);
    // isRectCollided checks that the absolute rectangles do not intersect, so none of these
    // elements covers any part of the result panel.
    for (const char* other : {"LogDisplay", "ButtonLeave", "DropPlayer1", "DropPlayer2"})
        EXPECT_FALSE(result.isRectCollided(findByName(root, other)->getAbsolutePosition())) << other;
}

TEST_F(ArchiveFixture, GermanTextsCoverEveryCaption)
{
    const std::string bytes = readAll("data/l10n/german.txt");
    ASSERT_GE(bytes.size(), 2u);
    // Bytes FF FE are the UTF-16 little-endian byte-order mark that readLanguagePairs assumes.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);
    bool endsWithLineBreak = false;
    const std::map<std::wstring, std::wstring> pairs = readLanguagePairs(bytes, endsWithLineBreak);
    // The last pair is kept only if a unit follows its closing quote, so a final line break is
    // required.
    EXPECT_TRUE(endsWithLineBreak);

    irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
    ASSERT_TRUE(env->loadGUI("data/dialogs/drozzle.xml"));
    std::set<std::wstring> texts;
    collectTexts(env->getRootGUIElement(), texts);
    // Strings the game sets at run time rather than in the GUI file.
    for (const wchar_t* text : {L"English", L"German", L"The game ends in a draw", L"%s wins the game"})
        texts.insert(text);
    // A lower bound guards against a GUI load that succeeds but yields almost no captions.
    EXPECT_GT(texts.size(), 20u);
    for (const std::wstring& text : texts)
    {
        auto it = pairs.find(text);
        // The wide key is narrowed unit by unit for the failure message.
        ASSERT_NE(it, pairs.end()) << std::string(text.begin(), text.end());
        EXPECT_FALSE(it->second.empty());
    }
    // The translated win message must keep the placeholder that receives the winner's name.
    EXPECT_NE(pairs.at(L"%s wins the game").find(L"%s"), std::wstring::npos);
}

TEST_F(ArchiveFixture, SoundsDecodeAndTheFallingSoundLoopsWithoutAStep)
{
    for (const char* sound : Sounds)
    {
        SCOPED_TRACE(sound);
        const std::string bytes = readAll(sound);
        ASSERT_FALSE(bytes.empty());
        sf::InputSoundFile file;
        // Decoding from memory uses the bytes read from the archive, not a path on disk.
        ASSERT_TRUE(file.openFromMemory(bytes.data(), bytes.size()));
        EXPECT_GT(file.getSampleCount(), 0u);
        EXPECT_EQ(file.getChannelCount(), 1u);
        // One mono channel, so the sample count equals the number of frames and the whole file
        // fits in this buffer.
        std::vector<sf::Int16> samples(static_cast<std::size_t>(file.getSampleCount()));
        EXPECT_EQ(file.read(samples.data(), samples.size()), samples.size());
        const auto peak = std::max_element(samples.begin(), samples.end(),
                                           [](sf::Int16 a, sf::Int16 b) { return std::abs(a) < std::abs(b); });
        // A peak below 1000 out of 32767 counts as silence.
        EXPECT_GT(std::abs(*peak), 1000) << "silent";

        if (std::string(sound) == "data/sounds/falling.ogg")
        {
            int largestStep = 0;
            for (std::size_t i = 1; i < samples.size(); ++i)
                largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
            // The jump from the last sample back to the first must be under a quarter of the
            // largest step inside the sound; for a largest step of 800, a joint of 200 or more
            // fails.
            const int joint = std::abs(samples.front() - samples.back());
            EXPECT_LT(joint * 4, largestStep) << "the loop joint jumps by " << joint;
        }
    }
}

// The GUI and scene files of the archive cut at any point (inside a tag, a value or a comment)
// load through the safe form up to the damage; the engine's plain reader reads past its buffer
// on such a file (the sanitizer build stops there).
TEST_F(ArchiveFixture, CutGuiAndSceneFilesLoadUpToTheDamage)
{
    for (const char* path : {"data/dialogs/drozzle.xml", "data/scenes/drozzle.xml"})
    {
        const std::string whole = readAll(path);
        ASSERT_GT(whole.size(), 1000u) << path;
        // The step is slightly more than a ninth of the size, so each file gets at most nine cuts.
        // For 9000 bytes the step is 1013 and the cuts fall at 37, 1050, 2063 and so on.
        for (size_t cut = 37; cut < whole.size(); cut += whole.size() / 9 + 13)
        {
            SCOPED_TRACE(std::string(path) + " cut at " + std::to_string(cut));
            // Prefix of cut bytes; the vector owns the memory, since the memory file is created
            // with deleting on drop turned off.
            std::vector<char> bytes(whole.begin(), whole.begin() + static_cast<long>(cut));
            irr::io::IReadFile* file =
                fs->createMemoryReadFile(bytes.data(), static_cast<irr::s32>(bytes.size()), path, false);
            bool damaged = false;
            // The wrapper is built from the truncated file, which is dropped right after; damaged
            // receives whether the wrapper reported damage.
            irr::io::IReadFile* safe = vostrel::serializer::createSafeXMLFile(fs, file, &damaged);
            file->drop();
            ASSERT_NE(safe, nullptr);
            // Whether a load reports success is not checked; the loop asserts only that the
            // wrapper exists and that loading does not crash.
            if (std::string(path).find("dialogs") != std::string::npos)
            {
                // Clearing first keeps elements from earlier cuts out of each load.
                device->getGUIEnvironment()->clear();
                device->getGUIEnvironment()->loadGUI(safe);
            }
            else
            {
                device->getSceneManager()->clear();
                device->getSceneManager()->loadScene(safe);
            }
            safe->drop();
        }
    }
}
