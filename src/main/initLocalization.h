#pragma once

namespace vostrel
{
    class IMainClass;

    namespace l10n
    {
        // Set-up step: hands the service hub a localizer for the GUI environment with "English"
        // as its default language. Logs and leaves the hub without one when there is no GUI.
        void initLocalization(IMainClass* main);
    }
}
