#pragma once
// The floor of the canon index: walk the folder with readdir and read the metadata of every file
// outside the data folder, as the index does; no records, no sorting.
#include <cstddef>
#include <string>

std::size_t raw_stat(const std::string& folder);
