#pragma once
// Work over a long list split into contiguous shares, one thread each: a universe of thousands of
// files is read several times faster by a few threads, the page cache feeding each at memory speed.
#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace vorne::base {

// How many shares `count` items make: one per `per_share` items at least, at most `max_shares`
// and the machine's threads, and at least one.
inline size_t share_count(size_t count, size_t per_share, size_t max_shares) {
  const size_t threads = std::max<size_t>(1, std::thread::hardware_concurrency());
  return std::clamp<size_t>(std::min(count / std::max<size_t>(1, per_share), threads), 1, std::max<size_t>(1, max_shares));
}

// Runs `work(share, from, to)` for each of `shares` contiguous shares of [0, count), the first on the
// calling thread, and returns once all have ended; the first failure is thrown again then. Callers
// keep one result per share and join them in order, so the outcome does not depend on timing.
template <class Work>
void run_shares(size_t count, size_t shares, Work&& work) {
  const size_t size = (count + shares - 1) / std::max<size_t>(1, shares);
  std::vector<std::exception_ptr> failures(shares);
  auto run = [&](size_t share) noexcept {
    try {
      const size_t from = std::min(count, share * size);
      work(share, from, std::min(count, from + size));
    } catch (...) {
      failures[share] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> threads;
    for (size_t share = 1; share < shares; ++share) threads.emplace_back(run, share);
    run(0);
  }
  for (auto& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

}  // namespace vorne::base
