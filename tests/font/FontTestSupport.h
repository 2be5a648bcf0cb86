#pragma once
#include <cstdlib>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>
#include <unistd.h>
#include <gtest/gtest.h>
#include <irrlicht.h>
#include "support/CaptureLogger.h"

// The fonts every font test uses (fonts-dejavu-core).
inline const char* dejaVuFolder() { return "/usr/share/fonts/truetype/dejavu"; }
inline std::string dejaVuSans() { return std::string(dejaVuFolder()) + "/DejaVuSans.ttf"; }
inline std::string dejaVuMono() { return std::string(dejaVuFolder()) + "/DejaVuSansMono.ttf"; }

// The lines of a logger handed to the font classes that are not the TrueType font's own
// ("CGUITTFont..."): the font manager's.
inline std::vector<testsupport::LogLine> managerLines(const testsupport::CaptureLogger& logger)
{
    std::vector<testsupport::LogLine> kept;
    for (const testsupport::LogLine& line : logger.lines)
        if (line.text.rfind(L"CGUITTFont", 0) != 0)
            kept.push_back(line);
    return kept;
}

// The TrueType font's line "CGUITTFont...: hint", as the capturing logger keeps it.
inline std::wstring fontLine(const std::string& text, const std::string& hint)
{
    const std::string line = text + ": " + hint;
    return std::wstring(line.begin(), line.end());
}

// A null device (no window) and a temporary folder.
struct NullDeviceFixture : ::testing::Test
{
    irr::IrrlichtDevice* device = nullptr;
    irr::video::IVideoDriver* driver = nullptr;
    irr::gui::IGUIEnvironment* env = nullptr;
    irr::io::IFileSystem* fs = nullptr;
    std::string temp;

    void SetUp() override
    {
        irr::SIrrlichtCreationParameters params;
        params.DriverType = irr::video::EDT_NULL;
        params.LoggingLevel = irr::ELL_NONE;
        device = irr::createDeviceEx(params);
        ASSERT_NE(device, nullptr);
        driver = device->getVideoDriver();
        env = device->getGUIEnvironment();
        fs = device->getFileSystem();
        char pattern[] = "/tmp/drozzle-font-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        temp = pattern;
    }
    void TearDown() override
    {
        if (device)
            device->drop();
        EXPECT_EQ(std::system(("rm -rf '" + temp + "'").c_str()), 0);
    }

    // Copies a file into the temporary folder (below sub-folders given in the name).
    void copyInto(const std::string& from, const std::string& name)
    {
        const std::string to = temp + "/" + name;
        const std::string folder = to.substr(0, to.rfind('/'));
        ASSERT_EQ(std::system(("mkdir -p '" + folder + "' && cp '" + from + "' '" + to + "'").c_str()), 0);
    }
    void writeFile(const std::string& name, const std::string& content)
    {
        std::ofstream(temp + "/" + name, std::ios::binary) << content;
    }
};
