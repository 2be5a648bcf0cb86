#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>
#include <csignal>
#include <iterator>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <linux/capability.h>
#include <irrlicht.h>
#include "audio/CAudioInterface_None.h"
#include "render/ISceneRenderer.h"
#include "data/CDataHub.h"
#include "font/IFontManager.h"
#include "helpers/Log.h"
#include "helpers/nameNextMappedWindow.h"
#include "helpers/PlatformHelpers.h"
#include <X11/Xlib.h>
#include "helpers/CXDisplayConnection.h"
#include "helpers/getApplicationInfo.h"
#include "serializer/createSafeXMLReader.h"
#include "support/TempFolder.h"

using vostrel::data::CDataHub;
using irr::core::dimension2du;

namespace
{
    // A font manager that only counts its own destruction.
    struct CountingFontManager : vostrel::font::IFontManager
    {
        explicit CountingFontManager(int* newDestroyed) : destroyed(newDestroyed) {}
        ~CountingFontManager() override { ++*destroyed; }
        irr::gui::IGUIFont* getFont(const std::string&, irr::s32) override { return nullptr; }
        void addFont(const std::string&) override {}
        void clearFonts() override {}
        std::map<std::string, std::vector<std::string>> getFontFamilies() override { return {}; }
        int* destroyed;
    };

    // Points the per-user folder at a fresh temporary folder for one test.
    struct UserFolderFixture : ::testing::Test
    {
        std::unique_ptr<testsupport::UserDataFolder> home;
        std::string root;
        std::string oldHome;
        bool hadHome = false;
        std::string oldDisplay;
        bool hadDisplay = false;

        void SetUp() override
        {
            vostrel::SApplicationInfo info;
            info.name = "Drozzle_Shader";
            info.folder = "Drozzle";
            info.subFolder = "Drozzle";
            info.version = "0.1";
            vostrel::setApplicationInfo(info);
            home.reset(new testsupport::UserDataFolder("drozzle-hub", "data"));
            root = home->path();
            ASSERT_FALSE(root.empty());
            // The mode probe asks the X server for its modes; these cases expect none.
            const char* display = getenv("DISPLAY");
            hadDisplay = display != nullptr;
            if (hadDisplay)
                oldDisplay = display;
            unsetenv("DISPLAY");
            const char* homeVariable = getenv("HOME");
            hadHome = homeVariable != nullptr;
            if (hadHome)
                oldHome = homeVariable;
        }
        void TearDown() override
        {
            home.reset();
            if (hadDisplay)
                setenv("DISPLAY", oldDisplay.c_str(), 1);
            if (hadHome)
                setenv("HOME", oldHome.c_str(), 1);
            else
                unsetenv("HOME");
        }
        std::string settingsFile() const { return root + "/data/VostrelGames/Drozzle/Drozzle/setup.xml"; }
        void writeSettings(const std::string& body)
        {
            CDataHub::getSettingsPath(); // creates the folder levels
            std::ofstream out(settingsFile());
            out << "<?xml version=\"1.0\"?>\n<Drozzle_Shader>\n" << body << "</Drozzle_Shader>\n";
        }
        // Reads the written file back through the engine, as the next start would.
        irr::io::IAttributes* readBack(irr::IrrlichtDevice* device)
        {
            irr::io::IAttributes* attributes = device->getFileSystem()->createEmptyAttributes();
            irr::io::IXMLReader* reader = device->getFileSystem()->createXMLReader(settingsFile().c_str());
            if (reader != nullptr)
            {
                attributes->read(reader, false, L"Drozzle_Shader");
                reader->drop();
            }
            return attributes;
        }
    };

    std::vector<std::string> names(irr::io::IAttributes* attributes)
    {
        std::vector<std::string> result;
        for (irr::u32 i = 0; i < attributes->getAttributeCount(); ++i)
            result.push_back(attributes->getAttributeName(static_cast<irr::s32>(i)));
        return result;
    }
}

TEST(CDataHubWindowSize, ChoosesAndClampsTheSize)
{
    const std::vector<dimension2du> three = {{800, 600}, {1024, 768}, {1920, 1080}};
    const dimension2du desktop(1920, 1080);
    const dimension2du defaultThree(1024, 768);
    struct Case
    {
        const char* name;
        std::vector<dimension2du> modes;
        dimension2du desktop;
        dimension2du defaultSize;
        bool stored;
        dimension2du storedSize;
        bool fullscreen;
        dimension2du expected;
    };
    const std::vector<Case> cases = {
        {"no settings", three, desktop, defaultThree, false, {0, 0}, false, {1024, 768}},
        {"stored size kept", three, desktop, defaultThree, true, {1280, 720}, false, {1280, 720}},
        {"too large, windowed", three, desktop, defaultThree, true, {2560, 1440}, false, {1024, 768}},
        {"too large, full screen", three, desktop, defaultThree, true, {2560, 1440}, true, {1920, 1080}},
        {"too tall only", three, desktop, defaultThree, true, {800, 1200}, false, {1024, 768}},
        {"zero stored size", three, desktop, defaultThree, true, {0, 0}, false, {1024, 768}},
        {"zero width", three, desktop, defaultThree, true, {0, 600}, false, {1024, 768}},
        {"no modes", {}, {800, 600}, {640, 480}, true, {1024, 768}, false, {800, 600}},
        {"no modes, zero stored", {}, {800, 600}, {640, 480}, true, {0, 0}, false, {640, 480}},
        {"one mode", {{1280, 1024}}, {1280, 1024}, {1280, 1024}, true, {1600, 1200}, false, {1280, 1024}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CDataHub::chooseWindowSize(c.modes, c.desktop, c.defaultSize, c.stored, c.storedSize, c.fullscreen),
                  c.expected);
    }
}

