// Audio start-up, each case in a process of its own so that the audio library's process-wide
// device state cannot leak between cases.
#include "AudioTestFiles.h"
#include "support/loadMargin.h"
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

using namespace audiotest;

namespace
{
    struct SRun
    {
        int status = -1;
        std::string output;
    };

    SRun runProbe(const std::string& environment, const std::string& soundFile)
    {
        SRun run;
        // The probe's start takes a second or two; 30 s times the load margin at most (status 124).
        const std::string limit = std::to_string(static_cast<int>(30 * testsupport::loadMargin()));
        const std::string command =
            "timeout -k 5 " + limit + " env " + environment + " '" AUDIO_START_PROBE "' '" + soundFile + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return run;
        std::array<char, 256> chunk{};
        size_t got = 0;
        while ((got = fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
            run.output.append(chunk.data(), got);
        const int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }
}

TEST(AudioStart, FallsBackToTheSilentInterfaceWithoutADevice)
{
    struct SRow
    {
        const char* name;
        std::string environment;
        const char* expect;
        bool logsNoDevice;
    };
    const SRow rows[] = {
        {"no output driver exists", "-u ALSOFT_CONF ALSOFT_DRIVERS=nosuchdriver", "interface=none sounds=0", true},
        {"the wave driver", "ALSOFT_DRIVERS=wave ALSOFT_CONF='" + scratchDir() + "/alsoft.conf'",
         "interface=sfml sounds=1", false},
        // Whatever this machine has: with or without a card, no page of driver errors.
        {"the ALSA driver", "-u ALSOFT_CONF ALSOFT_DRIVERS=alsa", "interface=", false},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        const SRun run = runProbe(row.environment, diskTone());
        EXPECT_EQ(run.status, 0) << (run.status == 124 ? "the probe did not end within its limit\n" : "") << run.output;
        EXPECT_NE(run.output.find(row.expect), std::string::npos) << run.output;
        if (row.expect != std::string("interface="))
        {
            EXPECT_EQ(run.output.find("log 2 initAudio: No audio device, sound is off.") != std::string::npos,
                      row.logsNoDevice)
                << run.output;
        }
        // The probe leaves the audio library its context: no failing OpenAL call afterwards.
        EXPECT_EQ(run.output.find("AL_INVALID_OPERATION"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("ALSA lib"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Failed to open the audio device"), std::string::npos) << run.output;
    }
}
