#pragma once
// Moved to common/; kept only until the reading page includes it from there.
#include "common/BSIntegralOperation.h"