TEST(CDataHubWindowSize, AFirstStartTakesThreeQuartersOfTheScreenIn4To3)
{
    const std::vector<std::pair<dimension2du, dimension2du>> cases = {
        {{1600, 1000}, {1000, 750}}, {{1280, 1024}, {960, 720}}, {{800, 600}, {600, 450}}, {{3840, 1080}, {1080, 810}},
        {{1080, 1920}, {810, 607}},  {{0, 0}, {640, 480}},       {{1600, 0}, {640, 480}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.first.Width) + "x" + std::to_string(c.first.Height));
        EXPECT_EQ(CDataHub::firstStartSize(c.first), c.second);
    }
}

TEST_F(UserFolderFixture, FirstRunWritesTheSettingsAndASecondStartReadsThemBack)
{
    {
        CDataHub* hub = new CDataHub(nullptr, irr::video::EDT_NULL);
        EXPECT_EQ(hub->getSettings(), nullptr);
        EXPECT_EQ(hub->getLogger(), nullptr);
        ASSERT_TRUE(hub->createDevice());
        irr::io::IAttributes* settings = hub->getSettings();
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(names(settings), (std::vector<std::string>{"resolution", "fullscreen"}));
        EXPECT_EQ(settings->getAttributeAsDimension2d("resolution"), dimension2du(640, 480));
        settings->setAttribute("NamePlayerOne", L"Anna \x00e4");
        ASSERT_NE(hub->getRuntimeAttributes(), nullptr);
        hub->getRuntimeAttributes()->setAttribute("transient", 1);
        EXPECT_EQ(vostrel::getLogger(), hub->getLogger());
        hub->drop();
        EXPECT_EQ(vostrel::getLogger(), nullptr);
    }
    irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_NULL);
    irr::io::IAttributes* written = readBack(device);
    EXPECT_EQ(names(written), (std::vector<std::string>{"resolution", "fullscreen", "NamePlayerOne"}));
    EXPECT_EQ(written->getAttributeType("resolution"), irr::io::EAT_DIMENSION2D);
    EXPECT_EQ(written->getAttributeAsDimension2d("resolution"), dimension2du(640, 480));
    EXPECT_EQ(written->getAttributeAsStringW("NamePlayerOne"), irr::core::stringw(L"Anna \x00e4"));
    written->drop();
    device->drop();

    CDataHub* second = new CDataHub(nullptr, irr::video::EDT_NULL);
    ASSERT_NE(second->getDevice(), nullptr);
    EXPECT_EQ(second->getSettings()->getAttributeAsStringW("NamePlayerOne"), irr::core::stringw(L"Anna \x00e4"));
    EXPECT_FALSE(second->getRuntimeAttributes()->existsAttribute("transient"));
    second->drop();
}

TEST_F(UserFolderFixture, StoredSizeIsUsedAndForeignKeysSurvive)
{
    writeSettings("<dimension2d name=\"resolution\" value=\"720, 400\" />\n"
                  "<float name=\"shader_cascade0\" value=\"75.5\" />\n");
    CDataHub* hub = new CDataHub(nullptr, irr::video::EDT_NULL);
    ASSERT_NE(hub->getVideoDriver(), nullptr);
    EXPECT_EQ(hub->getVideoDriver()->getScreenSize(), dimension2du(720, 400));
    hub->drop();
    irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_NULL);
    irr::io::IAttributes* written = readBack(device);
    EXPECT_EQ(names(written), (std::vector<std::string>{"resolution", "shader_cascade0", "fullscreen"}));
    EXPECT_FLOAT_EQ(written->getAttributeAsFloat("shader_cascade0"), 75.5f);
    written->drop();
    device->drop();
}

