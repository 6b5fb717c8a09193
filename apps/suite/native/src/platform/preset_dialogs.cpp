/*
 * Answers each dialog call from a JSON array on disk. Every dialog method draws on next_answer(),
 * which removes the front entry and writes the rest back, so entries must stand in the order the
 * dialogs appear. The file is read anew each time.
 */
#include "platform/preset_dialogs.hpp"

#include <fstream>
#include <sstream>

#include "base/beneath.hpp"
#include "base/files.hpp"
#include "base/json_values.hpp"

namespace vorne::platform {

Json PresetAnswerDialogs::next_answer() {
  // Held from the read to the rewrite; otherwise two threads could draw the same entry.
  std::lock_guard lock(mutex_);
  std::ifstream in(file_);
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, broken or empty text gives a discarded value, which fails the array test
  // below.
  Json answers = Json::parse(text.str(), nullptr, false);
  if (!answers.is_array() || answers.empty()) return Json::object();
  Json answer = answers.front();
  answers.erase(answers.begin());
  (void)base::write_file_atomic(file_, base::to_json_text(answers));
  return answer.is_object() ? answer : Json::object();
}

std::optional<std::filesystem::path> PresetAnswerDialogs::next_path() {
  Json answer = next_answer();
  if (answer.contains("path") && answer["path"].is_string()) return std::filesystem::path(answer["path"].get<std::string>());
  return std::nullopt;
}

std::optional<std::filesystem::path> PresetAnswerDialogs::pick_folder(const std::string&) { return next_path(); }

std::optional<std::filesystem::path> PresetAnswerDialogs::pick_file(const std::string&, const std::vector<FileFilter>&) {
  return next_path();
}

std::vector<std::filesystem::path> PresetAnswerDialogs::pick_files(const std::string&, const std::vector<FileFilter>&) {
  Json answer = next_answer();
  std::vector<std::filesystem::path> paths;
  // An array under "paths" wins over "path"; entries that are not strings are skipped, so ["/a",
  // 3] gives only /a.
  if (answer.contains("paths") && answer["paths"].is_array()) {
    for (const auto& path : answer["paths"]) {
      if (path.is_string()) paths.emplace_back(path.get<std::string>());
    }
  } else if (answer.contains("path") && answer["path"].is_string()) {
    paths.emplace_back(answer["path"].get<std::string>());
  }
  return paths;
}

std::optional<std::filesystem::path> PresetAnswerDialogs::save_file(const std::string&, const std::string&,
                                                                    const std::vector<FileFilter>&) {
  return next_path();
}

// Uses up an entry although nothing reads it, so the file needs one for each message too.
void PresetAnswerDialogs::message(const std::string&) { (void)next_answer(); }

bool PresetAnswerDialogs::confirm(const std::string&) {
  Json answer = next_answer();
  return answer.value("confirm", false);
}

}  // namespace vorne::platform
