#pragma once
// Tables of cases shared with the page's tests (apps/universe/cases), so both sides of a rule are held to the
// same answers.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace vorne::testing {

inline nlohmann::json load_universe_cases(const std::string& file_name) {
  const auto path = std::filesystem::path(__FILE__).parent_path() / "../../../universe/cases" / file_name;
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  return nlohmann::json::parse(in);
}

}  // namespace vorne::testing
