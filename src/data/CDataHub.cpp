/*
 * Creates and owns the engine device and window, the settings file and the services shared by the
 * program. The getters start the device lazily through createDevice. createDevice retries with
 * growing pauses; on each try a throwaway null-driver probe reads the video modes and the stored
 * window size, a size is chosen, and the real window is opened. adoptDevice then caches the
 * device's subsystems, sets up the X event filter and vsync for OpenGL, and loads setup.xml.
 * loadSettings, readSettingsFile and holdSettings check, read and cap that file, and set a damaged
 * one aside. The destructor saves the settings and then lets everything go before the device
 * closes.
 */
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
#include <cstdlib>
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
#include "helpers/CXDisplayConnection.h"
#include "helpers/CXEventFilter.h"
#include "helpers/enableVsync.h"
#include "helpers/nameNextMappedWindow.h"
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <thread>
#include <utility>

namespace vostrel
{
    namespace data
    {
        namespace
        {
            // Joined to the per-user folder by getSettingsPath; an empty result from that join is
            // treated everywhere as having no folder, so nothing is read or written.
            const char* const SettingsFileName = "setup.xml";

            // The end of the line about a damaged settings file: where it (the subject) is kept,
            // or that it is not and why (failure: what could not be done to it).
            std::wstring keptSettingsText(const wchar_t* subject, const std::string& kept, const wchar_t* failure)
            {
                // An empty name means keeping failed; the text cannot tell which of the two causes
                // it was, so it names both.
                if (!kept.empty())
                    return std::wstring(L"; ") + subject + L" is kept as \"" + toWideString(kept) + L"\"";
                return std::wstring(L"; ") + subject + L" is not kept (" +
                       std::to_wstring(CDataHub::MaxKeptSettingsFiles) + L" copies are kept already, or it cannot be " +
                       failure + L")";
            }

            // The log's level: the debug lines (the frame pacing's, for one) are logged only
            // when DROZZLE_LOG_LEVEL is "debug", for a developer or a test that reads them.
            irr::ELOG_LEVEL requestedLogLevel()
            {
                // Any other value, or no variable at all, gives the information level; the
                // comparison is exact, so "DEBUG" does not count.
                const char* level = std::getenv("DROZZLE_LOG_LEVEL");
                return level != nullptr && std::strcmp(level, "debug") == 0 ? irr::ELL_DEBUG : irr::ELL_INFORMATION;
            }
        }

        // Only records the receiver and the driver type; the window is opened later, by the first
        // getter that needs the device.
        CDataHub::CDataHub(irr::IEventReceiver* receiver, irr::video::E_DRIVER_TYPE type)
            : videoDriver(nullptr), sceneManager(nullptr), guiEnvironment(nullptr), fileSystem(nullptr),
              eventReceiver(receiver), driverType(type), deviceFailed(false)
        {}

        CDataHub::~CDataHub()
        {
            // Each is cleared and then drawn once while the driver still exists, so whatever the
            // clear leaves for the next draw is finished before teardown.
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
            // Saved before the device goes, because saveSettings reads the screen size from the
            // driver and writes through the device's file system.
            saveSettings();

            // Everything the hub holds is let go here, named objects first, while the device is
            // still alive; the device itself is closed last.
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
                // Pending messages are cleared, the device is told to close, and one run lets it
                // handle the close before the X event filter, built with the device pointer, is
                // destroyed.
                device->clearSystemMessages();
                device->closeDevice();
                device->run();
                xEventFilter.reset();
                // Nothing may log through the device's logger once it is gone.
                if (vostrel::getLogger() == device->getLogger())
                    setLogger(nullptr);
                device.reset();
                // Ends the watch that adoptDevice started on the window, which no longer exists.
                watchXWindow(0);
            }
            // The cached raw pointers into the device are nulled so that no member points into the
            // freed engine.
            videoDriver = nullptr;
            sceneManager = nullptr;
            guiEnvironment = nullptr;
            fileSystem = nullptr;
            videoModes.clear();
        }

        // Empty when there is no per-user folder; every caller then neither reads nor writes the
        // file.
        std::string CDataHub::getSettingsPath() { return getUserFilePath(SettingsFileName); }

