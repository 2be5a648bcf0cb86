// A close request that comes while the program starts: the real window (OpenGL, on $DISPLAY)
// is asked to close by another client between two set-up steps, as a window manager would; the
// start-up ends at the next step, the main loop at its first step, and the settings are written
// as after any close.
#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <poll.h>
#include <irrlicht.h>
#include <X11/Xlib.h>
#include "command/ICommandStack.h"
#include "data/CDataHub.h"
#include "helpers/PlatformHelpers.h"
#include "main/AppStrings.h"
#include "main/CMainClass.h"
#include "main/initApplication.h"
#include "main/initGame.h"
#include "support/TempFolder.h"
#include "support/withoutSanitizerReport.h"

using namespace vostrel;

namespace
{
    const char* const CloseLine = "CXEventFilter: the window was asked to close (WM_DELETE_WINDOW); ending";

    struct StartUpCloseTest : ::testing::Test
    {
        std::unique_ptr<testsupport::UserDataFolder> home;
        std::string savedArchive;
        Display* sender = nullptr;

        void SetUp() override
        {
            if (std::getenv("DISPLAY") == nullptr || (sender = XOpenDisplay(nullptr)) == nullptr)
                GTEST_SKIP() << "no X display";
            setAppName("Drozzle_Shader");
            setAppFolder("Drozzle");
            setAppSubFolder("Drozzle");
            savedArchive = getDataArchiveName();
            setDataArchiveName(DROZZLE_ARCHIVE_PATH);
            home.reset(new testsupport::UserDataFolder("drozzle-startclose"));
            ASSERT_FALSE(home->dataHome().empty());
            setenv("ALSOFT_DRIVERS", "null", 1);
        }
        void TearDown() override
        {
            if (sender == nullptr)
                return;
            XCloseDisplay(sender);
            setDataArchiveName(savedArchive);
            unsetenv("ALSOFT_DRIVERS");
            home.reset();
        }

        // A main object with the program's window open, as main() has it before the set-up.
        std::unique_ptr<CMainClass> openWindow()
        {
            auto main = std::make_unique<CMainClass>();
            auto* hub = new data::CDataHub(main.get(), irr::video::EDT_OPENGL);
            main->setDataHub(hub);
            hub->drop();
            if (!hub->createDevice())
                return nullptr;
            return main;
        }

        static const irr::video::SExposedVideoData& windowOf(CMainClass& main)
        {
            return main.getDataHub()->getVideoDriver()->getExposedVideoData();
        }

        // A window manager's close, from another client. Returns once the server has sent it to
        // the program's connection (its socket has something to read), 10 s at most; nothing of
        // the program's connection is read here.
        void sendClose(CMainClass& main)
        {
            const irr::video::SExposedVideoData& video = windowOf(main);
            const Window window = video.OpenGLLinux.X11Window;
            XEvent message;
            std::memset(&message, 0, sizeof(message));
            message.xclient.type = ClientMessage;
            message.xclient.window = window;
            message.xclient.message_type = XInternAtom(sender, "WM_PROTOCOLS", False);
            message.xclient.format = 32;
            message.xclient.data.l[0] = static_cast<long>(XInternAtom(sender, "WM_DELETE_WINDOW", False));
            XSendEvent(sender, window, False, NoEventMask, &message);
            XSync(sender, False);
            pollfd socket{};
            socket.fd = ConnectionNumber(static_cast<Display*>(video.OpenGLLinux.X11Display));
            socket.events = POLLIN;
            ASSERT_EQ(::poll(&socket, 1, 10000), 1) << "the close did not reach the program's connection";
        }

        static int countLines(CMainClass& main, const std::wstring& part)
        {
            int count = 0;
            for (const LogLine& line : *main.getLogMessages())
                if (std::get<1>(line).find(part) != std::wstring::npos)
                    ++count;
            return count;
        }

        static std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

        void writeSettings(const std::string& body)
        {
            std::ofstream(data::CDataHub::getSettingsPath()) << "<?xml version=\"1.0\"?>\n<Drozzle_Shader>\n"
                                                             << body << "</Drozzle_Shader>\n";
        }

        // The settings as the next start reads them (read before that start writes its own).
        static std::vector<std::wstring> storedSettings(const std::vector<const char*>& names)
        {
            std::ifstream file(data::CDataHub::getSettingsPath());
            if (!file)
                return {};
            data::CDataHub* hub = new data::CDataHub(nullptr, irr::video::EDT_NULL);
            std::vector<std::wstring> values;
            irr::io::IAttributes* settings = hub->createDevice() ? hub->getSettings() : nullptr;
            for (const char* name : names)
                values.push_back(settings != nullptr && settings->existsAttribute(name)
                                     ? std::wstring(settings->getAttributeAsStringW(name).c_str())
                                     : L"(none)");
            hub->drop();
            return values;
        }
    };

    const std::vector<std::string> AllSteps = {"initFontManager", "initLocalization", "initFileSystem",
                                               "initAudio",       "initGui",          "initAudioNodes",
                                               "initSkybox",      "initStaleFiles"};

