#pragma once
#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>
#include <unistd.h>
#include <gtest/gtest.h>
#include <irrlicht.h>
#include "helpers/Log.h"

// Records every line written through vostrel::logMessage.
class CRecordingLogger : public irr::ILogger
{
public:
    irr::ELOG_LEVEL getLogLevel() const override { return irr::ELL_DEBUG; }
    void setLogLevel(irr::ELOG_LEVEL) override {}
    void log(const irr::c8* text, irr::ELOG_LEVEL ll) override { add(irr::core::stringw(text).c_str(), ll); }
    void log(const irr::c8* text, const irr::c8*, irr::ELOG_LEVEL ll) override { add(irr::core::stringw(text).c_str(), ll); }
    void log(const irr::c8* text, const wchar_t*, irr::ELOG_LEVEL ll) override { add(irr::core::stringw(text).c_str(), ll); }
    void log(const wchar_t* text, const wchar_t*, irr::ELOG_LEVEL ll) override { add(text, ll); }
    void log(const wchar_t* text, irr::ELOG_LEVEL ll) override { add(text, ll); }
    bool contains(const std::wstring& part) const
    {
        for (const auto& line : Lines)
            if (std::get<1>(line).find(part) != std::wstring::npos)
                return true;
        return false;
    }
    std::vector<std::tuple<irr::ELOG_LEVEL, std::wstring>> Lines;

private:
    void add(const wchar_t* text, irr::ELOG_LEVEL ll) { Lines.emplace_back(ll, text ? text : L""); }
};

// A null device with its GUI environment, a private temporary folder for language files and a
// recording logger installed for the test's duration.
class L10nFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = irr::createDevice(irr::video::EDT_NULL);
        ASSERT_NE(Device, nullptr);
        Env = Device->getGUIEnvironment();
        char folder[] = "/tmp/drozzle_l10n_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        Folder = folder;
        vostrel::setLogger(&Logger);
    }
    void TearDown() override
    {
        vostrel::setLogger(nullptr);
        for (const std::string& file : Files)
            std::remove(file.c_str());
        rmdir(Folder.c_str());
        if (Device)
            Device->drop();
    }

    // Writes raw bytes into a file of the temporary folder and returns its path.
    std::string writeBytes(const std::string& name, const std::string& bytes)
    {
        const std::string path = Folder + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        Files.push_back(path);
        return path;
    }

    // UTF-16LE bytes of a text of BMP characters (one unit per wchar_t).
    static std::string utf16(const std::wstring& text)
    {
        std::string bytes;
        for (wchar_t c : text)
        {
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
        }
        return bytes;
    }

    std::string writeLanguage(const std::string& name, const std::wstring& text) { return writeBytes(name, utf16(text)); }

    irr::IrrlichtDevice* Device = nullptr;
    irr::gui::IGUIEnvironment* Env = nullptr;
    std::string Folder;
    std::vector<std::string> Files;
    CRecordingLogger Logger;
};
