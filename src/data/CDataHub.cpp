#include "data/CDataHub.h"
#include <IAttributes.h>
#include <IFileSystem.h>
#include <IGUIEnvironment.h>
#include <ISceneManager.h>
#include <IVideoDriver.h>
#include <IVideoModeList.h>
#include <IXMLReader.h>
#include <IXMLWriter.h>
#include <IrrlichtDevice.h>
#include <irrlicht.h>
#include "audio/CAudioInterface_None.h"
#include <cstdio>
#include "helpers/CMemoryWriteFile.h"
#include "helpers/Log.h"
#include "helpers/SettingsHelpers.h"
#include "helpers/writeFileAtomically.h"
#include "serializer/createSafeXMLReader.h"
#include "helpers/PlatformHelpers.h"
#include "helpers/SceneHelpers.h"
#include "helpers/StringHelpers.h"
#include "l10n/IL10n.h"
#include "helpers/getApplicationInfo.h"
#include "render/CSceneRenderer_default.h"
#include "font/IFontManager.h"
#include "helpers/replaceHeld.h"

namespace vostrel
{
    namespace data
    {
        namespace
        {
            const char* const SettingsFileName = "setup.xml";
        }

        CDataHub::CDataHub(irr::IEventReceiver* receiver, irr::video::E_DRIVER_TYPE type)
            : device(nullptr), videoDriver(nullptr), sceneManager(nullptr), guiEnvironment(nullptr),
              fileSystem(nullptr), eventReceiver(receiver), settings(nullptr), runtimeAttributes(nullptr),
              sceneRenderer(nullptr), audioInterface(nullptr), localizer(nullptr), fontManager(nullptr),
              driverType(type), deviceFailed(false)
        {}

        CDataHub::~CDataHub()
        {
            if (sceneManager != nullptr)
            {
                sceneManager->clear();
                sceneManager->drawAll();
            }
            if (guiEnvironment != nullptr)
            {
                guiEnvironment->clear();
                guiEnvironment->drawAll();
            }
            saveSettings();

            for (auto& entry : objects)
                entry.second->drop();
            objects.clear();

            if (fontManager != nullptr)
                fontManager->drop();
            fontManager = nullptr;
            if (settings != nullptr)
                settings->drop();
            settings = nullptr;
            if (runtimeAttributes != nullptr)
                runtimeAttributes->drop();
            runtimeAttributes = nullptr;
            if (audioInterface != nullptr)
                audioInterface->drop();
            audioInterface = nullptr;
            if (localizer != nullptr)
                localizer->drop();
            localizer = nullptr;
            if (sceneRenderer != nullptr)
                sceneRenderer->drop();
            sceneRenderer = nullptr;

            if (device != nullptr)
            {
                // Render targets are textures in this engine version.
                if (videoDriver != nullptr)
                    videoDriver->removeAllTextures();
                device->clearSystemMessages();
                device->closeDevice();
                device->run();
                // Nothing may log through the device's logger once it is gone.
                if (vostrel::getLogger() == device->getLogger())
                    setLogger(nullptr);
                device->drop();
                watchXWindow(0);
            }
            device = nullptr;
            videoDriver = nullptr;
            sceneManager = nullptr;
            guiEnvironment = nullptr;
            fileSystem = nullptr;
            videoModes.clear();
        }

        std::string CDataHub::getSettingsPath() { return getUserFilePath(SettingsFileName); }

        irr::io::IAttributes* CDataHub::loadSettings(irr::io::IFileSystem* files)
        {
            if (files == nullptr)
                return nullptr;
            irr::io::IAttributes* attributes = files->createEmptyAttributes();
            if (attributes == nullptr)
                return nullptr;
            const std::string path = getSettingsPath();
            if (path.empty())
            {
                logMessage(L"CDataHub: No per-user folder, \"setup.xml\" is neither read nor written",
                           irr::ELL_WARNING);
                return attributes;
            }
            if (!files->existFile(path.c_str()))
                return attributes;
            if (!readSettingsFile(files, path, toWideString(getApplicationInfo().name), attributes))
            {
                // An unreadable file counts as absent; it is kept aside for the user and a sound
                // file is written at the end.
                attributes->clear();
                const std::string aside = path + ".bad";
                std::wstring text = L"CDataHub: \"" + toWideString(path) + L"\" is damaged and is not used";
                if (std::rename(path.c_str(), aside.c_str()) == 0)
                    text += L"; it is kept as \"" + toWideString(aside) + L"\"";
                logMessage(text.c_str(), irr::ELL_WARNING);
            }
            return attributes;
        }

