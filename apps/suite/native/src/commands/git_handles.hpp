#pragma once
#include "base/git_handles.hpp"
