#pragma once
#include <string>
#include <IReferenceCounted.h>
#include <ILogger.h>

namespace irr
{
    class IrrlichtDevice;
    namespace video
    {
        class IVideoDriver;
    }
    namespace scene
    {
        class ISceneManager;
    }
    namespace gui
    {
        class IGUIEnvironment;
    }
    namespace io
    {
        class IFileSystem;
        class IAttributes;
    }
}

namespace vostrel
{
    class CXEventFilter;

    namespace font
    {
        class IFontManager;
    }
    namespace audio
    {
        class IAudioInterface;
    }
    namespace l10n
    {
        class IL10n;
    }
    namespace render
    {
        class ISceneRenderer;
    }

    namespace data
    {
        // The service hub: the engine device and its objects, the settings ("setup.xml"),
        // the shared services and a map of named shared objects. Getters never grab for the
        // caller; setters grab the new object before they drop the old one.
        //
        // Usage: a command asks the hub for what it works with, and keeps only borrowed pointers
        // (the hub outlives every command).
        //
        //     irr::gui::IGUIEnvironment* gui = hub->getGUIEnvironment();   // borrowed, may be null
        //     audio::IAudioInterface* audio = hub->getAudioInterface();    // never null
        //     // The created sound is the caller's: the holder takes it over and lets it go.
        //     const CHeld<audio::ISound2d> click =
        //         adopt(audio->createSound2d(0, "data/sounds/click.ogg", 1.0f, 0.0f, false, false));
        //
        //     const CHeld<l10n::IL10n> localizer = adopt<l10n::IL10n>(new l10n::CL10n(gui, L"English"));
        //     hub->setLocalizer(localizer.get());   // the hub grabs it; the holder lets the creator's go
        class IDataHub : public irr::IReferenceCounted
        {
        public:
            virtual ~IDataHub() = default;

            // Creates the engine device (probe, settings, window). True when a device exists afterwards.
            virtual bool createDevice() = 0;
            virtual void log(const std::wstring& text, irr::ELOG_LEVEL level) = 0;
            // The settings saved to "setup.xml"; null before the device exists. Never creates the device.
            virtual irr::io::IAttributes* getSettings() = 0;
            // A second attribute set that is never saved; null before the device exists.
            virtual irr::io::IAttributes* getRuntimeAttributes() = 0;
            // Writes "setup.xml" now (the hub writes it again at its end only when the settings
            // changed since). False when it could not be written; failure then gets the logged
            // reason. A hub without a settings file has nothing to write.
            virtual bool storeSettings(std::wstring* failure = nullptr)
            {
                (void)failure;
                return true;
            }
            virtual font::IFontManager* getFontManager() = 0;
            virtual void setFontManager(font::IFontManager* fontManager) = 0;

            // Lazy engine getters: create the device on first use; null when that failed.
            virtual irr::IrrlichtDevice* getDevice() = 0;
            virtual irr::video::IVideoDriver* getVideoDriver() = 0;
            virtual irr::scene::ISceneManager* getSceneManager() = 0;
            virtual irr::gui::IGUIEnvironment* getGUIEnvironment() = 0;
            virtual irr::io::IFileSystem* getFileSystem() = 0;

            // A silent audio interface is created when none was set.
            virtual audio::IAudioInterface* getAudioInterface() = 0;
            virtual void setAudioInterface(audio::IAudioInterface* audio) = 0;
            virtual l10n::IL10n* getLocalizer() = 0;
            virtual void setLocalizer(l10n::IL10n* localizer) = 0;
            // The default renderer is created when none was set.
            virtual render::ISceneRenderer* getSceneRenderer() = 0;
            virtual void setSceneRenderer(render::ISceneRenderer* renderer) = 0;

            // Keeps the object under the name (grabbed; an object already there is dropped).
            virtual void setObject(const std::string& name, irr::IReferenceCounted* object) = 0;
            // Borrowed; null for an unknown name.
            virtual irr::IReferenceCounted* getObject(const std::string& name) = 0;
            virtual void activateJoysticks() = 0;
            // The device's logger; null without a device. Never creates the device.
            virtual irr::ILogger* getLogger() = 0;
            // The filter of the window's X events (close requests, the characters of keys the
            // engine cannot name); borrowed, null without an X window. Never creates the device.
            virtual CXEventFilter* getXEventFilter() { return nullptr; }
        };
    }
}
