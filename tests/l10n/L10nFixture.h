#pragma once
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>
#include <unistd.h>
#include <gtest/gtest.h>
#include <irrlicht.h>
#include "helpers/Log.h"
#include "support/CaptureLogger.h"
#include "support/TempFolder.h"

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
        Temp.reset(new testsupport::TempFolder("drozzle_l10n"));
        Folder = Temp->path();
        ASSERT_FALSE(Folder.empty());
        vostrel::setLogger(&Logger);
    }
    void TearDown() override
    {
        vostrel::setLogger(nullptr);
        Temp.reset();
        if (Device)
            Device->drop();
    }

    // Writes raw bytes into a file of the temporary folder and returns its path.
    std::string writeBytes(const std::string& name, const std::string& bytes) { return Temp->writeFile(name, bytes); }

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

    std::string writeLanguage(const std::string& name, const std::wstring& text)
    {
        return writeBytes(name, utf16(text));
    }

    irr::IrrlichtDevice* Device = nullptr;
    irr::gui::IGUIEnvironment* Env = nullptr;
    std::unique_ptr<testsupport::TempFolder> Temp;
    std::string Folder;
    testsupport::CaptureLogger Logger;
};
