#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <EDriverTypes.h>
#include <dimension2d.h>
#include "data/IDataHub.h"
#include "helpers/CHeld.h"
#include "helpers/openStoredFile.h"

namespace irr
{
    class IEventReceiver;
    class IrrlichtDevice;
}

namespace vostrel
{
    namespace data
    {
        // The service hub. It opens the engine device on the first request for an engine object
        // and writes "setup.xml" (in the per-user folder) when it is destroyed.
        class CDataHub : public IDataHub
        {
        public:
            // receiver: the device's event receiver (the main object). driverType: the driver of
            // the window (tests use the null driver).
            explicit CDataHub(irr::IEventReceiver* receiver,
                              irr::video::E_DRIVER_TYPE driverType = irr::video::EDT_OPENGL);
            ~CDataHub() override;

            // Opens the device: probe, modes, stored size, then the window, with up to
            // StartAttempts starts (an X server may reset between the probe and the window, and
            // refuses connections while it does); a line is logged for each. After a failure
            // every later call returns false. Nothing stored is touched before the window is open.
            bool createDevice() override;
            bool storeSettings(std::wstring* failure = nullptr) override;
            void log(const std::wstring& text, irr::ELOG_LEVEL level) override;
            irr::io::IAttributes* getSettings() override;
            irr::io::IAttributes* getRuntimeAttributes() override;
            font::IFontManager* getFontManager() override;
            void setFontManager(font::IFontManager* fontManager) override;
            irr::IrrlichtDevice* getDevice() override;
            irr::video::IVideoDriver* getVideoDriver() override;
            irr::scene::ISceneManager* getSceneManager() override;
            irr::gui::IGUIEnvironment* getGUIEnvironment() override;
            irr::io::IFileSystem* getFileSystem() override;
            audio::IAudioInterface* getAudioInterface() override;
            void setAudioInterface(audio::IAudioInterface* audio) override;
            l10n::IL10n* getLocalizer() override;
            void setLocalizer(l10n::IL10n* localizer) override;
            render::ISceneRenderer* getSceneRenderer() override;
            void setSceneRenderer(render::ISceneRenderer* renderer) override;
            void setObject(const std::string& name, irr::IReferenceCounted* object) override;
            irr::IReferenceCounted* getObject(const std::string& name) override;
            void activateJoysticks() override;
            irr::ILogger* getLogger() override;
            CXEventFilter* getXEventFilter() override;

            // The distinct screen sizes of the mode probe, in the engine's order.
            const std::vector<irr::core::dimension2du>& getVideoModes() const { return videoModes; }

            // The window size for the start: the stored size (when given; a zero width or height
            // counts as not given) or else the default size, clamped to the desktop with the modes.
            static irr::core::dimension2du chooseWindowSize(const std::vector<irr::core::dimension2du>& modes,
                                                            const irr::core::dimension2du& desktop,
                                                            const irr::core::dimension2du& defaultSize,
                                                            bool hasStoredSize,
                                                            const irr::core::dimension2du& storedSize, bool fullscreen);

            // "setup.xml" in the per-user folder; empty when there is no per-user folder.
            static std::string getSettingsPath();

            // The size of a first start on a screen of that size when the engine lists no modes:
            // three quarters of it, 4:3; 640x480 for an unknown (0x0) screen.
            static irr::core::dimension2du firstStartSize(const irr::core::dimension2du& screen);

            // Damaged or unreadable settings files kept aside: "setup.xml.bad", then
            // "setup.xml.bad.2" and on up to this count; later ones are not kept.
            static constexpr int MaxKeptSettingsFiles = 5;
            // What a settings file may hold, so that what is written back stays far below the
            // reader's limit (the file is written as UTF-32, four bytes a character): entries,
            // and characters of a key or a value. Longer values are cut, entries beyond the count
            // dropped, each logged with its key.
            static constexpr irr::u32 MaxSettingsEntries = 256;
            static constexpr irr::u32 MaxSettingsTextLength = 4096;

