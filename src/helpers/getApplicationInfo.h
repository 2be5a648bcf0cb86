#pragma once
#include "helpers/SApplicationInfo.h"

namespace vostrel
{
    // The process-wide application information. The application sets it once, before anything
    // else runs (main() through src/main/AppStrings); until then every field is at its default.
    const SApplicationInfo& getApplicationInfo();
    void setApplicationInfo(const SApplicationInfo& info);
}
