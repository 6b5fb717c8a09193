#pragma once
// The result type lives in the base layer, below the bridge.
#include "base/result.hpp"