        bool CDataHub::readSettingsFile(irr::io::IFileSystem* files, const std::string& path,
                                        const std::wstring& rootName, irr::io::IAttributes* attributes)
        {
            irr::io::IReadFile* file = files->createAndOpenFile(path.c_str());
            if (file == nullptr)
                return false;
            // First the whole file is checked: a file cut short or without its closing root tag
            // (a write that never finished) is not read at all.
            bool damaged = false;
            bool rootOpened = false;
            bool rootClosed = false;
            irr::io::IXMLReader* reader = serializer::createSafeXMLReader(files, file, &damaged);
            if (reader != nullptr)
            {
                int depth = 0;
                while (!rootClosed && reader->read())
                {
                    if (reader->getNodeType() == irr::io::EXN_ELEMENT)
                    {
                        if (depth == 0 && rootName == reader->getNodeName())
                            rootOpened = true;
                        if (!reader->isEmptyElement())
                            ++depth;
                        else if (depth == 0 && rootOpened)
                            rootClosed = true;
                    }
                    else if (reader->getNodeType() == irr::io::EXN_ELEMENT_END)
                    {
                        --depth;
                        if (depth == 0 && rootOpened)
                            rootClosed = true;
                    }
                }
                reader->drop();
            }
            bool sound = reader != nullptr && !damaged && rootClosed;
            if (sound)
            {
                reader = serializer::createSafeXMLReader(files, file);
                sound = reader != nullptr && attributes->read(reader, false, rootName.c_str());
                if (reader != nullptr)
                    reader->drop();
            }
            file->drop();
            return sound;
        }

        void CDataHub::saveSettings()
        {
            if (settings == nullptr || fileSystem == nullptr)
                return;
            if (videoDriver != nullptr)
                settings->setAttribute("resolution", videoDriver->getScreenSize());
            const std::string path = getSettingsPath();
            if (path.empty())
            {
                logMessage(L"CDataHub: No per-user folder, \"setup.xml\" is not written", irr::ELL_WARNING);
                return;
            }
            CMemoryWriteFile* file = new CMemoryWriteFile(path.c_str());
            irr::io::IXMLWriter* writer = fileSystem->createXMLWriter(file);
            if (writer == nullptr)
            {
                file->drop();
                const std::wstring text = L"CDataHub: Could not write \"" + toWideString(path) + L"\"";
                logMessage(text.c_str(), irr::ELL_ERROR);
                return;
            }
            settings->write(writer, true, toWideString(getApplicationInfo().name).c_str());
            writer->drop();
            // The old file stays until the new one is completely on the disk.
            writeFileAtomically(path, file->getBytes());
            file->drop();
        }

        void CDataHub::installLogger()
        {
            if (device != nullptr)
                setLogger(device->getLogger());
        }

        irr::core::dimension2du CDataHub::chooseWindowSize(const std::vector<irr::core::dimension2du>& modes,
                                                           const irr::core::dimension2du& desktop,
                                                           const irr::core::dimension2du& defaultSize,
                                                           bool hasStoredSize,
                                                           const irr::core::dimension2du& storedSize, bool fullscreen)
        {
            // A zero width or height (an unreadable value) would give no window at all.
            irr::core::dimension2du size = defaultSize;
            if (hasStoredSize && storedSize.Width > 0 && storedSize.Height > 0)
                size = storedSize;
            if (size.Width > desktop.Width || size.Height > desktop.Height)
            {
                if (modes.empty())
                    size = desktop;
                else if (modes.size() >= 2 && !fullscreen)
                    size = modes[modes.size() - 2];
                else
                    size = modes.back();
            }
            if (size.Width == 0 || size.Height == 0)
                size = irr::core::dimension2du(640, 480);
            return size;
        }

