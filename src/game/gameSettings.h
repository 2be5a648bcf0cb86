#pragma once
#include "helpers/SettingsHelpers.h"

namespace vostrel
{
    namespace command
    {
        // The game reads its keys of "setup.xml" through the shared typed access.
        using vostrel::dropWrongTypedSettings;
        using vostrel::hasSetting;
        using vostrel::readTextSetting;
        using vostrel::SSettingKey;
    }
}
