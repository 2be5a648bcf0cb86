/*
 * Shared recording and file helpers for the audio tests. scratchDir makes one temporary folder per
 * process, and useWaveOutput writes an OpenAL Soft config there so playback goes to out.wav.
 * readWav parses that file into an SRecording of interleaved int16 samples, whose time-window
 * measures all build on channelRms. CTestHub owns an Irrlicht null-driver device and creates a
 * silent audio interface only when asked.
 */
#include "AudioTestSupport.h"
#include "audio/CAudioInterface_None.h"
#include <SFML/Audio/SoundBuffer.hpp>
#include <irrlicht.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace audiotest
{
    const std::string& scratchDir()
    {
        // Made once; mkdtemp fills in the XXXXXX inside the array itself, and on failure the path
        // falls back to /tmp.
        static const std::string dir = [] {
            char pattern[] = "/tmp/drozzle-audio-XXXXXX";
            const char* made = mkdtemp(pattern);
            return std::string(made != nullptr ? made : "/tmp");
        }();
        return dir;
    }

    const std::string& useWaveOutput()
    {
        // Done once per process; the config asks for 16-bit stereo at 44100 Hz, which matches the
        // 16 bits readWav accepts and the two channels the tests check.
        static const std::string wav = [] {
            const std::string dir = scratchDir();
            const std::string path = dir + "/out.wav";
            const std::string conf = dir + "/alsoft.conf";
            writeBytes(conf, "[general]\nsample-type=int16\nchannels=stereo\nfrequency=44100\ndither=false\n"
                             "[wave]\nfile=" +
                                 path + "\n");
            setenv("ALSOFT_DRIVERS", "wave", 1);
            setenv("ALSOFT_CONF", conf.c_str(), 1);
            return path;
        }();
        return wav;
    }

    double SRecording::seconds() const
    {
        if (!valid || channels == 0 || sampleRate == 0)
            return 0.0;
        // Counts whole frames: 88200 stereo samples at 44100 Hz are 44100 frames, 1.0 s.
        return double(samples.size() / channels) / sampleRate;
    }

    double SRecording::channelRms(unsigned channel, double from, double to) const
    {
        if (!valid || channels == 0)
            return 0.0;
        const size_t frames = samples.size() / channels;
        // Times become frame indices clamped to [0, frames], so a window past the end shrinks or
        // gives 0; from 0.1 s starts at frame 4410.
        size_t a = size_t(std::max(0.0, from) * sampleRate);
        size_t b = size_t(std::max(0.0, to) * sampleRate);
        a = std::min(a, frames);
        b = std::min(b, frames);
        if (b <= a)
            return 0.0;
        double sum = 0.0;
        for (size_t f = a; f < b; ++f)
        {
            // Interleaved layout: frame f of channel c is at f * channels + c.
            const double v = samples[f * channels + channel];
            sum += v * v;
        }
        return std::sqrt(sum / double(b - a));
    }

    double SRecording::rms(double from, double to) const
    {
        double sum = 0.0;
        for (unsigned c = 0; c < channels; ++c)
        {
            const double r = channelRms(c, from, to);
            sum += r * r;
        }
        // Mean of the squared per-channel values, rooted: channels at 100 and 0 give about 70.7.
        return channels != 0 ? std::sqrt(sum / channels) : 0.0;
    }

    double SRecording::peakWindowRms() const
    {
        double peak = 0.0;
        // Sweeps 20 ms windows; channelRms shortens the last one if it runs past the end.
        for (double t = 0.0; t < seconds(); t += 0.02)
            peak = std::max(peak, rms(t, t + 0.02));
        return peak;
    }

    double SRecording::firstLoud(double threshold) const
    {
        for (double t = 0.0; t < seconds(); t += 0.02)
            if (rms(t, t + 0.02) > threshold)
                return t;
        return -1.0;
    }

    double SRecording::lastLoud(double threshold) const
    {
        double last = -1.0;
        for (double t = 0.0; t < seconds(); t += 0.02)
            if (rms(t, t + 0.02) > threshold)
                last = t + 0.02;
        return last;
    }

    namespace
    {
        // Little-endian, lowest byte first: bytes 44 AC 00 00 give 44100.
        unsigned le(const std::string& d, size_t at, int bytes)
        {
            unsigned v = 0;
            for (int i = bytes - 1; i >= 0; --i)
                v = (v << 8) | static_cast<unsigned char>(d[at + i]);
            return v;
        }
    }

    SRecording readWav(const std::string& path)
    {
        SRecording r;
        const std::string d = readBytes(path);
        // Anything not RIFF/WAVE gives a recording with valid false.
        if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0)
            return r;
        unsigned bits = 0;
        size_t at = 12;
        while (at + 8 <= d.size())
        {
            const std::string id = d.substr(at, 4);
            // A size running past the file is cut to the bytes present, so a truncated data chunk
            // still gives its samples.
            size_t size = le(d, at + 4, 4);
            const size_t body = at + 8;
            if (body + size > d.size())
                size = d.size() - body;
            if (id == "fmt " && size >= 16)
            {
                // Standard fmt layout: channels at offset 2, sample rate at 4, bits per sample at
                // 14.
                r.channels = le(d, body + 2, 2);
                r.sampleRate = le(d, body + 4, 4);
                bits = le(d, body + 14, 2);
            }
            else if (id == "data")
            {
                // Only 16-bit data after a fmt chunk is taken; the bytes are copied as they are
                // into int16 values.
                if (bits != 16 || r.channels == 0)
                    return r;
                r.samples.resize(size / 2);
                std::memcpy(r.samples.data(), d.data() + body, r.samples.size() * 2);
                r.valid = true;
                return r;
            }
            // Chunks are padded to even length, so an odd size skips one extra byte.
            at = body + size + (size & 1);
        }
        return r;
    }

    bool writeTone(const std::string& path, double seconds, double frequency, short amplitude)
    {
        const unsigned rate = 44100;
        // Mono at 44100 Hz: 0.4 s gives 17640 samples; saveToFile picks the encoding from the
        // extension.
        std::vector<sf::Int16> samples(size_t(seconds * rate));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = sf::Int16(amplitude * std::sin(2.0 * M_PI * frequency * double(i) / rate));
        sf::SoundBuffer buffer;
        return buffer.loadFromSamples(samples.data(), samples.size(), 1, rate) && buffer.saveToFile(path);
    }

    void writeBytes(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    std::string readBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    bool packArchive(const std::string& dir, const std::string& name)
    {
        // Zipping from inside dir stores paths beginning with data/, the paths the tests open.
        const std::string command = "cd '" + dir + "' && rm -f '" + name + "' && zip -q -r -X '" + name + "' data";
        return std::system(command.c_str()) == 0;
    }

    // Without a device every getter returns null.
    CTestHub::CTestHub(bool withDevice)
    {
        if (withDevice)
        {
            irr::SIrrlichtCreationParameters params;
            params.DriverType = irr::video::EDT_NULL;
            params.LoggingLevel = irr::ELL_NONE;
            device = irr::createDeviceEx(params);
        }
    }

    CTestHub::~CTestHub()
    {
        // The audio interface goes before the device whose scene manager it was given.
        audio.reset();
        if (device != nullptr)
            device->drop();
    }

    irr::video::IVideoDriver* CTestHub::getVideoDriver()
    {
        return device != nullptr ? device->getVideoDriver() : nullptr;
    }
    irr::scene::ISceneManager* CTestHub::getSceneManager()
    {
        return device != nullptr ? device->getSceneManager() : nullptr;
    }
    irr::gui::IGUIEnvironment* CTestHub::getGUIEnvironment()
    {
        return device != nullptr ? device->getGUIEnvironment() : nullptr;
    }
    irr::io::IFileSystem* CTestHub::getFileSystem() { return device != nullptr ? device->getFileSystem() : nullptr; }

    vostrel::audio::IAudioInterface* CTestHub::getAudioInterface()
    {
        // A silent interface is made on first request unless setAudioInterface supplied one.
        if (audio == nullptr)
            audio = vostrel::adopt<vostrel::audio::IAudioInterface>(
                new vostrel::audio::CAudioInterface_None(getSceneManager()));
        return audio.get();
    }

    void CTestHub::setAudioInterface(vostrel::audio::IAudioInterface* a) { audio.hold(a); }
}