        bool CDataHub::createDevice()
        {
            if (device != nullptr)
                return true;
            // One attempt only: a later request must not open a window that the set-up steps
            // before it never saw.
            if (deviceFailed)
                return false;

            // The engine installs no X error handler: without ours any X error (the swap-interval
            // request under Xvfb, for one) would end the process.
            installXErrorHandler();
            irr::SIrrlichtCreationParameters probeParameters;
            probeParameters.DriverType = irr::video::EDT_NULL;
            probeParameters.WindowSize = irr::core::dimension2du(640, 480);
            probeParameters.Bits = 32;
            probeParameters.Fullscreen = false;
            probeParameters.Stencilbuffer = true;
            probeParameters.Vsync = false;
            probeParameters.EventReceiver = nullptr;
            irr::IrrlichtDevice* probe = irr::createDeviceEx(probeParameters);

            irr::core::dimension2du defaultSize(640, 480);
            irr::core::dimension2du desktop(800, 600);
            bool fullscreen = false;
            bool hasStoredSize = false;
            irr::core::dimension2du storedSize(0, 0);
            videoModes.clear();

            if (probe != nullptr)
            {
                irr::video::IVideoModeList* modeList = probe->getVideoModeList();
                // Without a mode extension (Xvfb) the list is empty and its desktop 0x0: the
                // start values stay.
                if (modeList != nullptr &&
                    (modeList->getVideoModeCount() > 0 || modeList->getDesktopResolution().Width > 0))
                {
                    const irr::core::dimension2du reported = modeList->getDesktopResolution();
                    if (reported.Width > 0 && reported.Height > 0)
                        desktop = reported;
                    for (irr::s32 i = 0; i < modeList->getVideoModeCount(); ++i)
                    {
                        const irr::core::dimension2du mode = modeList->getVideoModeResolution(i);
                        bool known = false;
                        for (const auto& m : videoModes)
                            known = known || m == mode;
                        if (!known)
                            videoModes.push_back(mode);
                    }
                    defaultSize = videoModes.size() >= 2 ? videoModes[videoModes.size() - 2] : desktop;
                }

                irr::io::IAttributes* stored = loadSettings(probe->getFileSystem());
                if (stored != nullptr)
                {
                    if (hasSetting(stored, "resolution", irr::io::EAT_DIMENSION2D))
                    {
                        storedSize = stored->getAttributeAsDimension2d("resolution");
                        hasStoredSize = true;
                        if (storedSize.Width == 0 || storedSize.Height == 0)
                            logMessage(L"CDataHub: The stored resolution is unreadable or zero, using the default size",
                                       irr::ELL_WARNING);
                    }
                    if (hasSetting(stored, "fullscreen", irr::io::EAT_BOOL))
                        fullscreen = stored->getAttributeAsBool("fullscreen");
                    stored->drop();
                }
                probe->run();
                probe->drop();
            }

            const irr::core::dimension2du size =
                chooseWindowSize(videoModes, desktop, defaultSize, hasStoredSize, storedSize, fullscreen);

            irr::SIrrlichtCreationParameters parameters;
            parameters.DriverType = driverType;
            parameters.WindowSize = size;
            parameters.Bits = 32;
            parameters.Fullscreen = fullscreen;
            parameters.Stencilbuffer = false;
            parameters.Vsync = true;
            parameters.EventReceiver = eventReceiver;
            device = irr::createDeviceEx(parameters);
            if (device == nullptr)
            {
                deviceFailed = true;
                logPendingXErrors();
                return false;
            }

            videoDriver = device->getVideoDriver();
            sceneManager = device->getSceneManager();
            guiEnvironment = device->getGUIEnvironment();
            fileSystem = device->getFileSystem();
            if (videoDriver != nullptr && driverType == irr::video::EDT_OPENGL)
            {
                watchXWindow(videoDriver->getExposedVideoData().OpenGLLinux.X11Window);
                keepOpenGlDriversLoaded();
            }
            installLogger();
            logPendingXErrors();

            if (settings != nullptr)
                settings->drop();
            settings = loadSettings(fileSystem);
            if (settings == nullptr)
                settings = fileSystem->createEmptyAttributes(
                    guiEnvironment != nullptr ? guiEnvironment->getVideoDriver() : nullptr);
            if (settings != nullptr)
            {
                if (dropWrongTypedSettings(
                        settings, fileSystem,
                        {{"resolution", irr::io::EAT_DIMENSION2D}, {"fullscreen", irr::io::EAT_BOOL}}))
                    logMessage(L"CDataHub: a window setting in \"setup.xml\" has the wrong type and is replaced",
                               irr::ELL_WARNING);
                settings->setAttribute("resolution", size);
                settings->setAttribute("fullscreen", fullscreen);
            }

            if (runtimeAttributes != nullptr)
                runtimeAttributes->drop();
            runtimeAttributes = fileSystem->createEmptyAttributes(videoDriver);

            const std::string caption = getApplicationInfo().name + " (Version " + getApplicationInfo().version + ")";
            device->setWindowCaption(toWideString(caption).c_str());
            return true;
        }

