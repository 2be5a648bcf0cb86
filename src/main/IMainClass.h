#pragma once
#include <IEventReceiver.h>
#include <functional>
#include "helpers/LogList.h"

namespace vostrel
{
    namespace data
    {
        class IDataHub;
    }
    namespace command
    {
        class ICommandStack;
    }

    // The main object: owns the command stack and the service hub, receives every engine event
    // and keeps the newest log lines (a bounded list). One run() is one frame.
    class IMainClass : public irr::IEventReceiver
    {
    public:
        virtual ~IMainClass() = default;
        bool OnEvent(const irr::SEvent& event) override = 0;
        // Grabs the hub (the previous one is dropped) and returns it, borrowed.
        virtual data::IDataHub* setDataHub(data::IDataHub* hub) = 0;
        // The service hub, created on first use; borrowed (not grabbed for the caller).
        virtual data::IDataHub* getDataHub() = 0;
        // Owned by the main object; borrowed.
        virtual command::ICommandStack* getCommandStack() = 0;
        // The log list itself (not a copy); main thread only.
        virtual LogList* getLogMessages() = 0;
        virtual bool run() = 0;
        // Set-up that the first frame does not need (a name for the log, and the work): the loop
        // runs it, in the order added, at the start of its step after the first frame is on the
        // screen, before that step takes any input; input that comes before (a click in the
        // first frame) is kept until it ran, so that nothing a player does can come before it.
        // A main object without a loop runs it at once.
        virtual void addStepAfterFirstFrame(const char* name, std::function<void()> step)
        {
            (void)name;
            if (step)
                step();
        }
    };
}
