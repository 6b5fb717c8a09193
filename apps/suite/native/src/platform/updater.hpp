#pragma once
// The self-updater without a window: find a newer release, download it, check its minisign
// signature and put it in place of the running executable.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <string>

#include "base/result.hpp"
#include "config/app_config.hpp"
#include "platform/http.hpp"

namespace vorne::platform::updater {

// What the endpoint template's placeholders are filled with for this build.
struct UpdateTarget {
  std::string target;  // operating system, "linux"
  std::string arch;    // processor, "x86_64", "aarch64", ...
  std::string current_version;
};

UpdateTarget this_build_target(const std::string& current_version);

struct Release {
  std::string version;
  std::string notes;
  std::string pub_date;
  std::string url;
  std::string signature;  // Base64 of the minisign signature file (its plain text is accepted too)
};

std::string fill_endpoint(const std::string& endpoint_template, const UpdateTarget& target);

// Asks the endpoint for its release description. Answers the release only when it is newer than
// `current`; nullopt when this installation is the newest. Only HTTPS endpoints are contacted.
Result<std::optional<Release>> check_for_update(HttpClient& http, const config::UpdaterConfig& settings,
                                                const config::SemanticVersion& current, const UpdateTarget& target);

// Download progress as the page follows it: the announced length once, then every received chunk.
struct DownloadEvents {
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  std::function<void(std::uint64_t chunk_length)> progress;
};

Result<std::string> download_release(HttpClient& http, const Release& release, const DownloadEvents& events);

// Checks `data` against a minisign signature (legacy "Ed" or BLAKE2b-prehashed "ED") made by the
// key in `pubkey_base64` (Base64 of the two-line key file), including the global signature that
// binds the trusted comment. Answers the trusted comment.
Result<std::string> verify_minisign(const std::string& data, const std::string& signature,
                                    const std::string& pubkey_base64);

// The version a signature was made for: the "version:<x.y.z>" field of its trusted comment,
// among fields separated by spaces or tabs ("timestamp:1700000000\tfile:orvanel-vorne\tversion:0.3.0").
std::optional<std::string> signed_version(std::string_view trusted_comment);

// The signature check of a downloaded release: a valid signature by the trusted key, made for
// exactly the version the server offered, and that version newer than `current`.
Result<void> verify_release(const std::string& data, const Release& release, const std::string& pubkey_base64,
                            const config::SemanticVersion& current);

// Replaces `executable` with `contents`: a temporary file in the same folder, flushed, given the
// old file's mode, then renamed over it, so the old program stays whole until the new one is complete.
Result<void> replace_executable(const std::filesystem::path& executable, const std::string& contents);

// The file the running program was started from. Read it at start-up: once an install has replaced
// the file, the running image's link names the old, deleted one.
Result<std::filesystem::path> running_executable();

}  // namespace vorne::platform::updater