        void CDataHub::log(const std::wstring& text, irr::ELOG_LEVEL level)
        {
            if (device != nullptr && device->getLogger() != nullptr)
                device->getLogger()->log(text.c_str(), level);
        }

        irr::io::IAttributes* CDataHub::getSettings() { return settings; }
        irr::io::IAttributes* CDataHub::getRuntimeAttributes() { return runtimeAttributes; }

        font::IFontManager* CDataHub::getFontManager() { return fontManager; }

        void CDataHub::setFontManager(font::IFontManager* manager) { replaceHeld(fontManager, manager); }

        irr::IrrlichtDevice* CDataHub::getDevice()
        {
            if (device == nullptr)
                createDevice();
            return device;
        }

        irr::video::IVideoDriver* CDataHub::getVideoDriver()
        {
            if (device == nullptr)
                createDevice();
            return videoDriver;
        }

        irr::scene::ISceneManager* CDataHub::getSceneManager()
        {
            if (device == nullptr)
                createDevice();
            return sceneManager;
        }

        irr::gui::IGUIEnvironment* CDataHub::getGUIEnvironment()
        {
            if (device == nullptr)
                createDevice();
            return guiEnvironment;
        }

        irr::io::IFileSystem* CDataHub::getFileSystem()
        {
            if (device == nullptr)
                createDevice();
            return fileSystem;
        }

        audio::IAudioInterface* CDataHub::getAudioInterface()
        {
            if (audioInterface == nullptr)
                audioInterface = new audio::CAudioInterface_None(sceneManager);
            return audioInterface;
        }

        void CDataHub::setAudioInterface(audio::IAudioInterface* audio) { replaceHeld(audioInterface, audio); }

        l10n::IL10n* CDataHub::getLocalizer() { return localizer; }
        void CDataHub::setLocalizer(l10n::IL10n* newLocalizer) { replaceHeld(localizer, newLocalizer); }

        render::ISceneRenderer* CDataHub::getSceneRenderer()
        {
            if (sceneRenderer == nullptr)
                sceneRenderer = new render::CSceneRenderer_default(sceneManager, true);
            return sceneRenderer;
        }

        void CDataHub::setSceneRenderer(render::ISceneRenderer* renderer) { replaceHeld(sceneRenderer, renderer); }

        void CDataHub::setObject(const std::string& name, irr::IReferenceCounted* object)
        {
            if (object != nullptr)
                object->grab();
            auto it = objects.find(name);
            if (it != objects.end())
            {
                irr::IReferenceCounted* old = it->second;
                objects.erase(it);
                old->drop();
            }
            if (object != nullptr)
                objects[name] = object;
        }

        irr::IReferenceCounted* CDataHub::getObject(const std::string& name)
        {
            auto it = objects.find(name);
            return it == objects.end() ? nullptr : it->second;
        }

        void CDataHub::activateJoysticks()
        {
            if (device == nullptr)
                return;
            irr::core::array<irr::SJoystickInfo> joysticks;
            device->activateJoysticks(joysticks);
        }

        irr::ILogger* CDataHub::getLogger() { return device != nullptr ? device->getLogger() : nullptr; }
    }
}
