#pragma once
// What the C++ command benchmarks share: the real dispatcher over test doubles, and the timing of
// one command as the page receives it (dispatch with the work and the reply record, the envelope
// text the host sends, and freeing both).
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "bridge/dispatcher.hpp"
#include "host/command_list.hpp"
#include "bridge/reply_envelope.hpp"
#include "config/app_config.hpp"
#include "config/asset_scope.hpp"
#include "platform/doubles.hpp"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

class InlineExecutor : public vorne::bridge::Executor {
 public:
  void run_on_worker(std::function<void()> job) override { job(); }
  void run_on_main(std::function<void()> job) override { job(); }
};

struct CommandTimes {
  double dispatch = 0;  // the work and the reply record
  double envelope = 0;  // the reply's text
  double release = 0;   // freeing the record and the text
  std::size_t text_bytes = 0;
  double total() const { return dispatch + envelope + release; }
};

inline std::size_t text_size(const std::string& text) { return text.size(); }
inline std::size_t text_size(const std::vector<std::string>& pieces) {
  std::size_t size = 0;
  for (const auto& piece : pieces) size += piece.size();
  return size;
}

// The command table and an environment of doubles; exits when the configuration cannot be built.
class BenchCommands {
 public:
  BenchCommands()
      : config_(built_config()),
        scope_(config_.asset_scope, std::filesystem::temp_directory_path()),
        env_{config_, scope_, dialogs_, opener_, trash_, credentials_, http_} {}

  // The folder the measured commands work in, as the user would have chosen it in a dialog.
  void choose(const std::filesystem::path& folder) { scope_.allow_folder(folder); }

  CommandTimes time(std::string_view command, const vorne::Json& args) {
    return time(command, args, [](const vorne::bridge::Reply& reply) { return vorne::bridge::reply_envelope(reply); });
  }

  // `text_of`: the text the host sends for the reply (large replies go as lines, in pieces).
  template <class TextOf>
  CommandTimes time(std::string_view command, const vorne::Json& args, TextOf text_of) {
    CommandTimes times;
    auto start = Clock::now();
    std::optional<vorne::bridge::Reply> reply;
    dispatcher_.dispatch(command, args, env_, executor_, [&](vorne::bridge::Reply r) { reply = std::move(r); });
    times.dispatch = ms_since(start);
    if (!reply || !*reply) {
      fmt::print(stderr, "{} failed: {}\n", command, reply ? reply->error() : "no reply");
      std::exit(1);
    }
    start = Clock::now();
    auto text = std::make_optional(text_of(*reply));
    times.envelope = ms_since(start);
    times.text_bytes = text_size(*text);
    start = Clock::now();
    reply.reset();
    text.reset();
    times.release = ms_since(start);
    return times;
  }

 private:
  static vorne::config::AppConfig built_config() {
    auto config = vorne::config::build_app_config();
    if (!config) {
      fmt::print(stderr, "{}\n", config.error());
      std::exit(1);
    }
    return std::move(*config);
  }

  vorne::config::AppConfig config_;
  vorne::config::AssetScope scope_;
  vorne::platform::PresetDialogs dialogs_;
  vorne::platform::RecordingOpener opener_;
  vorne::platform::RecordingTrash trash_;
  vorne::platform::MemoryCredentialStore credentials_;
  vorne::platform::OfflineHttpClient http_;
  vorne::bridge::CommandEnv env_;
  InlineExecutor executor_;
  const vorne::bridge::Dispatcher dispatcher_{vorne::host::all_commands()};
};

}  // namespace bench
