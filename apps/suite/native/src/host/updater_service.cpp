#include "host/updater_service.hpp"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <atomic>
#include <thread>

#include "platform/http_curl.hpp"
#include "platform/updater.hpp"

namespace vorne::host {

namespace upd = platform::updater;

// Touched on the main thread only: by calls from the page and by results posted from workers.
// Workers hold it only to post; once the service is gone (`alive` false) late results are dropped.
struct UpdaterService::State {
  bool alive = true;
  Emit emit;
  std::optional<upd::Release> pending;  // the newer release found by the last check
  bool installing = false;
  unsigned long next_id = 1;
};

namespace {

using StatePtr = std::shared_ptr<UpdaterService::State>;

// Hands `job` to the main loop; safe from any thread, never waits.
void post_to_main(const StatePtr& state, std::function<void(UpdaterService::State&)> job) {
  struct Posted {
    StatePtr state;
    std::function<void(UpdaterService::State&)> job;
  };
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      +[](gpointer data) -> gboolean {
        // An idle callback: nothing thrown may leave it.
        auto* posted = static_cast<Posted*>(data);
        try {
          if (posted->state->alive) posted->job(*posted->state);
        } catch (const std::exception& error) {
          std::fprintf(stderr, "an update event failed: %s\n", error.what());
        } catch (...) {
          std::fputs("an update event failed\n", stderr);
        }
        return G_SOURCE_REMOVE;
      },
      new Posted{state, std::move(job)}, +[](gpointer data) { delete static_cast<Posted*>(data); });
}

void emit_on_main(const StatePtr& state, std::string event, Json payload) {
  post_to_main(state, [event = std::move(event), payload = std::move(payload)](UpdaterService::State& s) {
    if (s.emit) s.emit(event, payload);
  });
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

Json release_json(const upd::Release& release) {
  return Json{{"version", release.version}, {"notes", release.notes}, {"pubDate", release.pub_date}};
}

}  // namespace

UpdaterService::UpdaterService(const config::AppConfig& config, Emit emit, bool automation,
                               std::filesystem::path executable)
    : settings_(config.updater), version_text_(config.version_text), version_(config.version),
      executable_(std::move(executable)), state_(std::make_shared<State>()) {
  state_->emit = std::move(emit);
  if (automation) {
    if (auto endpoint = environment("VORNE_UPDATE_ENDPOINT"); !endpoint.empty()) settings_.endpoints = {endpoint};
    if (auto pubkey = environment("VORNE_UPDATE_PUBKEY"); !pubkey.empty()) settings_.pubkey = pubkey;
    ca_file_ = environment("VORNE_UPDATE_CA_FILE");
  }
}

UpdaterService::~UpdaterService() {
  state_->alive = false;
  // A transfer in flight is cut off; each thread then ends promptly and is joined here, before
  // the process runs its static destructors.
  for (auto& worker : workers_) worker.thread.request_stop();
  workers_.clear();
}

void UpdaterService::start_worker(std::function<void(std::stop_token)> work) {
  std::erase_if(workers_, [](const Worker& worker) { return worker.done->load(); });
  auto done = std::make_shared<std::atomic<bool>>(false);
  workers_.push_back(Worker{std::jthread([work = std::move(work), done](std::stop_token stop) {
                              work(stop);
                              done->store(true);
                            }),
                            done});
}

bridge::Reply UpdaterService::call(const std::string& command, const bridge::Args& args) {
  if (command == "check") return start_check();
  if (command == "download_and_install") return start_install(args);
  return fail("plugin:updater|" + command + " is not available on this system.");
}

namespace {

// The automation-only test authority, else the system's store.
std::optional<std::filesystem::path> trusted_authorities(const std::string& ca_file) {
  if (ca_file.empty()) return std::nullopt;
  return std::filesystem::path(ca_file);
}

}  // namespace

// Workers own copies of everything they use (their HTTP client included) and reach the service's
// state only through the main loop, so quitting during a slow download stops it without waiting
// for the server.
bridge::Reply UpdaterService::start_check() {
  const unsigned long id = state_->next_id++;
  start_worker([state = state_, settings = settings_, version = version_, target = upd::this_build_target(version_text_),
                ca_file = ca_file_, id](std::stop_token stop) {
    platform::CurlHttpClient http(trusted_authorities(ca_file), stop);
    auto found = upd::check_for_update(http, settings, version, target);
    post_to_main(state, [found = std::move(found), id](State& s) {
      Json payload{{"id", id}};
      if (!found) {
        payload["failure"] = found.error();
      } else {
        s.pending = *found;
        payload["update"] = *found ? release_json(**found) : Json(nullptr);
      }
      if (s.emit) s.emit("updater-check", payload);
    });
  });
  return Json{{"id", id}};
}

bridge::Reply UpdaterService::start_install(const bridge::Args& args) {
  auto asked = args.optional_text("version");
  if (!asked) return fail(asked.error());
  const std::string version = asked->value_or("");
  if (!state_->pending || (!version.empty() && version != state_->pending->version)) {
    return fail("No update is ready to install. Check for updates first.");
  }
  if (state_->installing) return fail("An update is already being installed.");
  if (executable_.empty()) return fail("The running program could not be located.");

  const unsigned long id = state_->next_id++;
  start_worker([state = state_, release = *state_->pending, pubkey = settings_.pubkey, current = version_,
                ca_file = ca_file_, executable = executable_, id](std::stop_token stop) {
    platform::CurlHttpClient http(trusted_authorities(ca_file), stop);
    auto progress = [&](Json fields) {
      fields["id"] = id;
      emit_on_main(state, "updater-progress", std::move(fields));
    };
    // Chunks are gathered into steps of about a percent (or 256 KiB when the length is unknown),
    // so a large download does not flood the page with thousands of events.
    std::uint64_t step = 256 * 1024, unsent = 0;
    auto flush = [&] {
      if (unsent > 0) progress({{"event", "Progress"}, {"chunkLength", unsent}});
      unsent = 0;
    };
    auto installed = [&]() -> Result<void> {
      auto bytes = upd::download_release(
          http, release,
          {[&](std::optional<std::uint64_t> length) {
             if (length) step = std::max<std::uint64_t>(*length / 100, 1);
             progress({{"event", "Started"}, {"contentLength", length ? Json(*length) : Json(nullptr)}});
           },
           [&](std::uint64_t chunk) {
             unsent += chunk;
             if (unsent >= step) flush();
           }});
      flush();
      if (!bytes) return fail(bytes.error());
      progress({{"event", "Finished"}});
      if (auto verified = upd::verify_release(*bytes, release, pubkey, current); !verified) return verified;
      return upd::replace_executable(executable, *bytes);
    }();
    post_to_main(state, [](State& s) { s.installing = false; });
    if (installed) {
      progress({{"event", "Installed"}, {"version", release.version}});
    } else {
      progress({{"event", "Failed"}, {"message", installed.error()}});
    }
  });
  state_->installing = true;
  return Json{{"id", id}};
}

}  // namespace vorne::host
