// Opens one dialog through the element factory's creator for its type name, in English or German
// (captions translated by the localizer in the data hub's place), draws it in a real OpenGL window
// and saves a screenshot. Checks that the dialog was drawn (the picture is not one colour), that
// its caption is the language's, and that its layout holds (every control on the screen and inside
// its parent, no text cut, no two controls over each other). Exit status 0 when all hold.
//   dialog_shots <type name> <English|German> <output .png>
#include "helpers/PlatformHelpers.h"
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <irrlicht.h>
#include "font/CFontManager.h"
#include "gui/tree/CGuiDeletionQueue.h"
#include "gui/factory/CGuiElementFactory.h"
#include "gui/widgets/CGuiVostrelButton.h"
#include "gui/dialogs/CGuiVostrelColorDialog.h"
#include "gui/dialogs/CGuiVostrelDataDialog.h"
#include "gui/dialogs/CGuiVostrelFileDialog.h"
#include "gui/dialogs/CGuiVostrelFontDialog.h"
#include "gui/dialogs/CGuiVostrelMessageBox.h"
#include "gui/dialogs/CGuiVostrelSelectDialog.h"
#include "gui/dialogs/CGuiVostrelTextureDialog.h"
#include "gui/widgets/CGuiVostrelWindow.h"
#include "l10n/CL10n.h"
#include "support/ScreenShot.h"
#include "support/findLayoutFaults.h"
#include "support/loadMargin.h"

using namespace vostrel;