// A damaged "resolution" must neither give a zero-sized window nor survive the run.
TEST_F(UserFolderFixture, BrokenResolutionStartsAtTheDefaultSizeAndIsRewritten)
{
    const std::vector<std::string> broken = {
        "<dimension2d name=\"resolution\" value=\"0, 0\" />\n",
        "<dimension2d name=\"resolution\" value=\"garbage\" />\n",
        "<dimension2d name=\"resolution\" value=\"800\" />\n",
        "<int name=\"resolution\" value=\"1024\" />\n",
        "<string name=\"resolution\" value=\"1024x768\" />\n<string name=\"fullscreen\" value=\"true\" />\n",
    };
    for (const std::string& body : broken)
    {
        SCOPED_TRACE(body);
        writeSettings(body + "<string name=\"language\" value=\"German\" />\n");
        CDataHub* hub = new CDataHub(nullptr, irr::video::EDT_NULL);
        ASSERT_NE(hub->getVideoDriver(), nullptr);
        EXPECT_EQ(hub->getVideoDriver()->getScreenSize(), dimension2du(640, 480));
        EXPECT_FALSE(hub->getSettings()->getAttributeAsBool("fullscreen"));
        hub->drop();

        irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_NULL);
        irr::io::IAttributes* written = readBack(device);
        EXPECT_EQ(written->getAttributeType("resolution"), irr::io::EAT_DIMENSION2D);
        EXPECT_EQ(written->getAttributeAsDimension2d("resolution"), dimension2du(640, 480));
        EXPECT_EQ(written->getAttributeType("fullscreen"), irr::io::EAT_BOOL);
        EXPECT_EQ(written->getAttributeAsStringW("language"), irr::core::stringw(L"German"));
        written->drop();
        device->drop();
    }
}

TEST_F(UserFolderFixture, WithoutAPerUserFolderNoSettingsFileIsTouched)
{
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "", 1);
    EXPECT_EQ(CDataHub::getSettingsPath(), "");
    const bool rootFileBefore = access("/setup.xml", F_OK) == 0;
    CDataHub* hub = new CDataHub(nullptr, irr::video::EDT_NULL);
    ASSERT_TRUE(hub->createDevice());
    ASSERT_NE(hub->getSettings(), nullptr);
    hub->getSettings()->setAttribute("language", L"German");
    hub->drop();
    EXPECT_EQ(access("/setup.xml", F_OK) == 0, rootFileBefore);
}

TEST_F(UserFolderFixture, SettersGrabBeforeTheyDropAndDefaultsAreCreatedOnce)
{
    CDataHub* hub = new CDataHub(nullptr, irr::video::EDT_NULL);
    ASSERT_NE(hub->getSceneManager(), nullptr);

    // The hub holds the last reference; setting the same object again must not destroy it.
    vostrel::audio::IAudioInterface* audio = new vostrel::audio::CAudioInterface_None(hub->getSceneManager());
    hub->setAudioInterface(audio);
    audio->drop();
    hub->setAudioInterface(audio);
    EXPECT_EQ(audio->getReferenceCount(), 1);
    EXPECT_EQ(hub->getAudioInterface(), audio);
    hub->setAudioInterface(nullptr);
    vostrel::audio::IAudioInterface* silent = hub->getAudioInterface();
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(hub->getAudioInterface(), silent);

    vostrel::render::ISceneRenderer* renderer = hub->getSceneRenderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(hub->getSceneRenderer(), renderer);
    hub->setSceneRenderer(renderer);
    EXPECT_EQ(hub->getSceneRenderer(), renderer);
    EXPECT_EQ(renderer->getReferenceCount(), 1);

    int fontManagersDestroyed = 0;
    vostrel::font::IFontManager* fonts = new CountingFontManager(&fontManagersDestroyed);
    hub->setFontManager(fonts);
    fonts->drop();
    hub->setFontManager(fonts);
    EXPECT_EQ(fonts->getReferenceCount(), 1);
    EXPECT_EQ(hub->getFontManager(), fonts);
    hub->setFontManager(new CountingFontManager(&fontManagersDestroyed));
    EXPECT_EQ(fontManagersDestroyed, 1);
    hub->getFontManager()->drop(); // the creation reference of the second one

    irr::io::IAttributes* object = hub->getFileSystem()->createEmptyAttributes();
    hub->setObject("shared", object);
    object->drop();
    hub->setObject("shared", object);
    EXPECT_EQ(object->getReferenceCount(), 1);
    EXPECT_EQ(hub->getObject("shared"), object);
    hub->setObject("shared", nullptr);
    EXPECT_EQ(hub->getObject("shared"), nullptr);
    EXPECT_EQ(hub->getObject("never set"), nullptr);
    hub->drop();
    EXPECT_EQ(fontManagersDestroyed, 2);
}

namespace
{
    std::string fileBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
}

TEST_F(UserFolderFixture, StoredFullscreenIsUsed)
{
    writeSettings("<bool name=\"fullscreen\" value=\"true\" />\n");
    CDataHub* hub = new CDataHub(nullptr, irr::video::EDT_NULL);
    ASSERT_TRUE(hub->createDevice());
    EXPECT_TRUE(hub->getSettings()->getAttributeAsBool("fullscreen"));
    hub->drop();
    irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_NULL);
    irr::io::IAttributes* written = readBack(device);
    EXPECT_TRUE(written->getAttributeAsBool("fullscreen"));
    written->drop();
    device->drop();
}

