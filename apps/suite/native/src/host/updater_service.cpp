#include "host/updater_service.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/http_curl.hpp"
#include "platform/updater.hpp"

namespace vorne::host {

namespace upd = platform::updater;

// Touched on the main thread only: by calls from the page and by results handed back from the pool.
// Jobs hold it only to hand results back; once the service is gone (`alive` false) late results
// are dropped.
struct UpdaterService::State {
  bool alive = true;
  Emit emit;
  std::optional<upd::Release> pending;  // the newer release found by the last check
  bool installing = false;
  unsigned long next_id = 1;
};

namespace {

using StatePtr = std::shared_ptr<UpdaterService::State>;

// Hands `job` to the main loop from a pool job; dropped once the service is gone.
void post_to_main(bridge::Executor& executor, const StatePtr& state, std::function<void(UpdaterService::State&)> job) {
  executor.run_on_main([state, job = std::move(job)] {
    if (state->alive) job(*state);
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

UpdaterService::UpdaterService(const config::AppConfig& config, bridge::Executor& executor, Emit emit, bool automation,
                               std::filesystem::path executable)
    : executor_(executor),
      settings_(config.updater),
      version_text_(config.version_text),
      version_(config.version),
      executable_(std::move(executable)),
      state_(std::make_shared<State>()) {
  state_->emit = std::move(emit);
  if (automation) {
    if (auto endpoint = environment("VORNE_UPDATE_ENDPOINT"); !endpoint.empty()) settings_.endpoints = {endpoint};
    if (auto pubkey = environment("VORNE_UPDATE_PUBKEY"); !pubkey.empty()) settings_.pubkey = pubkey;
    ca_file_ = environment("VORNE_UPDATE_CA_FILE");
  }
}

UpdaterService::~UpdaterService() {
  state_->alive = false;
  stop();
}

void UpdaterService::stop() { stop_.request_stop(); }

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

// Pool jobs own copies of everything they use (their HTTP client included) and reach the service's
// state only through the main loop, so quitting during a slow download stops it without waiting
// for the server.
bridge::Reply UpdaterService::start_check() {
  const unsigned long id = state_->next_id++;
  executor_.run_on_worker([&executor = executor_, state = state_, settings = settings_, version = version_,
                           target = upd::this_build_target(version_text_), ca_file = ca_file_, stop = stop_.get_token(),
                           id] {
    platform::CurlHttpClient http(trusted_authorities(ca_file), stop);
    auto found = upd::check_for_update(http, settings, version, target);
    post_to_main(executor, state, [found = std::move(found), id](State& s) {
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
  // Marked before the job is handed over: an executor may run it, and its reply, at once.
  state_->installing = true;
  executor_.run_on_worker([&executor = executor_, state = state_, release = *state_->pending, pubkey = settings_.pubkey,
                           current = version_, ca_file = ca_file_, executable = executable_, stop = stop_.get_token(),
                           id] {
    platform::CurlHttpClient http(trusted_authorities(ca_file), stop);
    auto progress = [&](Json fields) {
      fields["id"] = id;
      post_to_main(executor, state, [fields = std::move(fields)](State& s) {
        if (s.emit) s.emit("updater-progress", fields);
      });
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
    post_to_main(executor, state, [](State& s) { s.installing = false; });
    if (installed) {
      progress({{"event", "Installed"}, {"version", release.version}});
    } else {
      progress({{"event", "Failed"}, {"message", installed.error()}});
    }
  });
  return Json{{"id", id}};
}

}  // namespace vorne::host
