/*
 * Answers, during start-up, whether a window close or an end signal has arrived, and logs where
 * start-up stops.
 */
#include "main/isCloseRequested.h"
#include <string>
#include "data/IDataHub.h"
#include "helpers/CXEventFilter.h"
#include "helpers/Log.h"
#include "helpers/PlatformHelpers.h"
#include "helpers/StringHelpers.h"
#include "main/IMainClass.h"

namespace vostrel
{
    bool isCloseRequested(IMainClass* main, const char* startUpPart, const char* lastStep)
    {
        data::IDataHub* hub = main != nullptr ? main->getDataHub() : nullptr;
        CXEventFilter* filter = hub != nullptr ? hub->getXEventFilter() : nullptr;
        bool closing = false;
        if (filter != nullptr)
        {
            // The connection is read before messages are reported, so the messages logged include
            // the ones this read took in.
            closing = filter->readConnection();
            filter->reportMessages();
        }
        if (!closing && !endSignalReceived())
            return false;
        // For example, ("initGame", "loadGameGui") logs "initGame: asked to end during the
        // start-up; ending after loadGameGui, the remaining steps are skipped". Null arguments
        // become "start-up" and "the window opened".
        logMessage(toWideString(startUpPart != nullptr ? startUpPart : "start-up") +
                       L": asked to end during the start-up; ending after " +
                       (lastStep != nullptr ? toWideString(lastStep) : std::wstring(L"the window opened")) +
                       L", the remaining steps are skipped",
                   irr::ELL_INFORMATION);
        return true;
    }
}