    // Closed after the first step, after one in the middle, after the last one (seen before the
    // game's start-up), and not at all: the steps that ran, what the log says, that the loop
    // ends at once on a close and runs without one, and that the stale temporary files go in
    // every case.
    TEST_F(StartUpCloseTest, ACloseBetweenSetUpStepsSkipsTheRestAndEndsTheLoop)
    {
        const struct
        {
            const char* closeAfter; // null: no close
            std::size_t stepsRun;
        } cases[] = {{"initFontManager", 1}, {"initGui", 5}, {"initStaleFiles", 8}, {nullptr, 8}};
        for (const auto& test : cases)
        {
            const std::string label = test.closeAfter != nullptr ? test.closeAfter : "no close";
            SCOPED_TRACE(label);
            std::unique_ptr<CMainClass> main = openWindow();
            ASSERT_NE(main, nullptr);
            // What a killed write of the settings left, from before this start.
            const std::string stale = data::CDataHub::getSettingsPath() + ".vouJSy";
            std::ofstream(stale) << "partial";
            std::filesystem::last_write_time(stale,
                                             std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
            std::vector<std::string> ran;
            const bool completed = initApplication(main.get(), [&](const char* step) {
                ran.push_back(step);
                if (test.closeAfter != nullptr && label == step)
                    sendClose(*main);
            });
            EXPECT_EQ(ran, std::vector<std::string>(AllSteps.begin(), AllSteps.begin() + test.stepsRun));
            // Removed however early the start was closed.
            EXPECT_FALSE(std::filesystem::exists(stale));
            const std::wstring cut = L"initApplication: asked to end during the start-up; ending after " + wide(label) +
                                     L", the remaining steps are skipped";
            if (test.closeAfter != nullptr)
            {
                EXPECT_FALSE(completed);
                EXPECT_EQ(countLines(*main, cut), 1);
                // Logged when it was read, at the step, not at a frame.
                EXPECT_EQ(countLines(*main, wide(CloseLine)), 1);
                EXPECT_FALSE(main->run());
                EXPECT_EQ(countLines(*main, wide(CloseLine)), 1);
            }
            else
            {
                EXPECT_TRUE(completed);
                EXPECT_EQ(countLines(*main, L"asked to end during the start-up"), 0);
                ASSERT_TRUE(initGame(main.get()));
                EXPECT_NE(main->getCommandStack()->top(), nullptr) << "the main menu";
                EXPECT_TRUE(main->run());
                EXPECT_EQ(countLines(*main, wide(CloseLine)), 0);
            }
        }
    }

    // A close that comes once the set-up steps are done ends the game's start-up after its
    // current step: the main menu is never made, the loop ends at its first step, and the
    // settings file is written as after any close, with what was stored before still in it.
    TEST_F(StartUpCloseTest, ACloseDuringTheGamesStartUpEndsItAndKeepsTheSettings)
    {
        writeSettings("<string name=\"language\" value=\"German\" />\n"
                      "<string name=\"someoneElsesKey\" value=\"kept\" />\n");
        std::unique_ptr<CMainClass> main = openWindow();
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(initApplication(main.get()));
        sendClose(*main);
        EXPECT_FALSE(initGame(main.get()));
        EXPECT_EQ(countLines(*main, L"initGame: asked to end during the start-up; ending after makeGameLocalizer, "
                                    L"the remaining steps are skipped"),
                  1);
        EXPECT_EQ(main->getCommandStack()->top(), nullptr) << "the main menu was made";
        EXPECT_FALSE(main->run());
        const irr::core::dimension2du size = main->getDataHub()->getVideoDriver()->getScreenSize();
        std::remove(data::CDataHub::getSettingsPath().c_str());
        main.reset();

        const std::vector<std::wstring> expected = {L"German", L"kept",
                                                    std::to_wstring(size.Width) + L", " + std::to_wstring(size.Height)};
        EXPECT_EQ(storedSettings({"language", "someoneElsesKey", "resolution"}), expected);
    }
}

namespace
{
    // The start-up of a main object on a null device, with the signal arriving after the second
    // step; true when the set-up stopped right there and the loop ended at once.
    bool setUpStopsOnATerminationSignal(int signal)
    {
        testsupport::UserDataFolder home("drozzle-startsignal");
        setAppName("Drozzle_Shader");
        setAppFolder("Drozzle");
        setAppSubFolder("Drozzle");
        setDataArchiveName(DROZZLE_ARCHIVE_PATH);
        setenv("ALSOFT_DRIVERS", "null", 1);
        installEndSignalHandlers();
        CMainClass main;
        auto* hub = new data::CDataHub(&main, irr::video::EDT_NULL);
        main.setDataHub(hub);
        hub->drop();
        if (!hub->createDevice())
            return false;
        std::vector<std::string> ran;
        const bool completed = initApplication(&main, [&](const char* step) {
            ran.push_back(step);
            if (ran.size() == 2)
                std::raise(signal);
        });
        return !completed && ran == std::vector<std::string>(AllSteps.begin(), AllSteps.begin() + 2) && !main.run();
    }
}

// SIGTERM, SIGINT or SIGHUP (the terminal closed) during the start-up ends it at the next step as
// a close does. In a child process each: the signal's note stays for the rest of a process.
TEST(StartUpSignalTest, ATerminationSignalSkipsTheRemainingSteps)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        EXPECT_EXIT(std::exit(setUpStopsOnATerminationSignal(signal) ? 0 : 1), ::testing::ExitedWithCode(0),
                    testsupport::withoutSanitizerReport())
            << "signal " << signal;
}
