#pragma once
// The main object of the audio start-up probe.
#include "data/IDataHub.h"
#include "helpers/LogList.h"
#include "main/IMainClass.h"

namespace audiotest
{
    // A main object that only hands out its hub.
    class CTestMain : public vostrel::IMainClass
    {
    public:
        explicit CTestMain(vostrel::data::IDataHub* newHub) : hub(newHub) {}
        bool OnEvent(const irr::SEvent&) override { return false; }
        vostrel::data::IDataHub* setDataHub(vostrel::data::IDataHub* h) override
        {
            hub = h;
            return hub;
        }
        vostrel::data::IDataHub* getDataHub() override { return hub; }
        vostrel::command::ICommandStack* getCommandStack() override { return nullptr; }
        vostrel::LogList* getLogMessages() override { return &logs; }
        bool run() override { return false; }

    private:
        vostrel::data::IDataHub* hub;
        vostrel::LogList logs;
    };
}
