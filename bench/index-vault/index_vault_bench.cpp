// Times `index_vault` as the page receives it (dispatch, scan, reply, envelope text, freeing both)
// against the floor of walking the same folder and reading the same files. Warm cache: warm-up
// runs first, then the runs alternate and the medians are reported.
//
//   index_vault_bench <universe folder> [timed runs]
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "../common/command_timing.hpp"
#include "bridge/reply_envelope.hpp"
#include "raw_read.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    fmt::print(stderr, "usage: {} <universe folder> [timed runs]\n", argv[0]);
    return 2;
  }
  const std::string folder = std::filesystem::canonical(argv[1]).native();
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 11;

  bench::BenchCommands commands;
  commands.choose(folder);
  // What the window's host writes for the page: the reply as lines, texts as UTF-16 where not ASCII,
  // in pieces written side by side.
  const auto lines = [](const vorne::bridge::Reply& reply) {
    return vorne::bridge::reply_line_pieces(reply, vorne::bridge::kReplyLineBytes, vorne::bridge::WideText::utf16);
  };
  const vorne::Json args = {{"path", folder}};

  RawReadTotals totals;
  for (int i = 0; i < 2; ++i) {
    totals = raw_read(folder);
    commands.time("index_vault", args, lines);
  }
  std::vector<double> floor, dispatch, envelope, release, total;
  std::size_t text_bytes = 0;
  for (int i = 0; i < runs; ++i) {
    auto start = bench::Clock::now();
    totals = raw_read(folder);
    floor.push_back(bench::ms_since(start));
    auto times = commands.time("index_vault", args, lines);
    dispatch.push_back(times.dispatch);
    envelope.push_back(times.envelope);
    release.push_back(times.release);
    total.push_back(times.total());
    text_bytes = times.text_bytes;
  }

  using bench::median;
  fmt::print("folder: {} ({} files read, {:.1f} MiB)\n", folder, totals.files, totals.bytes / 1048576.0);
  fmt::print("reply text: {:.1f} MiB\n", text_bytes / 1048576.0);
  fmt::print("medians of {} runs:\n", runs);
  fmt::print("  raw read floor      {:8.1f} ms\n", median(floor));
  fmt::print("  index_vault total   {:8.1f} ms\n", median(total));
  fmt::print("    dispatch + record {:8.1f} ms\n", median(dispatch));
  fmt::print("    reply lines       {:8.1f} ms\n", median(envelope));
  fmt::print("    freeing           {:8.1f} ms\n", median(release));
  fmt::print("ratio (total / floor): {:.2f}\n", median(total) / median(floor));
  return 0;
}
