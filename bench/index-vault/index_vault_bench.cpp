// Times `index_vault` as the page receives it (dispatch, scan, reply, envelope text, freeing both)
// against the floor of walking the same folder and reading the same files. Warm cache: warm-up
// runs first, then the runs alternate and the medians are reported.
//
//   index_vault_bench <universe folder> [timed runs]
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "bridge/dispatcher.hpp"
#include "host/command_list.hpp"
#include "bridge/reply_envelope.hpp"
#include "config/app_config.hpp"
#include "config/asset_scope.hpp"
#include "platform/doubles.hpp"
#include "raw_read.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

class InlineExecutor : public vorne::bridge::Executor {
 public:
  void run_on_worker(std::function<void()> job) override { job(); }
  void run_on_main(std::function<void()> job) override { job(); }
};

struct CommandTimes {
  double dispatch = 0;  // scan and reply record
  double envelope = 0;  // the reply's text
  double release = 0;   // freeing the record and the text
  std::size_t text_bytes = 0;
  double total() const { return dispatch + envelope + release; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fmt::print(stderr, "usage: {} <universe folder> [timed runs]\n", argv[0]);
    return 2;
  }
  const std::string folder = std::filesystem::canonical(argv[1]).native();
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 11;

  auto config = vorne::config::build_app_config();
  if (!config) {
    fmt::print(stderr, "{}\n", config.error());
    return 1;
  }
  vorne::config::AssetScope scope{config->asset_scope, std::filesystem::temp_directory_path()};
  vorne::platform::PresetDialogs dialogs;
  vorne::platform::RecordingOpener opener;
  vorne::platform::RecordingTrash trash;
  vorne::platform::MemoryCredentialStore credentials;
  vorne::platform::OfflineHttpClient http;
  vorne::bridge::CommandEnv env{*config, scope, dialogs, opener, trash, credentials, http};
  InlineExecutor executor;
  const vorne::bridge::Dispatcher dispatcher{vorne::host::all_commands()};
  const vorne::Json args = {{"path", folder}};

  auto run_command = [&] {
    CommandTimes times;
    auto start = Clock::now();
    std::optional<vorne::bridge::Reply> reply;
    dispatcher.dispatch("index_vault", args, env, executor, [&](vorne::bridge::Reply r) { reply = std::move(r); });
    times.dispatch = ms_since(start);
    if (!reply || !*reply) {
      fmt::print(stderr, "index_vault failed: {}\n", reply ? reply->error() : "no reply");
      std::exit(1);
    }
    start = Clock::now();
    auto text = std::make_optional(vorne::bridge::reply_envelope(*reply));
    times.envelope = ms_since(start);
    times.text_bytes = text->size();
    start = Clock::now();
    reply.reset();
    text.reset();
    times.release = ms_since(start);
    return times;
  };

  RawReadTotals totals;
  for (int i = 0; i < 2; ++i) {
    totals = raw_read(folder);
    run_command();
  }
  std::vector<double> floor, dispatch, envelope, release, total;
  std::size_t text_bytes = 0;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    totals = raw_read(folder);
    floor.push_back(ms_since(start));
    auto times = run_command();
    dispatch.push_back(times.dispatch);
    envelope.push_back(times.envelope);
    release.push_back(times.release);
    total.push_back(times.total());
    text_bytes = times.text_bytes;
  }

  fmt::print("folder: {} ({} files read, {:.1f} MiB)\n", folder, totals.files, totals.bytes / 1048576.0);
  fmt::print("reply text: {:.1f} MiB\n", text_bytes / 1048576.0);
  fmt::print("medians of {} runs:\n", runs);
  fmt::print("  raw read floor      {:8.1f} ms\n", median(floor));
  fmt::print("  index_vault total   {:8.1f} ms\n", median(total));
  fmt::print("    dispatch + record {:8.1f} ms\n", median(dispatch));
  fmt::print("    envelope text     {:8.1f} ms\n", median(envelope));
  fmt::print("    freeing           {:8.1f} ms\n", median(release));
  fmt::print("ratio (total / floor): {:.2f}\n", median(total) / median(floor));
  return 0;
}