// A damaged file (each of these made the engine's plain reader read past its buffer, or is what
// a write cut short leaves) counts as absent: the start goes on with the defaults, the file is
// kept aside as "setup.xml.bad" and a sound file is written at the end.
TEST_F(UserFolderFixture, DamagedSettingsAreKeptAsideAndRewrittenSound)
{
    const std::string head =
        "<?xml version=\"1.0\"?>\n<Drozzle_Shader>\n<string name=\"language\" value=\"German\" />\n";
    const std::vector<std::string> damaged = {
        "<!x>\n",
        head + "<bool name=\"fullscreen\" val",
        head + "<!-- a comment that never ends <",
        head + "<str",
        head, // cut after a whole line: the root is never closed
        "",
        "not xml at all",
        std::string("\0\0\0", 3),
    };
    for (const std::string& content : damaged)
    {
        SCOPED_TRACE(content);
        CDataHub::getSettingsPath();
        {
            std::ofstream out(settingsFile(), std::ios::binary);
            out << content;
        }
        unlink((settingsFile() + ".bad").c_str());
        CDataHub* hub = new CDataHub(nullptr, irr::video::EDT_NULL);
        ASSERT_TRUE(hub->createDevice());
        irr::io::IAttributes* settings = hub->getSettings();
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(names(settings), (std::vector<std::string>{"resolution", "fullscreen"}));
        EXPECT_EQ(fileBytes(settingsFile() + ".bad"), content);
        hub->drop();

        irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_NULL);
        irr::io::IAttributes* written = readBack(device);
        EXPECT_EQ(names(written), (std::vector<std::string>{"resolution", "fullscreen"}));
        written->drop();
        device->drop();
        EXPECT_EQ(fileBytes(settingsFile() + ".bad"), content) << "the kept file is not overwritten";
    }
}

// Names with escaped characters and outside ASCII survive "setup.xml".
TEST_F(UserFolderFixture, NamesSurviveTheSettingsFile)
{
    const std::vector<std::wstring> values = {L"R&D", L"a<b", L"J\u00FCrgen Gr\u00F6\u00DFe",
                                              L"\u4E2D\u6587 \U0001F600", L"x\"y"};
    {
        CDataHub* hub = new CDataHub(nullptr, irr::video::EDT_NULL);
        ASSERT_TRUE(hub->createDevice());
        for (size_t i = 0; i < values.size(); ++i)
            hub->getSettings()->setAttribute(("name" + std::to_string(i)).c_str(), values[i].c_str());
        hub->drop();
    }
    CDataHub* hub = new CDataHub(nullptr, irr::video::EDT_NULL);
    ASSERT_TRUE(hub->createDevice());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(std::wstring(hub->getSettings()->getAttributeAsStringW(("name" + std::to_string(i)).c_str()).c_str()),
                  values[i]);
    hub->drop();
    EXPECT_NE(access((settingsFile() + ".bad").c_str(), F_OK), 0);
}

// A write that fails (here: the file size limit, as on a full disk) keeps the old file whole.
TEST_F(UserFolderFixture, AFailedWriteKeepsTheOldSettings)
{
    writeSettings("<string name=\"language\" value=\"German\" />\n");
    const std::string before = fileBytes(settingsFile());
    CDataHub* hub = new CDataHub(nullptr, irr::video::EDT_NULL);
    ASSERT_TRUE(hub->createDevice());
    hub->getSettings()->setAttribute("NamePlayerOne", L"a long name that makes the file larger than the limit");

    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    hub->drop();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(fileBytes(settingsFile()), before);
    // No temporary file is left beside it.
    const std::string folder = root + "/data/VostrelGames/Drozzle/Drozzle";
    std::string command = "test $(ls -A '" + folder + "' | wc -l) -eq 1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

// The device is tried once: a later request (a set-up step after a refused X connection) must
// not open a window that the steps before it never saw.
TEST_F(UserFolderFixture, AFailedDeviceIsNotTriedAgain)
{
    if (!hadDisplay)
        GTEST_SKIP() << "no X display";
    CDataHub* hub = new CDataHub(nullptr, irr::video::EDT_OPENGL);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(hub->createDevice()); // DISPLAY is unset here
    const std::string told = testing::internal::GetCapturedStderr();
    // Each attempt tells its number; there are exactly as many as the limit.
    int attempts = 0;
    for (std::size_t at = told.find("window start, attempt "); at != std::string::npos;
         at = told.find("window start, attempt ", at + 1))
        ++attempts;
    EXPECT_EQ(attempts, CDataHub::StartAttempts) << told;
    EXPECT_NE(told.find("attempt " + std::to_string(CDataHub::StartAttempts) + " of " +
                        std::to_string(CDataHub::StartAttempts) + ": the window cannot be opened (no X display"),
              std::string::npos)
        << told;
    setenv("DISPLAY", oldDisplay.c_str(), 1);
    EXPECT_FALSE(hub->createDevice());
    EXPECT_EQ(hub->getDevice(), nullptr);
    EXPECT_EQ(hub->getFileSystem(), nullptr);
    hub->drop();
}

// The X server of the tests (Xvfb) has no video-mode extension, so the engine lists no modes:
// the desktop is the X screen's size, a first start opens at three quarters of it and a stored
// size that fits the screen (a maximised window's, for one) is found again after a restart.
TEST_F(UserFolderFixture, WithoutVideoModesTheXScreenIsTheDesktop)
{
    if (!hadDisplay)
        GTEST_SKIP() << "no X display";
    setenv("DISPLAY", oldDisplay.c_str(), 1);
    {
        irr::IrrlichtDevice* probe = irr::createDevice(irr::video::EDT_NULL);
        const irr::s32 modes = probe->getVideoModeList()->getVideoModeCount();
        probe->drop();
        if (modes != 0)
            GTEST_SKIP() << "this X server lists video modes";
    }
    const dimension2du screen = vostrel::CXDisplayConnection().getScreenSize();
    ASSERT_GT(screen.Width, 0u);

    auto start = [&]() {
        CDataHub* hub = new CDataHub(nullptr, irr::video::EDT_NULL);
        EXPECT_TRUE(hub->createDevice());
        const dimension2du size =
            hub->getVideoDriver() != nullptr ? hub->getVideoDriver()->getScreenSize() : dimension2du();
        EXPECT_TRUE(hub->getVideoModes().empty());
        hub->drop();
        return size;
    };
    EXPECT_EQ(start(), CDataHub::firstStartSize(screen));
    EXPECT_NE(start(), dimension2du(800, 600));

    const std::vector<std::pair<dimension2du, dimension2du>> stored = {
        {{screen.Width * 5 / 8, screen.Height * 5 / 8}, {screen.Width * 5 / 8, screen.Height * 5 / 8}},
        {{screen.Width, screen.Height - 19}, {screen.Width, screen.Height - 19}},
        {{screen.Width + 1, screen.Height}, screen},
    };
    for (const auto& c : stored)
    {
        const std::string text = std::to_string(c.first.Width) + ", " + std::to_string(c.first.Height);
        SCOPED_TRACE(text);
        writeSettings("<dimension2d name=\"resolution\" value=\"" + text + "\" />\n");
        EXPECT_EQ(start(), c.second);
        irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_NULL);
        irr::io::IAttributes* written = readBack(device);
        EXPECT_EQ(written->getAttributeAsDimension2d("resolution"), c.second) << "written back as opened";
        written->drop();
        device->drop();
    }
}