            static constexpr int StartAttempts = 4;
            static const irr::u32 FirstRetryDelayMs = 50;

        private:
            irr::io::IAttributes* loadSettings(irr::io::IFileSystem* fileSystem);
            // Reads the settings file into the attributes; false when it is missing, not a
            // regular file, unreadable, larger than the reader's limit or damaged (cut short,
            // damaged markup, no closed root element of that name). opened (when given) tells
            // what openStoredFile found; a file it read that fails here is damaged. strayBytes
            // (when given) gets the bytes of a UTF-8 file that are no part of a character: it is
            // read, each such byte as U+FFFD, but was damaged.
            static bool readSettingsFile(irr::io::IFileSystem* fileSystem, const std::string& path,
                                         const std::wstring& rootName, irr::io::IAttributes* attributes,
                                         SStoredFileResult* opened = nullptr, std::size_t* strayBytes = nullptr);
            // Writes the settings unless they are the bytes of the last attempt (then its result).
            bool saveSettings(std::wstring* failure = nullptr);
            // Moves the settings file that cannot be used aside under a name no other kept file
            // has; the name, or empty when none is free or the move failed.
            static std::string keepSettingsFileAside(const std::string& path);
            // Copies the settings file, as it is, under a name no other kept file has (the names
            // of keepSettingsFileAside); the name, or empty when none is free or the copy failed.
            static std::string keepSettingsFileCopy(const std::string& path);
            // Holds the entries read from a settings file to MaxSettingsEntries and
            // MaxSettingsTextLength.
            static void holdSettings(irr::io::IAttributes* attributes, irr::io::IFileSystem* fileSystem);
            void installLogger();

            // The window's title: the application's name and version.
            static std::string windowCaption();
            // The steps of createDevice. The probe: a null-driver device (the caller drops it).
            static irr::IrrlichtDevice* createProbe();
            // The modes: the probe's distinct mode sizes into videoModes, the desktop and the
            // default size (from the X screen's size when the probe lists none).
            void readVideoModes(irr::IrrlichtDevice* probe, const irr::core::dimension2du& screen,
                                irr::core::dimension2du& desktop, irr::core::dimension2du& defaultSize);
            // The stored size: "resolution" and "fullscreen" of "setup.xml", read only.
            static void readStoredWindow(irr::io::IFileSystem* fileSystem, bool& hasStoredSize,
                                         irr::core::dimension2du& storedSize, bool& fullscreen);
            // The creation: the real device (null when it cannot be opened), and then taking it
            // over (engine pointers, logger, vsync, settings, caption).
            irr::IrrlichtDevice* openWindow(const irr::core::dimension2du& size, bool fullscreen);
            void adoptDevice(const irr::core::dimension2du& size, bool fullscreen);

            // The destructor lets the services go in a fixed order, the device last.
            CHeld<irr::IrrlichtDevice> device;
            // On the device's display, installed with the window; it goes before the device.
            std::unique_ptr<CXEventFilter> xEventFilter;
            // The device's parts, borrowed from it.
            irr::video::IVideoDriver* videoDriver;
            irr::scene::ISceneManager* sceneManager;
            irr::gui::IGUIEnvironment* guiEnvironment;
            irr::io::IFileSystem* fileSystem;
            irr::IEventReceiver* eventReceiver;
            CHeld<irr::io::IAttributes> settings;
            // The settings file's bytes as this hub last tried to write them, and how that went.
            std::vector<char> writtenSettings;
            bool settingsWritten = false;
            bool settingsWriteSucceeded = false;
            CHeld<irr::io::IAttributes> runtimeAttributes;
            CHeld<render::ISceneRenderer> sceneRenderer;
            CHeld<audio::IAudioInterface> audioInterface;
            CHeld<l10n::IL10n> localizer;
            std::vector<irr::core::dimension2du> videoModes;
            CHeld<font::IFontManager> fontManager;
            std::map<std::string, CHeld<irr::IReferenceCounted>> objects;
            irr::video::E_DRIVER_TYPE driverType;
            bool deviceFailed;
        };
    }
}
