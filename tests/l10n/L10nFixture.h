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
        device = irr::createDevice(irr::video::EDT_NULL);
        ASSERT_NE(device, nullptr);
        env = device->getGUIEnvironment();
        temp.reset(new testsupport::TempFolder("drozzle_l10n"));
        folder = temp->path();
        ASSERT_FALSE(folder.empty());
        vostrel::setLogger(&logger);
    }
    void TearDown() override
    {
        vostrel::setLogger(nullptr);
        temp.reset();
        if (device)
            device->drop();
    }

    // Writes raw bytes into a file of the temporary folder and returns its path.
    std::string writeBytes(const std::string& name, const std::string& bytes) { return temp->writeFile(name, bytes); }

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

    irr::IrrlichtDevice* device = nullptr;
    irr::gui::IGUIEnvironment* env = nullptr;
    std::unique_ptr<testsupport::TempFolder> temp;
    std::string folder;
    testsupport::CaptureLogger logger;
};
