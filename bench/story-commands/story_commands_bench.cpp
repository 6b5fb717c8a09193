// Times `read_universe_folder` (the universe walk) and `index_canon_assets` as the page receives
// them (dispatch, walk, reply record, envelope text, freeing both) against the floor of walking the
// same folder: readdir and reading every file the walk reads, and readdir and reading the metadata
// of every file the index lists. Warm cache: warm-up runs first, then floor and command alternate
// and the medians are reported.
//
//   story_commands_bench <universe folder> [timed runs]
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "../common/command_timing.hpp"
#include "../index-vault/raw_read.hpp"
#include "raw_stat.hpp"

namespace {

struct Series {
  std::vector<double> floor, dispatch, envelope, release, total;
  std::size_t text_bytes = 0;

  void add(double floor_ms, const bench::CommandTimes& times) {
    floor.push_back(floor_ms);
    dispatch.push_back(times.dispatch);
    envelope.push_back(times.envelope);
    release.push_back(times.release);
    total.push_back(times.total());
    text_bytes = times.text_bytes;
  }

  void report(const char* command, const char* floor_name) const {
    using bench::median;
    fmt::print("{} (reply text {:.1f} MiB)\n", command, text_bytes / 1048576.0);
    fmt::print("  {:<22}{:8.1f} ms\n", floor_name, median(floor));
    fmt::print("  {:<22}{:8.1f} ms\n", "command total", median(total));
    fmt::print("    {:<20}{:8.1f} ms\n", "dispatch + record", median(dispatch));
    fmt::print("    {:<20}{:8.1f} ms\n", "envelope text", median(envelope));
    fmt::print("    {:<20}{:8.1f} ms\n", "freeing", median(release));
    fmt::print("  ratio: total / floor {:.2f}, dispatch + record / floor {:.2f}\n", median(total) / median(floor),
               median(dispatch) / median(floor));
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fmt::print(stderr, "usage: {} <universe folder> [timed runs]\n", argv[0]);
    return 2;
  }
  const std::string folder = std::filesystem::canonical(argv[1]).native();
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 11;

  bench::BenchCommands commands;
  commands.choose(folder);
  const vorne::Json walk_args = {{"path", folder}};
  const vorne::Json index_args = {{"universePath", folder}};

  RawReadTotals read_totals;
  std::size_t listed = 0;
  for (int i = 0; i < 2; ++i) {
    read_totals = raw_read(folder);
    commands.time("read_universe_folder", walk_args);
    listed = raw_stat(folder);
    commands.time("index_canon_assets", index_args);
  }
  Series walk, index;
  for (int i = 0; i < runs; ++i) {
    // The floor is read before the command starts (argument order is unspecified).
    auto start = bench::Clock::now();
    read_totals = raw_read(folder);
    double floor_ms = bench::ms_since(start);
    walk.add(floor_ms, commands.time("read_universe_folder", walk_args));

    start = bench::Clock::now();
    listed = raw_stat(folder);
    floor_ms = bench::ms_since(start);
    index.add(floor_ms, commands.time("index_canon_assets", index_args));
  }

  fmt::print("folder: {} ({} files read, {:.1f} MiB; {} files outside the data folder)\n", folder, read_totals.files,
             read_totals.bytes / 1048576.0, listed);
  fmt::print("medians of {} runs:\n", runs);
  walk.report("read_universe_folder", "readdir + read floor");
  index.report("index_canon_assets", "readdir + stat floor");
  return 0;
}
