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
#include "main/AppStrings.h"
#include "render/CSceneRenderer_default.h"
#include "font/IFontManager.h"

namespace vostrel
{
    namespace data
    {
        namespace
        {
            const char* const SettingsFileName = "setup.xml";
        }

        CDataHub::CDataHub(irr::IEventReceiver* receiver, irr::video::E_DRIVER_TYPE type)
            : videoDriver(nullptr), sceneManager(nullptr), guiEnvironment(nullptr), fileSystem(nullptr),
              eventReceiver(receiver), driverType(type), deviceFailed(false)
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

            objects.clear();

            fontManager.reset();
            settings.reset();
            runtimeAttributes.reset();
            audioInterface.reset();
            localizer.reset();
            sceneRenderer.reset();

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
                device.reset();
                watchXWindow(0);
            }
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
            if (!readSettingsFile(files, path, toWideString(getAppName()), attributes))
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
            CHeld<irr::io::IReadFile> file = adopt(files->createAndOpenFile(path.c_str()));
            if (file == nullptr)
                return false;
            // First the whole file is checked: a file cut short or without its closing root tag
            // (a write that never finished) is not read at all.
            bool damaged = false;
            bool rootOpened = false;
            bool rootClosed = false;
            bool checked = false;
            {
                CHeld<irr::io::IXMLReader> reader = adopt(serializer::createSafeXMLReader(files, file.get(), &damaged));
                checked = reader != nullptr;
                int depth = 0;
                while (checked && !rootClosed && reader->read())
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
            }
            bool sound = checked && !damaged && rootClosed;
            if (sound)
            {
                CHeld<irr::io::IXMLReader> reader = adopt(serializer::createSafeXMLReader(files, file.get()));
                sound = reader != nullptr && attributes->read(reader.get(), false, rootName.c_str());
            }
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
            CHeld<CMemoryWriteFile> file = adopt(new CMemoryWriteFile(path.c_str()));
            CHeld<irr::io::IXMLWriter> writer = adopt(fileSystem->createXMLWriter(file.get()));
            if (writer == nullptr)
            {
                file.reset();
                const std::wstring text = L"CDataHub: Could not write \"" + toWideString(path) + L"\"";
                logMessage(text.c_str(), irr::ELL_ERROR);
                return;
            }
            settings->write(writer.get(), true, toWideString(getAppName()).c_str());
            writer.reset();
            // The old file stays until the new one is completely on the disk.
            writeFileAtomically(path, file->getBytes());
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
            CHeld<irr::IrrlichtDevice> probe = adopt(irr::createDeviceEx(probeParameters));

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

                CHeld<irr::io::IAttributes> stored = adopt(loadSettings(probe->getFileSystem()));
                if (stored != nullptr)
                {
                    if (hasSetting(stored.get(), "resolution", irr::io::EAT_DIMENSION2D))
                    {
                        storedSize = stored->getAttributeAsDimension2d("resolution");
                        hasStoredSize = true;
                        if (storedSize.Width == 0 || storedSize.Height == 0)
                            logMessage(L"CDataHub: The stored resolution is unreadable or zero, using the default size",
                                       irr::ELL_WARNING);
                    }
                    if (hasSetting(stored.get(), "fullscreen", irr::io::EAT_BOOL))
                        fullscreen = stored->getAttributeAsBool("fullscreen");
                    stored.reset();
                }
                probe->run();
                probe.reset();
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
            device = adopt(irr::createDeviceEx(parameters));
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

            settings = adopt(loadSettings(fileSystem));
            if (settings == nullptr)
                settings = adopt(fileSystem->createEmptyAttributes(
                    guiEnvironment != nullptr ? guiEnvironment->getVideoDriver() : nullptr));
            if (settings != nullptr)
            {
                if (dropWrongTypedSettings(
                        settings.get(), fileSystem,
                        {{"resolution", irr::io::EAT_DIMENSION2D}, {"fullscreen", irr::io::EAT_BOOL}}))
                    logMessage(L"CDataHub: a window setting in \"setup.xml\" has the wrong type and is replaced",
                               irr::ELL_WARNING);
                settings->setAttribute("resolution", size);
                settings->setAttribute("fullscreen", fullscreen);
            }

            runtimeAttributes = adopt(fileSystem->createEmptyAttributes(videoDriver));

            const std::string caption = getAppName() + " (Version " + getAppVersion() + ")";
            device->setWindowCaption(toWideString(caption).c_str());
            return true;
        }

        void CDataHub::log(const std::wstring& text, irr::ELOG_LEVEL level)
        {
            if (device != nullptr && device->getLogger() != nullptr)
                device->getLogger()->log(text.c_str(), level);
        }

        irr::io::IAttributes* CDataHub::getSettings() { return settings.get(); }
        irr::io::IAttributes* CDataHub::getRuntimeAttributes() { return runtimeAttributes.get(); }

        font::IFontManager* CDataHub::getFontManager() { return fontManager.get(); }

        void CDataHub::setFontManager(font::IFontManager* manager) { fontManager.hold(manager); }

        irr::IrrlichtDevice* CDataHub::getDevice()
        {
            if (device == nullptr)
                createDevice();
            return device.get();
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
                audioInterface = adopt<audio::IAudioInterface>(new audio::CAudioInterface_None(sceneManager));
            return audioInterface.get();
        }

        void CDataHub::setAudioInterface(audio::IAudioInterface* audio) { audioInterface.hold(audio); }

        l10n::IL10n* CDataHub::getLocalizer() { return localizer.get(); }
        void CDataHub::setLocalizer(l10n::IL10n* newLocalizer) { localizer.hold(newLocalizer); }

        render::ISceneRenderer* CDataHub::getSceneRenderer()
        {
            if (sceneRenderer == nullptr)
                sceneRenderer = adopt<render::ISceneRenderer>(new render::CSceneRenderer_default(sceneManager, true));
            return sceneRenderer.get();
        }

        void CDataHub::setSceneRenderer(render::ISceneRenderer* renderer) { sceneRenderer.hold(renderer); }

        void CDataHub::setObject(const std::string& name, irr::IReferenceCounted* object)
        {
            CHeld<irr::IReferenceCounted> held = share(object);
            auto it = objects.find(name);
            if (it != objects.end())
            {
                // Out of the map before it goes.
                CHeld<irr::IReferenceCounted> old = std::move(it->second);
                objects.erase(it);
            }
            if (held != nullptr)
                objects[name] = std::move(held);
        }

        irr::IReferenceCounted* CDataHub::getObject(const std::string& name)
        {
            auto it = objects.find(name);
            return it == objects.end() ? nullptr : it->second.get();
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
