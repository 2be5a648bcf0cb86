#pragma once
#include <cstdlib>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>
#include <unistd.h>
#include <gtest/gtest.h>
#include <irrlicht.h>

// The fonts every font test uses (fonts-dejavu-core).
inline const char* dejaVuFolder() { return "/usr/share/fonts/truetype/dejavu"; }
inline std::string dejaVuSans() { return std::string(dejaVuFolder()) + "/DejaVuSans.ttf"; }
inline std::string dejaVuMono() { return std::string(dejaVuFolder()) + "/DejaVuSansMono.ttf"; }

// A logger that keeps what it is told.
class CRecordingLogger : public irr::ILogger
{
public:
    irr::ELOG_LEVEL getLogLevel() const override { return irr::ELL_DEBUG; }
    void setLogLevel(irr::ELOG_LEVEL) override {}
    void log(const irr::c8* text, irr::ELOG_LEVEL level) override { lines.emplace_back(text, "", level); }
    void log(const irr::c8* text, const irr::c8* hint, irr::ELOG_LEVEL level) override
    {
        lines.emplace_back(text, hint, level);
    }
    void log(const irr::c8* text, const wchar_t* hint, irr::ELOG_LEVEL level) override
    {
        lines.emplace_back(text, irr::core::stringc(hint).c_str(), level);
    }
    void log(const wchar_t* text, const wchar_t* hint, irr::ELOG_LEVEL level) override
    {
        lines.emplace_back(irr::core::stringc(text).c_str(), irr::core::stringc(hint).c_str(), level);
    }
    void log(const wchar_t* text, irr::ELOG_LEVEL level) override
    {
        wideLines.emplace_back(text, level);
        lines.emplace_back(irr::core::stringc(text).c_str(), "", level);
    }
    bool has(const std::string& text, const std::string& hint) const
    {
        for (const auto& line : lines)
            if (std::get<0>(line) == text && std::get<1>(line) == hint)
                return true;
        return false;
    }

    std::vector<std::tuple<std::string, std::string, irr::ELOG_LEVEL>> lines;
    std::vector<std::tuple<std::wstring, irr::ELOG_LEVEL>> wideLines;
};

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
