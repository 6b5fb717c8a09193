#pragma once
#include "base/utf8_text.hpp"
