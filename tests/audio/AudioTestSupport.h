#pragma once
#include "support/CaptureLogger.h"
// Helpers of the audio tests: the wave output back end, WAV analysis, test sound files,
// a capturing logger and a small service hub over a null engine device.
#include "data/IDataHub.h"
#include "helpers/CHeld.h"
#include <ILogger.h>
#include <string>
#include <vector>

namespace irr
{
    class IrrlichtDevice;
}

namespace audiotest
{
    // Makes the audio library write what it plays to a WAV file instead of a sound card. Must run
    // before the first audio call of the process; returns the WAV path (the same on every call).
    const std::string& useWaveOutput();
    // The process's scratch folder (created on first use).
    const std::string& scratchDir();

    // A recording read back from the WAV file: interleaved int16 frames.
    struct SRecording
    {
        bool valid = false;
        unsigned channels = 0;
        unsigned sampleRate = 0;
        std::vector<short> samples;

        double seconds() const;
        // RMS over both channels of [from, to) seconds (clipped to the recording).
        double rms(double from, double to) const;
        double channelRms(unsigned channel, double from, double to) const;
        // The largest RMS of any 20 ms window.
        double peakWindowRms() const;
        // Start of the first 20 ms window whose RMS exceeds the threshold; -1 when none.
        double firstLoud(double threshold) const;
        // End of the last 20 ms window whose RMS exceeds the threshold; -1 when none.
        double lastLoud(double threshold) const;
    };

    // Reads the WAV file written by the wave back end (RIFF, PCM or extensible int16).
    SRecording readWav(const std::string& path);

    // Writes a mono Ogg Vorbis sine tone (needs the wave back end: the library decodes and
    // encodes only with an open device).
    bool writeTone(const std::string& path, double seconds, double frequency, short amplitude);
    void writeBytes(const std::string& path, const std::string& bytes);
    std::string readBytes(const std::string& path);
    // Packs the folder "data" below dir into dir/name (a ZIP archive).
    bool packArchive(const std::string& dir, const std::string& name);

    using testsupport::CaptureLogger;

    // A service hub over a null engine device: file system and scene manager are real, the
    // audio interface slot behaves as the program's hub (silent interface when none was set).
    class CTestHub : public vostrel::data::IDataHub
    {
    public:
        explicit CTestHub(bool withDevice = true);
        ~CTestHub() override;

        bool createDevice() override { return device != nullptr; }
        void log(const std::wstring&, irr::ELOG_LEVEL) override {}
        irr::io::IAttributes* getSettings() override { return nullptr; }
        irr::io::IAttributes* getRuntimeAttributes() override { return nullptr; }
        vostrel::font::IFontManager* getFontManager() override { return nullptr; }
        void setFontManager(vostrel::font::IFontManager*) override {}
        irr::IrrlichtDevice* getDevice() override { return device; }
        irr::video::IVideoDriver* getVideoDriver() override;
        irr::scene::ISceneManager* getSceneManager() override;
        irr::gui::IGUIEnvironment* getGUIEnvironment() override;
        irr::io::IFileSystem* getFileSystem() override;
        vostrel::audio::IAudioInterface* getAudioInterface() override;
        void setAudioInterface(vostrel::audio::IAudioInterface* audio) override;
        vostrel::l10n::IL10n* getLocalizer() override { return nullptr; }
        void setLocalizer(vostrel::l10n::IL10n*) override {}
        vostrel::render::ISceneRenderer* getSceneRenderer() override { return nullptr; }
        void setSceneRenderer(vostrel::render::ISceneRenderer*) override {}
        void setObject(const std::string&, irr::IReferenceCounted*) override {}
        irr::IReferenceCounted* getObject(const std::string&) override { return nullptr; }
        void activateJoysticks() override {}
        irr::ILogger* getLogger() override { return nullptr; }

    private:
        irr::IrrlichtDevice* device = nullptr;
        vostrel::CHeld<vostrel::audio::IAudioInterface> audio;
    };
}