        // Returns a fresh attribute set that the caller owns; it is null only when files is null
        // or the set cannot be created. The set is filled from setup.xml when the file reads back
        // whole, and is otherwise left empty so that the defaults apply.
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
            // opened tells why a read failed; strayBytes counts the bytes that were not valid
            // UTF-8.
            SStoredFileResult opened;
            std::size_t strayBytes = 0;
            if (readSettingsFile(files, path, toWideString(getApplicationInfo().name), attributes, &opened,
                                 &strayBytes))
            {
                // UTF-8 with stray bytes: what it says is used, each such byte as U+FFFD; the file
                // as it was is kept for the user, since the settings written at the end replace it.
                if (strayBytes > 0)
                {
                    std::wstring text = L"CDataHub: \"" + toWideString(path) + L"\" is damaged: " +
                                        std::to_wstring(strayBytes) + (strayBytes == 1 ? L" byte is" : L" bytes are") +
                                        L" no UTF-8 and read as U+FFFD";
                    text += keptSettingsText(L"the file", keepSettingsFileCopy(path), L"copied");
                    logMessage(text.c_str(), irr::ELL_WARNING);
                }
                holdSettings(attributes, files);
                return attributes;
            }
            // Whatever a failed read already put in is dropped, so the caller gets the defaults.
            attributes->clear();
            // A missing file is the normal first start: nothing is logged and nothing is set
            // aside.
            if (opened.status == ESFS_MISSING)
                return attributes;
            std::wstring text = L"CDataHub: \"" + toWideString(path) + L"\" ";
            if (opened.status == ESFS_NOT_REGULAR)
            {
                // Nothing is read from it, and nothing in it can be kept: the settings written at
                // the end take its place.
                text += L"is " + opened.reason + L", not a regular file, and is not read; the defaults are used";
                logMessage(text.c_str(), irr::ELL_WARNING);
                return attributes;
            }
            // A file that cannot be used counts as absent; it is kept aside for the user and a
            // sound file is written at the end.
            if (opened.status == ESFS_UNREADABLE)
                text += L"cannot be read (" + opened.reason + L") and is not used";
            else
                text += L"is damaged and is not used";
            text += keptSettingsText(L"it", keepSettingsFileAside(path), L"moved");
            logMessage(text.c_str(), irr::ELL_WARNING);
            return attributes;
        }

        // Renames the file to the first free name among path.bad, path.bad.2 and so on up to
        // MaxKeptSettingsFiles, and returns that name. It returns empty when every name is taken
        // or an error other than EEXIST occurs. For example, with setup.xml.bad already present,
        // the first rename fails with EEXIST and the file becomes setup.xml.bad.2.
        std::string CDataHub::keepSettingsFileAside(const std::string& path)
        {
            for (int n = 1; n <= MaxKeptSettingsFiles; ++n)
            {
                const std::string aside = n == 1 ? path + ".bad" : path + ".bad." + std::to_string(n);
                // Never over a copy kept before.
                if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
                    return aside;
                if (errno == EEXIST)
                    continue;
                // Only EINVAL or ENOSYS, meaning the flag or the call is not supported, lead to
                // the link fallback; any other error gives up at once.
                if (errno != EINVAL && errno != ENOSYS)
                    return std::string();
                // A file system without the flag: a link fails on an existing name as well.
                if (::link(path.c_str(), aside.c_str()) == 0)
                {
                    ::unlink(path.c_str());
                    return aside;
                }
                // EEXIST moves on to the next number, as it does for the rename.
                if (errno != EEXIST)
                    return std::string();
            }
            return std::string();
        }

        // Copies rather than moves, because the file was read and is in use, and the save at the
        // end replaces it. The whole content is read first, and a failed read returns empty before
        // any copy is created. It uses the same sequence of names as keepSettingsFileAside.
        std::string CDataHub::keepSettingsFileCopy(const std::string& path)
        {
            std::ifstream in(path, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            if (!in)
                return std::string();
            const std::string content = bytes.str();
            for (int n = 1; n <= MaxKeptSettingsFiles; ++n)
            {
                const std::string aside = n == 1 ? path + ".bad" : path + ".bad." + std::to_string(n);
                // Never over a copy kept before.
                const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                if (fd < 0 && errno == EEXIST)
                    continue;
                if (fd < 0)
                    return std::string();
                std::size_t written = 0;
                while (written < content.size())
                {
                    // write may store fewer bytes than asked; the loop resumes at the offset,
                    // retries on EINTR, and stops on an error or a zero-byte write.
                    const ssize_t put = ::write(fd, content.data() + written, content.size() - written);
                    if (put < 0 && errno == EINTR)
                        continue;
                    if (put <= 0)
                        break;
                    written += static_cast<std::size_t>(put);
                }
                const bool closed = ::close(fd) == 0;
                // A short write or a failed close removes the partial copy, so no truncated file
                // stays under a .bad name; the next number is not tried then.
                if (written == content.size() && closed)
                    return aside;
                ::unlink(aside.c_str());
                return std::string();
            }
            return std::string();
        }

        // Caps what was read to at most MaxSettingsEntries entries, with names and values of at
        // most MaxSettingsTextLength characters. A first pass only checks, and if nothing goes
        // beyond the limits the set is left as it is. Otherwise the entries that are kept are
        // copied, in order, into a new set that then replaces the contents.
        void CDataHub::holdSettings(irr::io::IAttributes* attributes, irr::io::IFileSystem* files)
        {
            if (attributes == nullptr || files == nullptr)
                return;
            const irr::u32 count = attributes->getAttributeCount();
            // Too many entries already means a rebuild; the check loop's !changed condition then
            // skips the per-entry checks.
            bool changed = count > MaxSettingsEntries;
            for (irr::u32 i = 0; i < count && i < MaxSettingsEntries && !changed; ++i)
                changed = std::strlen(attributes->getAttributeName(static_cast<irr::s32>(i))) > MaxSettingsTextLength ||
                          attributes->getAttributeAsStringW(static_cast<irr::s32>(i)).size() > MaxSettingsTextLength;
            if (!changed)
                return;
            // The entries kept, in their order; then they replace what was read.
            const CHeld<irr::io::IAttributes> kept = adopt(files->createEmptyAttributes());
            if (kept == nullptr)
                return;
            if (count > MaxSettingsEntries)
            {
                const std::wstring text = L"CDataHub: \"setup.xml\" holds " + std::to_wstring(count) +
                                          L" entries; the " + std::to_wstring(count - MaxSettingsEntries) +
                                          L" after the first " + std::to_wstring(MaxSettingsEntries) + L" are not used";
                logMessage(text.c_str(), irr::ELL_WARNING);
            }
            for (irr::u32 i = 0; i < count && i < MaxSettingsEntries; ++i)
            {
                const irr::s32 index = static_cast<irr::s32>(i);
                const char* name = attributes->getAttributeName(index);
                const std::size_t nameLength = std::strlen(name);
                // The key quoted in the warnings is cut to its first 64 bytes so a huge name does
                // not flood the log; the "..." in the text marks the cut.
                const std::wstring key = toWideString(std::string(name, std::min<std::size_t>(nameLength, 64)));
                if (nameLength > MaxSettingsTextLength)
                {
                    const std::wstring text = L"CDataHub: the key \"" + key + L"...\" of \"setup.xml\" is " +
                                              std::to_wstring(nameLength) + L" characters long; the entry is not used";
                    logMessage(text.c_str(), irr::ELL_WARNING);
                    continue;
                }
                const irr::core::stringw value = attributes->getAttributeAsStringW(index);
                if (value.size() <= MaxSettingsTextLength)
                {
                    copyAttribute(attributes, index, kept.get());
                    continue;
                }
                // Only a string value can be shortened; an overlong value of any other type drops
                // the whole entry.
                const bool text = attributes->getAttributeType(index) == irr::io::EAT_STRING;
                const std::wstring line = L"CDataHub: the value of \"" + key + L"\" in \"setup.xml\" is " +
                                          std::to_wstring(value.size()) + L" characters long; " +
                                          (text ? L"held to the first " + std::to_wstring(MaxSettingsTextLength)
                                                : std::wstring(L"the entry is not used"));
                logMessage(line.c_str(), irr::ELL_WARNING);
                if (text)
                    kept->addString(name, std::wstring(value.c_str(), MaxSettingsTextLength).c_str());
            }
            // The caller's attributes object is cleared and refilled rather than replaced, so the
            // reference the caller holds stays valid.
            attributes->clear();
            copyAttributes(kept.get(), attributes);
        }

        // Makes two passes over the same file. A checking reader walks it to confirm that it
        // decoded without damage and that the root element named rootName closed at depth zero.
        // Only then does a second reader fill attributes. opened and strayBytes are optional
        // outputs.
        bool CDataHub::readSettingsFile(irr::io::IFileSystem* files, const std::string& path,
                                        const std::wstring& rootName, irr::io::IAttributes* attributes,
                                        SStoredFileResult* opened, std::size_t* strayBytes)
        {
            if (strayBytes != nullptr)
                *strayBytes = 0;
            SStoredFileResult found;
            // Only a regular file is opened, without blocking: a FIFO in its place would hold the
            // start for ever.
            CHeld<irr::io::IReadFile> file =
                adopt(openStoredFile(files, path, static_cast<std::size_t>(serializer::SafeXMLReaderMaxSize), found));
            if (opened != nullptr)
                *opened = found;
            if (file == nullptr)
                return false;
            // First the whole file is checked: a file cut short or without its closing root tag
            // (a write that never finished) is not read at all.
            bool damaged = false;
            bool rootOpened = false;
            bool rootClosed = false;
            bool checked = false;
            {
                CHeld<irr::io::IXMLReader> reader =
                    adopt(serializer::createSafeXMLReader(files, file.get(), &damaged, strayBytes));
                checked = reader != nullptr;
                int depth = 0;
                // Stops at the root's closing tag, so anything after it is not examined.
                while (checked && !rootClosed && reader->read())
                {
                    if (reader->getNodeType() == irr::io::EXN_ELEMENT)
                    {
                        // Only a top-level element named after the application counts as the root.
                        // For example, <app><a/></app> opens at depth 1, the empty <a/> leaves the
                        // depth unchanged, and </app> returns to 0 and closes the root.
                        if (depth == 0 && rootName == reader->getNodeName())
                            rootOpened = true;
                        // An empty root such as <app/> opens and closes at once.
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
            // Stray non-UTF-8 bytes alone do not make the file unsound; they are only counted. A
            // truncated file never reaches its root's end.
            bool sound = checked && !damaged && rootClosed;
            if (sound)
            {
                CHeld<irr::io::IXMLReader> reader = adopt(serializer::createSafeXMLReader(files, file.get()));
                // A file that passes the check but fails to parse into attributes still makes this
                // return false.
                sound = reader != nullptr && attributes->read(reader.get(), false, rootName.c_str());
            }
            return sound;
        }

        // Public entry to the same save; failure, when given, receives the text of what went
        // wrong.
        bool CDataHub::storeSettings(std::wstring* failure) { return saveSettings(failure); }

        // Builds the XML in memory and compares it with the bytes of the last attempt. A new
        // result is checked against the reader's size limit and then written atomically. It
        // returns true when there is nothing to write: no settings, no file system or no per-user
        // folder.
        bool CDataHub::saveSettings(std::wstring* failure)
        {
            if (settings == nullptr || fileSystem == nullptr)
                return true;
            // The current window size is stored, so the next start opens at this size.
            if (videoDriver != nullptr)
                settings->setAttribute("resolution", videoDriver->getScreenSize());
            const std::string path = getSettingsPath();
            if (path.empty())
            {
                logMessage(L"CDataHub: No per-user folder, \"setup.xml\" is not written", irr::ELL_WARNING);
                return true;
            }
            CHeld<CMemoryWriteFile> file = adopt(new CMemoryWriteFile(path.c_str()));
            CHeld<irr::io::IXMLWriter> writer = adopt(fileSystem->createXMLWriter(file.get()));
            if (writer == nullptr)
            {
                file.reset();
                const std::wstring text = L"CDataHub: Could not write \"" + toWideString(path) + L"\"";
                logMessage(text.c_str(), irr::ELL_ERROR);
                if (failure != nullptr)
                    *failure = text;
                return false;
            }
            settings->write(writer.get(), true, toWideString(getApplicationInfo().name).c_str());
            writer.reset();
            // The same bytes as the last attempt: written already, or failed already (logged once).
            if (settingsWritten && file->getBytes() == writtenSettings)
                return settingsWriteSucceeded;
            // Recorded before the size check, so an oversized result is logged only once;
            // settingsWriteSucceeded stays false, and repeated calls with the same bytes keep
            // returning false.
            writtenSettings = file->getBytes();
            settingsWritten = true;
            settingsWriteSucceeded = false;
            // What is written must read back: a file beyond the reader's limit would be called
            // damaged at the next start.
            if (file->getBytes().size() > static_cast<std::size_t>(serializer::SafeXMLReaderMaxSize))
            {
                const std::wstring text = L"CDataHub: Could not write \"" + toWideString(path) + L"\" (" +
                                          std::to_wstring(file->getBytes().size()) +
                                          L" bytes, more than a settings file is read with); the previous file is kept";
                logMessage(text.c_str(), irr::ELL_ERROR);
                if (failure != nullptr)
                    *failure = text;
                return false;
            }
            // The old file stays until the new one is completely on the disk.
            settingsWriteSucceeded = writeFileAtomically(path, file->getBytes(), failure);
            return settingsWriteSucceeded;
        }

        // Routes the program's log through the device's logger; the destructor undoes this before
        // the device goes.
        void CDataHub::installLogger()
        {
            if (device != nullptr)
                setLogger(device->getLogger());
        }

        // A stored size replaces the default only when both of its sides are non-zero. A size
        // wider or taller than the desktop falls back to the desktop when no modes are listed.
        // Otherwise it takes the second-to-last mode for a window, or the last mode for fullscreen
        // or a single mode. Example: a stored 3000x2000 on a 1920x1080 desktop with modes ending
        // 1600x900, 1920x1080 gives 1600x900 in a window.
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
            // Still zero only when the fallback itself had a zero side; 640x480 is the last
            // resort.
            if (size.Width == 0 || size.Height == 0)
                size = irr::core::dimension2du(640, 480);
            return size;
        }

        // Example: a 1920x1080 screen gives a height of 810 and a width of 1080, within 1440, so
        // 1080x810. A 1080x1920 screen gives 1440 by 1920; the width is over 810, so the result is
        // 810x607. The result is never smaller than 320x240.
        irr::core::dimension2du CDataHub::firstStartSize(const irr::core::dimension2du& screen)
        {
            if (screen.Width == 0 || screen.Height == 0)
                return irr::core::dimension2du(640, 480);
            // Three quarters of the screen, in the 4:3 shape the GUI file is laid out for.
            irr::u32 height = screen.Height * 3 / 4;
            irr::u32 width = height * 4 / 3;
            if (width > screen.Width * 3 / 4)
            {
                width = screen.Width * 3 / 4;
                height = width * 3 / 4;
            }
            return irr::core::dimension2du(std::max(width, 320u), std::max(height, 240u));
        }

        // Used both for naming the window as it is mapped and for the engine's caption in
        // adoptDevice.
        std::string CDataHub::windowCaption()
        {
            return getApplicationInfo().name + " (Version " + getApplicationInfo().version + ")";
        }

        // A throwaway null-driver device, created only to read the video mode list and to give a
        // file system for the stored settings; it has no event receiver.
        irr::IrrlichtDevice* CDataHub::createProbe()
        {
            irr::SIrrlichtCreationParameters probeParameters;
            probeParameters.DriverType = irr::video::EDT_NULL;
            probeParameters.WindowSize = irr::core::dimension2du(640, 480);
            probeParameters.Bits = 32;
            probeParameters.Fullscreen = false;
            probeParameters.Stencilbuffer = true;
            probeParameters.Vsync = false;
            probeParameters.EventReceiver = nullptr;
            return irr::createDeviceEx(probeParameters);
        }

        // Fills videoModes without duplicates, in the engine's order, and sets the desktop and the
        // default window size. The fallbacks are an 800x600 desktop and a 640x480 default; they
        // are replaced by the X screen and firstStartSize of it when the screen size is known. A
        // non-zero resolution reported by the mode list overrides the desktop, and with two or
        // more modes the default becomes the second-to-last.
        void CDataHub::readVideoModes(irr::IrrlichtDevice* probe, const irr::core::dimension2du& screen,
                                      irr::core::dimension2du& desktop, irr::core::dimension2du& defaultSize)
        {
            videoModes.clear();
            // Without a mode extension (Xvfb, many desktops) the engine lists no modes and a 0x0
            // desktop: the X screen tells the size then.
            desktop = irr::core::dimension2du(800, 600);
            defaultSize = irr::core::dimension2du(640, 480);
            if (screen.Width > 0 && screen.Height > 0)
            {
                desktop = screen;
                defaultSize = firstStartSize(screen);
            }
            irr::video::IVideoModeList* modeList = probe != nullptr ? probe->getVideoModeList() : nullptr;
            // No list, or no modes together with a zero desktop: the values from the X screen
            // stand.
            if (modeList == nullptr ||
                (modeList->getVideoModeCount() <= 0 && modeList->getDesktopResolution().Width == 0))
                return;
            const irr::core::dimension2du reported = modeList->getDesktopResolution();
            if (reported.Width > 0 && reported.Height > 0)
                desktop = reported;
            for (irr::s32 i = 0; i < modeList->getVideoModeCount(); ++i)
            {
                const irr::core::dimension2du mode = modeList->getVideoModeResolution(i);
                bool known = false;
                // A mode with the same width and height as one already listed is added only once.
                for (const auto& m : videoModes)
                    known = known || m == mode;
                if (!known)
                    videoModes.push_back(mode);
            }
            defaultSize = videoModes.size() >= 2 ? videoModes[videoModes.size() - 2] : desktop;
        }

        // Reads only resolution and fullscreen, and each only when it is present with the expected
        // type. The outputs start as no stored size, 0x0 and windowed, and any failure leaves them
        // that way.
        void CDataHub::readStoredWindow(irr::io::IFileSystem* files, bool& hasStoredSize,
                                        irr::core::dimension2du& storedSize, bool& fullscreen)
        {
            hasStoredSize = false;
            storedSize = irr::core::dimension2du(0, 0);
            fullscreen = false;
            // Only read here: a damaged file is set aside once the window is known to work
            // (loadSettings after the creation), never before a start that may still fail.
            const std::string path = getSettingsPath();
            if (files == nullptr || path.empty() || !files->existFile(path.c_str()))
                return;
            CHeld<irr::io::IAttributes> stored = adopt(files->createEmptyAttributes());
            if (stored == nullptr)
                return;
            if (readSettingsFile(files, path, toWideString(getApplicationInfo().name), stored.get()))
            {
                if (hasSetting(stored.get(), "resolution", irr::io::EAT_DIMENSION2D))
                {
                    storedSize = stored->getAttributeAsDimension2d("resolution");
                    hasStoredSize = true;
                    // A zero size still sets hasStoredSize; chooseWindowSize then ignores it and
                    // uses the default.
                    if (storedSize.Width == 0 || storedSize.Height == 0)
                        logMessage(L"CDataHub: The stored resolution is unreadable or zero, using the default size",
                                   irr::ELL_WARNING);
                }
                if (hasSetting(stored.get(), "fullscreen", irr::io::EAT_BOOL))
                    fullscreen = stored->getAttributeAsBool("fullscreen");
            }
        }

        irr::IrrlichtDevice* CDataHub::openWindow(const irr::core::dimension2du& size, bool fullscreen)
        {
            irr::SIrrlichtCreationParameters parameters;
            parameters.DriverType = driverType;
            parameters.WindowSize = size;
            parameters.Bits = 32;
            parameters.Fullscreen = fullscreen;
            parameters.Stencilbuffer = false;
            // Vsync is switched on afterwards (enableVsync): the engine's own request is the one
            // that software OpenGL without swap control answers with an X error.
            parameters.Vsync = driverType != irr::video::EDT_OPENGL;
            // The hub's receiver gets the window's events, and the log level follows
            // DROZZLE_LOG_LEVEL.
            parameters.EventReceiver = eventReceiver;
            parameters.LoggingLevel = requestedLogLevel();
            return irr::createDeviceEx(parameters);
        }

        // Makes up to StartAttempts tries. Each try holds its own X connection, probes, reads the
        // modes and the stored window, chooses a size and opens the window. Failures are separated
        // by sleeps that start at FirstRetryDelayMs and double each time. On success the device is
        // adopted and the collected lines are logged through its logger. If every try fails, the
        // lines are printed to stderr and deviceFailed blocks any later start.
        bool CDataHub::createDevice()
        {
            if (device != nullptr)
                return true;
            // One start only: a later request must not open a window that the set-up steps
            // before it never saw.
            if (deviceFailed)
                return false;

            // The engine installs no X error handler: without ours any X error would end the process.
            installXErrorHandler();
            // The lines of the attempts; logged once the log exists (the device's logger), else
            // printed, so that a start that fails tells why.
            std::vector<std::pair<std::wstring, irr::ELOG_LEVEL>> startLines;
            // Kept across the attempts; the size and mode of the last try are the ones passed to
            // adoptDevice.
            irr::core::dimension2du size(640, 480);
            bool fullscreen = false;
            irr::u32 delayMs = FirstRetryDelayMs;
            // A failed attempt: its line, and the pause before the next one.
            auto noteFailure = [&](int attempt, const std::wstring& label, const CXDisplayConnection& connection) {
                std::wstring failure = label + L": the window cannot be opened";
                if (!connection.isOpen())
                    failure += L" (" + toWideString(connection.getError()) + L")";
                if (attempt < StartAttempts)
                    failure += L"; next attempt in " + std::to_wstring(delayMs) + L" ms";
                startLines.emplace_back(failure, irr::ELL_WARNING);
                if (attempt < StartAttempts)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                    delayMs *= 2;
                }
            };
            for (int attempt = 1; attempt <= StartAttempts && device == nullptr; ++attempt)
            {
                const std::wstring label = L"CDataHub: window start, attempt " + std::to_wstring(attempt) + L" of " +
                                           std::to_wstring(StartAttempts);
                // Held until the window exists: the server cannot reset in between (see the class).
                CXDisplayConnection connection;
                // A window needs the server: one that refused or did not answer this connection
                // would leave the engine's own connections waiting without a bound.
                if (!connection.isOpen() && driverType != irr::video::EDT_NULL)
                {
                    noteFailure(attempt, label, connection);
                    continue;
                }
                // The probe, the modes and the stored window are read again on every attempt.
                CHeld<irr::IrrlichtDevice> probe = adopt(createProbe());
                irr::core::dimension2du desktop;
                irr::core::dimension2du defaultSize;
                const irr::core::dimension2du screen = connection.getScreenSize();
                readVideoModes(probe.get(), screen, desktop, defaultSize);
                bool hasStoredSize = false;
                irr::core::dimension2du storedSize;
                readStoredWindow(probe != nullptr ? probe->getFileSystem() : nullptr, hasStoredSize, storedSize,
                                 fullscreen);
                // The probe runs once and is dropped before the real window opens, so the two
                // devices never exist at the same time.
                if (probe != nullptr)
                {
                    probe->run();
                    probe.reset();
                }
                size = chooseWindowSize(videoModes, desktop, defaultSize, hasStoredSize, storedSize, fullscreen);

                // Named as it is mapped, before OpenGL starts in it.
                nameNextMappedWindow(windowCaption().c_str());
                // The name is set just before this call and cleared right after it, so only this
                // window takes it.
                device = adopt(openWindow(size, fullscreen));
                nameNextMappedWindow(nullptr);
                if (device != nullptr)
                {
                    std::wstring opened = label + L": the window is open, " + std::to_wstring(size.Width) + L"x" +
                                          std::to_wstring(size.Height);
                    if (!videoModes.empty())
                        opened += L", " + std::to_wstring(videoModes.size()) + L" video modes";
                    else if (screen.Width > 0)
                        opened += L", no video modes, the X screen is " + std::to_wstring(screen.Width) + L"x" +
                                  std::to_wstring(screen.Height);
                    startLines.emplace_back(opened, irr::ELL_INFORMATION);
                    break;
                }
                noteFailure(attempt, label, connection);
            }
            if (device == nullptr)
            {
                // From now on every getter returns null without another start.
                deviceFailed = true;
                for (const auto& line : startLines)
                    std::fprintf(stderr, "%s\n", toNarrowString(line.first).c_str());
                logPendingXErrors();
                return false;
            }
            // adoptDevice installs the device's logger, so the start lines are logged only after
            // it has run.
            adoptDevice(size, fullscreen);
            for (const auto& line : startLines)
                logMessage(line.first, line.second);
            logPendingXErrors();
            return true;
        }

        // Caches the device's subsystems and, for OpenGL, sets up the X event filter, mip maps and
        // vsync. It then loads the settings and sets the resolution and fullscreen entries to what
        // the window actually uses.
        void CDataHub::adoptDevice(const irr::core::dimension2du& size, bool fullscreen)
        {
            // Through the engine as well, which keeps its caption (and names the window where the
            // map did not).
            device->setWindowCaption(toWideString(windowCaption()).c_str());
            videoDriver = device->getVideoDriver();
            sceneManager = device->getSceneManager();
            guiEnvironment = device->getGUIEnvironment();
            fileSystem = device->getFileSystem();
            installLogger();
            // The X display and window are read from the OpenGL part of the exposed data, so this
            // runs only for that driver.
            if (videoDriver != nullptr && driverType == irr::video::EDT_OPENGL)
            {
                const irr::video::SExposedVideoData& video = videoDriver->getExposedVideoData();
                // Before the engine reads any event of the window.
                xEventFilter = std::make_unique<CXEventFilter>(video.OpenGLLinux.X11Display,
                                                               video.OpenGLLinux.X11Window, device.get());
                watchXWindow(video.OpenGLLinux.X11Window);
                keepOpenGlDriversLoaded();
                // The engine makes the mip maps of a texture itself (a box filter on the CPU, for
                // the small textures of this program a matter of microseconds). Left to the
                // driver, the first texture with mip maps would have a software driver compile its
                // blit shaders, over 100 ms before the first frame.
                videoDriver->disableFeature(irr::video::EVDF_MIP_MAP_AUTO_UPDATE);
                if (!enableVsync(video.OpenGLLinux.X11Display, video.OpenGLLinux.X11Window))
                    logMessage(L"CDataHub: the OpenGL driver offers no swap control; the frame pacer keeps the "
                               L"frame rate",
                               irr::ELL_INFORMATION);
            }

            settings = adopt(loadSettings(fileSystem));
            // loadSettings gives null when the file system is missing or the set cannot be
            // created; a second empty set is tried then, this one given the GUI's video driver.
            if (settings == nullptr)
                settings = adopt(fileSystem->createEmptyAttributes(
                    guiEnvironment != nullptr ? guiEnvironment->getVideoDriver() : nullptr));
            if (settings != nullptr)
            {
                // The two window entries must have their expected types before setAttribute writes
                // the values the window really has.
                if (dropWrongTypedSettings(
                        settings.get(), fileSystem,
                        {{"resolution", irr::io::EAT_DIMENSION2D}, {"fullscreen", irr::io::EAT_BOOL}}))
                    logMessage(L"CDataHub: a window setting in \"setup.xml\" has the wrong type and is replaced",
                               irr::ELL_WARNING);
                // Stored as opened, not as read: a stored size too big for the desktop is saved as
                // the size that was chosen.
                settings->setAttribute("resolution", size);
                settings->setAttribute("fullscreen", fullscreen);
            }

            // A separate empty set for the session; saveSettings writes only settings.
            runtimeAttributes = adopt(fileSystem->createEmptyAttributes(videoDriver));
        }

        // Drops the text when there is no device or logger; unlike the getters, it does not start
        // the device.
        void CDataHub::log(const std::wstring& text, irr::ELOG_LEVEL level)
        {
            if (device != nullptr && device->getLogger() != nullptr)
                device->getLogger()->log(toNarrowString(text).c_str(), level);
        }

        // Both are null until adoptDevice has run; neither getter starts the device.
        irr::io::IAttributes* CDataHub::getSettings() { return settings.get(); }
        irr::io::IAttributes* CDataHub::getRuntimeAttributes() { return runtimeAttributes.get(); }

        font::IFontManager* CDataHub::getFontManager() { return fontManager.get(); }

        // Replaces the held manager; the destructor lets it go before the device closes.
        void CDataHub::setFontManager(font::IFontManager* manager) { fontManager.hold(manager); }

        // Starts the device on first use; after a failed start these getters return null without
        // trying again.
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

        // Created on first request as the silent interface, with whatever sceneManager holds at
        // that moment, which is null before the device exists.
        audio::IAudioInterface* CDataHub::getAudioInterface()
        {
            if (audioInterface == nullptr)
                audioInterface = adopt<audio::IAudioInterface>(new audio::CAudioInterface_None(sceneManager));
            return audioInterface.get();
        }

        void CDataHub::setAudioInterface(audio::IAudioInterface* audio) { audioInterface.hold(audio); }

        l10n::IL10n* CDataHub::getLocalizer() { return localizer.get(); }
        void CDataHub::setLocalizer(l10n::IL10n* newLocalizer) { localizer.hold(newLocalizer); }

        // Created on first request as the default renderer, with the scene manager as it is at
        // that moment.
        render::ISceneRenderer* CDataHub::getSceneRenderer()
        {
            if (sceneRenderer == nullptr)
                sceneRenderer = adopt<render::ISceneRenderer>(new render::CSceneRenderer_default(sceneManager, true));
            return sceneRenderer.get();
        }

        void CDataHub::setSceneRenderer(render::ISceneRenderer* renderer) { sceneRenderer.hold(renderer); }

        // A reference to the new object is taken first, so setting the same object again under its
        // name does not free it when the old entry goes. A null object only removes the name.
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

        // Borrowed pointer; null for an unknown name.
        irr::IReferenceCounted* CDataHub::getObject(const std::string& name)
        {
            auto it = objects.find(name);
            return it == objects.end() ? nullptr : it->second.get();
        }

        // The engine fills the joystick list, which is discarded here; only the activation
        // matters.
        void CDataHub::activateJoysticks()
        {
            if (device == nullptr)
                return;
            irr::core::array<irr::SJoystickInfo> joysticks;
            device->activateJoysticks(joysticks);
        }

        // Null before the device exists; unlike getDevice, it does not start the device.
        irr::ILogger* CDataHub::getLogger() { return device != nullptr ? device->getLogger() : nullptr; }

        // Null unless the OpenGL driver was adopted, and again after the destructor resets it.
        CXEventFilter* CDataHub::getXEventFilter() { return xEventFilter.get(); }
    }
}