namespace
{
    // The caption the dialog shows, to compare with the language's.
    std::wstring captionOf(irr::gui::IGUIElement* dialog)
    {
        if (auto* d = dynamic_cast<gui::CGuiVostrelFileDialog*>(dialog))
            return d->getWindow()->getText();
        if (auto* d = dynamic_cast<gui::CGuiVostrelColorDialog*>(dialog))
            return d->getWindow()->getText();
        if (auto* d = dynamic_cast<gui::CGuiVostrelFontDialog*>(dialog))
            return d->getWindow()->getText();
        if (auto* d = dynamic_cast<gui::CGuiVostrelMessageBox*>(dialog))
            return d->getButton(2) != nullptr ? d->getButton(2)->getText() : L"";
        return dialog->getText();
    }
}

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: dialog_shots <type name> <English|German> <out.png>\n");
        return 2;
    }
    const std::string type = argv[1];
    const std::wstring language = irr::core::stringw(argv[2]).c_str();
    std::setlocale(LC_ALL, "C.UTF-8");
    if (std::getenv("DISPLAY") == nullptr)
        return 77;
    irr::IrrlichtDevice* device = testsupport::createShotDevice(1024, 768);
    if (device == nullptr)
        return 77;
    irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
    irr::video::IVideoDriver* driver = device->getVideoDriver();

    font::CFontManager* fonts = new font::CFontManager(env, device->getLogger());
    if (irr::gui::IGUIFont* font = fonts->getFont("DejaVu Sans|Book", 16))
        env->getSkin()->setFont(font);
    l10n::CL10n* localizer = new l10n::CL10n(env, L"English");
    localizer->addLanguage(L"German", DROZZLE_SOURCE_DIR "/data/l10n/german.txt");
    localizer->setLanguage(language);
    gui::CGuiElementFactory* factory = new gui::CGuiElementFactory(env, fonts, localizer);
    env->registerGUIElementFactory(factory);

    irr::gui::IGUIElement* dialog = nullptr;
    std::wstring expected;
    if (type == "VostrelFileDialog")
    {
        dialog = factory->addFileSaveDialog(nullptr, -1, DROZZLE_SOURCE_DIR "/data", {L".png", L".xml"});
        expected = L"Save File as";
    }
    else if (type == "VostrelColorDialog")
    {
        dialog = factory->addColorDialog(nullptr, -1, irr::video::SColor(255, 40, 120, 200));
        expected = L"Select Color";
    }
    else if (type == "VostrelFontDialog")
    {
        dialog = factory->addFontDialog(nullptr, -1, "DejaVu Sans|Book;DejaVu Sans Mono|Book");
        expected = L"Select Fonts";
    }
    else if (type == "VostrelSeleectDialog")
    {
        dialog = factory->addSelectDialog(nullptr, -1, L"Colour scheme", L"Pick a colour scheme",
                                          {L"Classic", L"Night", L"Sea"});
        expected = L"Colour scheme";
    }
    else if (type == "VostrelTextureDialog")
    {
        for (int i = 0; i < 5; ++i)
        {
            irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(16, 16));
            image->fill(irr::video::SColor(255, 50 * i, 255 - 40 * i, 120));
            driver->addTexture(("swatch" + std::to_string(i)).c_str(), image);
            image->drop();
        }
        dialog = factory->addTextureDialog(nullptr, -1, DROZZLE_SOURCE_DIR "/data");
        expected = L"Select Texture";
    }
    else if (type == "VostrelMessageBox")
    {
        dialog = factory->addMessageBox(nullptr, -1, L"Save the game before leaving?", false, true, true, true, true);
        expected = L"Yes";
    }
    else if (type == "VostrelDataDialog")
    {
        gui::CGuiVostrelDataDialog* data = factory->addDataDialog(nullptr, -1, L"Player");
        data->addEntry("name", env->addEditBox(L"Ada", irr::core::rect<irr::s32>(0, 0, 1, 1)), L"Name",
                       irr::core::dimension2du(200, 24));
        data->addEntry("level", env->addEditBox(L"2", irr::core::rect<irr::s32>(0, 0, 1, 1)), L"Level",
                       irr::core::dimension2du(60, 24));
        data->createButtons(L"Ok", L"Cancel");
        dialog = data;
        expected = L"Player";
    }
    if (dialog == nullptr)
    {
        std::fprintf(stderr, "unknown dialog type %s\n", type.c_str());
        return 2;
    }
    if (type != "VostrelDataDialog") // the data dialog shows its texts unchanged
        expected = localizer->translate(expected, true);

    auto frame = [&]() {
        device->run();
        driver->beginScene(true, true, irr::video::SColor(255, 60, 70, 90));
        env->drawAll();
        driver->endScene();
    };
    for (int i = 0; i < 3; ++i)
        frame();

    // The screen as the user sees it, then as a PNG beside it. Inside the window (at the screen's
    // top left) the dialog shows something other than the clear colour; on a loaded machine the
    // frames may reach the screen late, so the program draws and looks again until they have,
    // for at most 15 s times the load margin.
    const std::string ppm = std::string(argv[3]) + ".ppm";
    const auto drawnDeadline = testsupport::loadedDeadline(15);
    const auto giveUp = std::chrono::steady_clock::now() + drawnDeadline;
    bool drawn = false;
    bool shotTaken = false;
    while (!drawn)
    {
        frame();
        testsupport::syncDisplay(driver);
        shotTaken = testsupport::takeScreenshot(ppm);
        if (shotTaken)
        {
            if (irr::video::IImage* shot = driver->createImageFromFile(ppm.c_str()))
            {
                const irr::core::dimension2du size = shot->getDimension();
                for (irr::u32 y = 0; y < size.Height && y < 768 && !drawn; y += 5)
                    for (irr::u32 x = 0; x < size.Width && x < 1024 && !drawn; x += 5)
                    {
                        const irr::video::SColor c = shot->getPixel(x, y);
                        drawn = c.getRed() > 120 || c.getGreen() > 140 || c.getBlue() > 170;
                    }
                shot->drop();
            }
        }
        if (!drawn && std::chrono::steady_clock::now() > giveUp)
        {
            std::fprintf(
                stderr, "%s: timed out after %lld s waiting for the dialog to be drawn (%s)\n", type.c_str(),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(drawnDeadline).count()),
                shotTaken ? "the screen shows only the clear colour" : "no screenshot could be taken");
            break;
        }
        if (!drawn)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (shotTaken)
    {
        drawn = drawn && std::system(("convert '" + ppm + "' '" + argv[3] + "'").c_str()) == 0;
        std::remove(ppm.c_str());
    }
    const std::wstring caption = captionOf(dialog);
    const bool translated =
        caption == expected && (language != L"German" || type == "VostrelDataDialog" || caption != L"");
    std::printf("%s %s: drawn %d, caption \"%ls\" (expected \"%ls\")\n", type.c_str(), argv[2], drawn, caption.c_str(),
                expected.c_str());
    // Every control on the screen, inside the dialog, its text whole, none over another.
    const std::vector<std::string> layoutFaults =
        testsupport::findLayoutFaults(env, dialog, irr::core::recti(0, 0, 1024, 768));
    for (const std::string& fault : layoutFaults)
        std::printf("layout: %s\n", fault.c_str());

    // The widgets hold the font manager: they go before it, and it goes before the driver.
    gui::CGuiDeletionQueue::getInstance().flush();
    env->clear();
    localizer->drop();
    factory->drop();
    fonts->drop();
    device->drop();
    return drawn && translated && layoutFaults.empty() ? 0 : 1;
}
