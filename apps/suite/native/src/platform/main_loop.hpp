#pragma once
// The main loop as worker threads reach it: hand a job over, or start something there (a dialog)
// and wait for its answer, which may come from a later signal. Once the host closes the loop (the
// window is gone), every later hand-off is refused and workers that wait are released at once.
#include <glib.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

namespace vorne::platform {

class MainLoop {
 public:
  // The loop of `context`; null means GLib's default context, the one the window runs.
  explicit MainLoop(GMainContext* context = nullptr);
  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;

  // True on the thread that runs the loop.
  bool is_current() const;

  // Runs `job` on the loop later; false (and `job` dropped) once the loop is closed.
  bool post(std::function<void()> job);

  // Runs `start` on the loop and waits until it calls `answer` (at once or from a later signal).
  // nullopt when the loop closes first, or when called on the loop's own thread and `start` did
  // not answer at once (waiting there would stop the loop). An answer after that is ignored.
  template <class T>
  std::optional<T> ask(std::function<void(std::function<void(T)> answer)> start);

  // Runs `job` on the loop and waits for it (at once on the loop's thread); false when the loop
  // was closed before it ran.
  bool run_and_wait(const std::function<void()>& job);

  // Refuses every later hand-off and releases every worker waiting for an answer.
  void close();
  bool closed() const;

 private:
  struct Pending {
    std::mutex mutex;
    std::condition_variable changed;
    bool settled = false;  // answered or refused
    virtual ~Pending() = default;
  };
  template <class T>
  struct Answer : Pending {
    std::optional<T> value;
  };

  // Waits until `pending` is settled; it is refused by close() meanwhile.
  void wait(const std::shared_ptr<Pending>& pending);

  GMainContext* context_;
  mutable std::mutex mutex_;
  bool closed_ = false;
  std::set<std::shared_ptr<Pending>> waiting_;
};

// The loop of the window, on GLib's default context.
MainLoop& main_loop();

template <class T>
std::optional<T> MainLoop::ask(std::function<void(std::function<void(T)> answer)> start) {
  auto pending = std::make_shared<Answer<T>>();
  std::function<void(T)> answer = [pending](T value) {
    std::lock_guard lock(pending->mutex);
    if (pending->settled) return;
    pending->value = std::move(value);
    pending->settled = true;
    pending->changed.notify_all();
  };
  if (is_current()) {
    start(answer);
    std::lock_guard lock(pending->mutex);
    pending->settled = true;
    return std::move(pending->value);
  }
  {
    std::lock_guard lock(mutex_);
    if (closed_) return std::nullopt;
    waiting_.insert(pending);
  }
  auto give_up = [pending] {
    std::lock_guard lock(pending->mutex);
    pending->settled = true;
    pending->changed.notify_all();
  };
  // A `start` that throws answers nothing; the worker must not wait for it.
  const bool posted = post([start = std::move(start), answer, give_up] {
    try {
      start(answer);
    } catch (...) {
      give_up();
      throw;
    }
  });
  if (!posted) give_up();
  wait(pending);
  std::lock_guard lock(pending->mutex);
  return std::move(pending->value);
}

}  // namespace vorne::platform