// A name set before the engine makes its window is the window's name from its map on (the engine
// maps its new window and names nothing itself); the next window without a waiting name has none.
TEST_F(UserFolderFixture, TheEnginesWindowTakesTheWaitingNameAsItIsMapped)
{
    if (!hadDisplay)
        GTEST_SKIP() << "no X display";
    setenv("DISPLAY", oldDisplay.c_str(), 1);
    const struct
    {
        const char* waiting;
        std::string name; // empty: none
    } cases[] = {{"Named at its map", "Named at its map"}, {nullptr, ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        vostrel::nameNextMappedWindow(c.waiting);
        irr::SIrrlichtCreationParameters parameters;
        parameters.DriverType = irr::video::EDT_OPENGL;
        parameters.WindowSize = dimension2du(64, 48);
        parameters.Vsync = false;
        irr::IrrlichtDevice* device = irr::createDeviceEx(parameters);
        ASSERT_NE(device, nullptr);
        // As the hub does: the leak check at the end still knows the driver's blocks.
        vostrel::keepOpenGlDriversLoaded();
        const irr::video::SExposedVideoData& video = device->getVideoDriver()->getExposedVideoData();
        auto* display = static_cast<Display*>(video.OpenGLLinux.X11Display);
        char* name = nullptr;
        const bool named = XFetchName(display, static_cast<Window>(video.OpenGLLinux.X11Window), &name) != 0;
        EXPECT_EQ(named && name != nullptr ? std::string(name) : std::string(), c.name);
        if (name != nullptr)
            XFree(name);
        device->drop();
    }
}

namespace
{
    // The device's log lines as its receiver gets them: the engine's logger hands each line to
    // the receiver (the main object keeps it for the log display) and, when it is not taken,
    // prints it on the console.
    struct LogLineReceiver : irr::IEventReceiver
    {
        bool OnEvent(const irr::SEvent& event) override
        {
            if (event.EventType == irr::EET_LOG_TEXT_EVENT && event.LogEvent.Text != nullptr)
                lines.push_back({event.LogEvent.Text, event.LogEvent.Level});
            return false;
        }
        std::vector<std::pair<std::string, irr::ELOG_LEVEL>> lines;
    };
}

// A damaged file and one over the reader's 16 MB limit are set aside before the device, and so
// its logger, exists: the warning that names the kept copy still reaches the device's logger,
// once, as a warning.
TEST_F(UserFolderFixture, DamagedSettingsLeaveAWarningThatNamesTheKeptCopy)
{
    vostrel::setLogger(nullptr);
    for (const std::string& content : {std::string("<!x>\n"), std::string(16 * 1024 * 1024 + 1, ' ')})
    {
        SCOPED_TRACE(content.size());
        CDataHub::getSettingsPath();
        {
            std::ofstream out(settingsFile(), std::ios::binary);
            out << content;
        }
        unlink((settingsFile() + ".bad").c_str());
        LogLineReceiver receiver;
        CDataHub* hub = new CDataHub(&receiver, irr::video::EDT_NULL);
        ASSERT_TRUE(hub->createDevice());
        const std::string expected = "CDataHub: \"" + settingsFile() +
                                     "\" is damaged and is not used; it is kept as \"" + settingsFile() + ".bad\"";
        int found = 0;
        for (const auto& line : receiver.lines)
            if (line.first == expected)
            {
                ++found;
                EXPECT_EQ(line.second, irr::ELL_WARNING);
            }
        EXPECT_EQ(found, 1);
        EXPECT_EQ(fileBytes(settingsFile() + ".bad").size(), content.size());
        hub->drop();
    }
}

namespace
{
    // The settings of a start on a null device: the values of the keys, with the device's log
    // lines (the warnings of the start among them).
    struct SStart
    {
        std::map<std::string, std::wstring> values;
        std::vector<std::string> lines;
        bool hasLine(const std::string& part) const
        {
            for (const std::string& line : lines)
                if (line.find(part) != std::string::npos)
                    return true;
            return false;
        }
    };

    SStart startOnce(const std::function<void(CDataHub*)>& change = nullptr)
    {
        SStart start;
        LogLineReceiver receiver;
        CDataHub* hub = new CDataHub(&receiver, irr::video::EDT_NULL);
        EXPECT_TRUE(hub->createDevice());
        irr::io::IAttributes* settings = hub->getSettings();
        for (irr::u32 i = 0; settings != nullptr && i < settings->getAttributeCount(); ++i)
            start.values[settings->getAttributeName(static_cast<irr::s32>(i))] =
                settings->getAttributeAsStringW(static_cast<irr::s32>(i)).c_str();
        if (change)
            change(hub);
        hub->drop();
        for (const auto& line : receiver.lines)
            start.lines.push_back(line.first);
        return start;
    }

    std::string keptName(const std::string& settings, int n)
    {
        return n == 1 ? settings + ".bad" : settings + ".bad." + std::to_string(n);
    }
}

// Each damaged start keeps its file under a name of its own, up to the count the hub keeps; a
// later one is not kept (and says so), and no kept copy is ever overwritten: damaged files that
// are not used (moved aside), and such files in turn with files that are read all the same (a
// stray byte as U+FFFD; a copy is kept).
TEST_F(UserFolderFixture, EachDamagedFileIsKeptUnderANameOfItsOwn)
{
    vostrel::setLogger(nullptr);
    const int kept = CDataHub::MaxKeptSettingsFiles;
    enum EDamage
    {
        ED_UNUSABLE,
        ED_STRAY_BYTE
    };
    const struct
    {
        const char* what;
        std::function<EDamage(int)> damageOfStart;
    } rows[] = {
        {"not used: moved aside", [](int) { return ED_UNUSABLE; }},
        {"the two in turn", [](int n) { return n % 2 == 1 ? ED_UNUSABLE : ED_STRAY_BYTE; }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        for (int n = 1; n <= kept + 1; ++n)
            unlink(keptName(settingsFile(), n).c_str());
        std::vector<std::string> contents;
        for (int n = 1; n <= kept + 2; ++n)
        {
            SCOPED_TRACE(n);
            const std::string number = std::to_string(n);
            const bool unusable = row.damageOfStart(n) == ED_UNUSABLE;
            if (unusable)
            {
                CDataHub::getSettingsPath();
                std::ofstream(settingsFile(), std::ios::binary) << "<!damaged start " + number + ">\n";
            }
            else
                writeSettings("<string name=\"NamePlayerOne\" value=\"J\xC3\xBCrgen " + number + "\xFF\" />\n");
            contents.push_back(fileBytes(settingsFile()));
            const SStart start = startOnce();
            const std::string subject = unusable ? "is damaged and is not used; it is" : "U+FFFD; the file is";
            if (n <= kept)
                EXPECT_TRUE(start.hasLine(subject + " kept as \"" + keptName(settingsFile(), n) + "\""));
            else
                EXPECT_TRUE(start.hasLine(subject + " not kept (" + std::to_string(kept) + " copies are kept already"));
            if (!unusable)
            {
                EXPECT_EQ(start.values.at("NamePlayerOne"),
                          L"J\u00FCrgen " + std::wstring(number.begin(), number.end()) + L"\uFFFD");
            }
        }
        for (int n = 1; n <= kept; ++n)
            EXPECT_EQ(fileBytes(keptName(settingsFile(), n)), contents[static_cast<std::size_t>(n - 1)]) << n;
        EXPECT_NE(access(keptName(settingsFile(), kept + 1).c_str(), F_OK), 0);
    }
}

// Something other than a regular file in the settings' place is not opened for reading (a FIFO
// without a writer would block the start for ever, deaf to SIGTERM): the start goes on with the
// defaults, says so, and the settings written at the end take its place.
TEST_F(UserFolderFixture, ASettingsFileThatIsNoRegularFileIsRefused)
{
    vostrel::setLogger(nullptr);
    CDataHub::getSettingsPath();
    const struct
    {
        const char* what;
        std::function<int(const std::string&)> make;
    } rows[] = {
        {"a FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0644); }},
        {"a character device", [](const std::string& path) { return symlink("/dev/zero", path.c_str()); }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        unlink(settingsFile().c_str());
        ASSERT_EQ(row.make(settingsFile()), 0);
        // A start that blocks ends the test here instead of at the time limit.
        alarm(60);
        const SStart start = startOnce();
        alarm(0);
        EXPECT_TRUE(start.hasLine("\" is " + std::string(row.what) +
                                  ", not a regular file, and is not read; the defaults are used"));
        EXPECT_FALSE(start.hasLine("damaged"));
        EXPECT_EQ(start.values.count("NamePlayerOne"), 0u);
        struct stat info;
        ASSERT_EQ(lstat(settingsFile().c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode)) << "the settings written at the end replace it";
    }
}

namespace
{
    // Gives up, for good, the two capabilities with which root reads a file whatever its mode
    // (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH); the process keeps its user. False when the system
    // refuses.
    bool giveUpReadingEveryFile()
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
        if (syscall(SYS_capget, &header, data) != 0)
            return false;
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
        {
            const auto bit = static_cast<__u32>(CAP_TO_MASK(capability));
            data[CAP_TO_INDEX(capability)].effective &= ~bit;
            data[CAP_TO_INDEX(capability)].permitted &= ~bit;
            data[CAP_TO_INDEX(capability)].inheritable &= ~bit;
        }
        return syscall(SYS_capset, &header, data) == 0;
    }
}

// A file the system does not let the program read is reported as unreadable, not as damaged,
// and is kept aside like a damaged one. Root reads a file of mode 000 all the same, so the start
// runs in a child process that has given up the capabilities that let it. (A change to another
// user would fail in a user namespace, where no other user may be mapped.)
TEST_F(UserFolderFixture, AnUnreadableSettingsFileIsReportedAsUnreadable)
{
    vostrel::setLogger(nullptr);
    writeSettings("<string name=\"NamePlayerOne\" value=\"Ada\" />\n");
    ASSERT_EQ(chmod(settingsFile().c_str(), 0), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        if (!giveUpReadingEveryFile())
            _exit(10);
        const SStart start = startOnce();
        int result = 0;
        if (!start.hasLine("\" cannot be read (Permission denied) and is not used; it is kept as \"" + settingsFile() +
                           ".bad\""))
            result |= 1;
        if (start.hasLine("damaged"))
            result |= 2;
        if (start.values.count("NamePlayerOne") != 0)
            result |= 4;
        _exit(result);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: no line that calls it unreadable, 2: called damaged, 4: read, 10: the capabilities stayed";
    chmod((settingsFile() + ".bad").c_str(), 0644);
    EXPECT_NE(fileBytes(settingsFile() + ".bad").find("Ada"), std::string::npos);
}

// What the hub writes it reads back: a settings file under the reader's limit, but one that
// would be written larger than it (the file is written as UTF-32), is held on reading to what
// the hub keeps, with a line that names the key; the next start reads the written file and
// finds the player's name. A file beyond the limit in characters is never written.
TEST_F(UserFolderFixture, ALargeSettingsFileComesBackFromItsWrite)
{
    vostrel::setLogger(nullptr);
    const std::string name = "<string name=\"NamePlayerOne\" value=\"Ada\" />\n";
    const struct
    {
        const char* what;
        std::string body;
        const char* line;
    } rows[] = {
        {"one long value", name + "<string name=\"notes\" value=\"" + std::string(5900000, 'x') + "\" />\n",
         "the value of \"notes\" in \"setup.xml\" is 5900000 characters long; held to the first"},
        {"many entries",
         [&] {
             std::string body = name;
             for (int i = 0; i < 20000; ++i)
                 body += "<string name=\"key" + std::to_string(i) + "\" value=\"" + std::string(60, 'v') + "\" />\n";
             return body;
         }(),
         "entries; the "},
        {"a long key", name + "<int name=\"" + std::string(100000, 'k') + "\" value=\"1\" />\n",
         "characters long; the entry is not used"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        ASSERT_LT(row.body.size(), static_cast<std::size_t>(vostrel::serializer::SafeXMLReaderMaxSize));
        writeSettings(row.body);
        const SStart first = startOnce();
        EXPECT_TRUE(first.hasLine(row.line));
        EXPECT_EQ(first.values.at("NamePlayerOne"), L"Ada");
        EXPECT_LE(first.values.size(), CDataHub::MaxSettingsEntries + 2u);
        for (const auto& value : first.values)
            EXPECT_LE(value.second.size(), CDataHub::MaxSettingsTextLength);
        EXPECT_LE(fileBytes(settingsFile()).size(),
                  static_cast<std::size_t>(vostrel::serializer::SafeXMLReaderMaxSize));
        const SStart second = startOnce();
        EXPECT_FALSE(second.hasLine("damaged"));
        EXPECT_EQ(second.values.at("NamePlayerOne"), L"Ada");
        EXPECT_NE(access((settingsFile() + ".bad").c_str(), F_OK), 0);
    }

    // Settings that grew beyond the limit while the program ran are not written: the file of
    // the start before stays.
    writeSettings(name);
    const std::string before = fileBytes(settingsFile());
    const SStart grown = startOnce([](CDataHub* hub) {
        for (int i = 0; i < 2000; ++i)
            hub->getSettings()->addString(("grown" + std::to_string(i)).c_str(), std::wstring(3000, L'g').c_str());
    });
    EXPECT_TRUE(grown.hasLine("more than a settings file is read with); the previous file is kept"));
    EXPECT_EQ(fileBytes(settingsFile()), before);
}

// Latin-1 bytes in a hand-written settings file are read as their characters and written back
// as such (they came back as units 0xFFFFFFFC, which are no Unicode); such a file is sound: no
// copy is kept and nothing is said.
TEST_F(UserFolderFixture, LatinOneBytesComeBackAsTheirCharacters)
{
    vostrel::setLogger(nullptr);
    writeSettings("<string name=\"NamePlayerOne\" value=\"J\xFCrgen \xC4\" />\n");
    const SStart first = startOnce();
    EXPECT_EQ(first.values.at("NamePlayerOne"), L"J\u00FCrgen \u00C4");
    EXPECT_FALSE(first.hasLine("is damaged"));
    EXPECT_EQ(startOnce().values.at("NamePlayerOne"), L"J\u00FCrgen \u00C4");
    EXPECT_NE(access((settingsFile() + ".bad").c_str(), F_OK), 0);
}

// A UTF-8 settings file (no byte order mark) with a stray byte or two is read as UTF-8, each
// stray byte as U+FFFD, and the names stay whole; the file as it was is kept as "setup.xml.bad"
// with a warning that names it, and the settings written at the end read back the same. A file
// with more stray bytes than UTF-8 characters is Latin-1, as one without any UTF-8 character.
TEST_F(UserFolderFixture, AUtf8SettingsFileWithStrayBytesIsReadAsUtf8AndKept)
{
    vostrel::setLogger(nullptr);
    const struct
    {
        const char* what;
        std::string one;
        std::string two;
        std::wstring readOne;
        std::wstring readTwo;
        std::size_t stray;
    } cases[] = {
        {"one stray byte",
         "J\xC3\xBCrgen Gr\xC3\xB6\xC3\x9F"
         "e",
         "\xD7\xA9\xD7\xA8\xD7\x94\xFF", L"J\u00FCrgen Gr\u00F6\u00DFe", L"\u05E9\u05E8\u05D4\uFFFD", 1},
        {"one stray byte beside one character", "J\xC3\xBCrgen", "Bob\xE9", L"J\u00FCrgen", L"Bob\uFFFD", 1},
        {"a cut character and a stray continuation", "J\xC3rgen", "\xC3\xA9\xC3\xA9\x80", L"J\uFFFDrgen",
         L"\u00E9\u00E9\uFFFD", 2},
        {"more stray bytes than characters: Latin-1", "J\xC3\xBCrgen", "\xE9\xE8", L"J\u00C3\u00BCrgen",
         L"\u00E9\u00E8", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        unlink((settingsFile() + ".bad").c_str());
        writeSettings("<string name=\"NamePlayerOne\" value=\"" + c.one +
                      "\" />\n<string name=\"NamePlayerTwo\" value=\"" + c.two + "\" />\n");
        const std::string written = fileBytes(settingsFile());
        const SStart first = startOnce();
        EXPECT_EQ(first.values.at("NamePlayerOne"), c.readOne);
        EXPECT_EQ(first.values.at("NamePlayerTwo"), c.readTwo);
        if (c.stray > 0)
        {
            EXPECT_TRUE(first.hasLine("CDataHub: \"" + settingsFile() + "\" is damaged: " + std::to_string(c.stray) +
                                      (c.stray == 1 ? " byte is" : " bytes are") +
                                      " no UTF-8 and read as U+FFFD; the file is kept as \"" + settingsFile() +
                                      ".bad\""));
            EXPECT_EQ(fileBytes(settingsFile() + ".bad"), written);
        }
        else
        {
            EXPECT_FALSE(first.hasLine("is damaged"));
            EXPECT_NE(access((settingsFile() + ".bad").c_str(), F_OK), 0);
        }
        // Written back as read; the next start reads the program's own file: nothing more is kept.
        unlink((settingsFile() + ".bad").c_str());
        const SStart second = startOnce();
        EXPECT_EQ(second.values.at("NamePlayerOne"), c.readOne);
        EXPECT_EQ(second.values.at("NamePlayerTwo"), c.readTwo);
        EXPECT_FALSE(second.hasLine("is damaged"));
        EXPECT_NE(access((settingsFile() + ".bad").c_str(), F_OK), 0);
    }
}
