// The null backends are header-only; this unit gives their meta-object code a home.
#include "NullPlatform.h"
