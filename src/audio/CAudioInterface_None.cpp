#include "audio/CAudioInterface_None.h"
// The silent interface is header-only; this unit makes sure the header compiles on its own.
