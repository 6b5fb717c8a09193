/*
 * Finds, downloads, checks and installs a newer release. Plain values pass from step to step:
 * check_for_update() turns the server's JSON into a Release, download_release() fetches the
 * package into memory, verify_release() checks those bytes against the Release's signature and
 * version, and replace_executable() writes them to disk. No state is kept between the steps, and
 * replace_executable() does no signature check itself, so the caller must run verify_release() on
 * the same bytes first. Failures come back as full sentences in the Result.
 */
#include "platform/updater.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <system_error>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/base64.hpp"
#include "base/files.hpp"
#include "base/text.hpp"

namespace vorne::platform::updater {

namespace {

constexpr std::size_t kKeyIdBytes = 8;
constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

bool is_https(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  return url.size() > scheme.size() && base::equals_ignoring_ascii_case(url.substr(0, scheme.size()), scheme);
}

// Drops one '\r' before each line end, and a final newline adds no empty line: "a\r\nb\n" gives
// "a" and "b".
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::string trimmed(std::string text) {
  // The parameter is unsigned char because std::isspace is undefined for negative char values,
  // which bytes above 127 can be.
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
  text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
  return text;
}

// Signatures and keys travel either as the minisign file itself or as the Base64 of that file.
std::string minisign_file_text(const std::string& given) {
  std::string text = trimmed(given);
  // The prefix contains a colon, which Base64 does not use, so the two forms cannot be confused.
  if (text.starts_with(kUntrustedPrefix)) return text;
  std::string compact;
  std::copy_if(text.begin(), text.end(), std::back_inserter(compact), [](unsigned char c) { return !std::isspace(c); });
  // Blanks were removed first, so Base64 wrapped over several lines still decodes. Text that does
  // not decode is passed on as it is and left to the callers' format checks.
  if (auto decoded = base64::decode(compact)) return *decoded;
  return text;
}

struct PublicKey {
  std::string key_id;
  std::string key;  // 32 bytes
};

Result<PublicKey> read_public_key(const std::string& pubkey_base64) {
  const auto lines = split_lines(minisign_file_text(pubkey_base64));
  if (lines.size() < 2 || !lines[0].starts_with(kUntrustedPrefix)) return fail("The update public key is not a minisign public key.");
  auto bytes = base64::decode(trimmed(lines[1]));
  // The decoded line holds 2 algorithm bytes, 8 bytes of key id and 32 of key, 42 in all. The
  // fields are cut at fixed offsets, so the size must match exactly.
  if (!bytes || bytes->size() != 2 + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES || !bytes->starts_with("Ed")) {
    return fail("The update public key is not a minisign public key.");
  }
  return PublicKey{bytes->substr(2, kKeyIdBytes), bytes->substr(2 + kKeyIdBytes)};
}

bool ed25519_verifies(std::string_view signature, std::string_view message, const std::string& key) {
  // libsodium gets no length for the signature or the key and reads 64 and 32 bytes, so callers
  // must have checked both sizes.
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                     reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                     reinterpret_cast<const unsigned char*>(key.data())) == 0;
}

std::string blake2b_512(const std::string& data) {
  // The largest BLAKE2b output is 64 bytes, the 512 bits that prehashed signatures are made over;
  // the null key below makes it a plain hash.
  std::string digest(crypto_generichash_BYTES_MAX, '\0');
  crypto_generichash(reinterpret_cast<unsigned char*>(digest.data()), digest.size(),
                     reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr, 0);
  return digest;
}

// This string goes into both the endpoint URL and the manifest's platform key, so the server has
// to spell processors the way uname does.
std::string processor_name() {
  utsname name{};
  if (uname(&name) == 0) return name.machine;
  return "unknown";
}

}  // namespace

UpdateTarget this_build_target(const std::string& current_version) {
  return {"linux", processor_name(), current_version};
}

// With target "linux", arch "x86_64" and version "0.3.0",
// "/{{target}}/{{arch}}/{{current_version}}" becomes "/linux/x86_64/0.3.0".
std::string fill_endpoint(const std::string& endpoint_template, const UpdateTarget& target) {
  std::string url = endpoint_template;
  base::replace_all(url, "{{target}}", target.target);
  base::replace_all(url, "{{arch}}", target.arch);
  base::replace_all(url, "{{current_version}}", target.current_version);
  return url;
}

Result<std::optional<Release>> check_for_update(HttpClient& http, const config::UpdaterConfig& settings,
                                                const config::SemanticVersion& current, const UpdateTarget& target) {
  // Only the first endpoint is ever used; later entries are not tried when it fails.
  if (settings.endpoints.empty() || settings.endpoints.front().empty()) {
    return fail("No update endpoint is configured for this build.");
  }
  if (settings.pubkey.empty()) return fail("No update public key is configured for this build.");
  const std::string url = fill_endpoint(settings.endpoints.front(), target);
  // Tested after the placeholders are filled, so the check covers the very URL that is requested.
  if (!is_https(url)) return fail(fmt::format("The update endpoint must use HTTPS: {}", url));

  auto response = http.send({.method = "GET", .url = url, .headers = {{"Accept", "application/json"}}});
  if (!response) return fail(fmt::format("Could not reach the update server: {}", response.error()));
  // The release server answers 204 when there is nothing newer for this installation.
  if (response->status == 204) return std::optional<Release>{};
  if (response->status < 200 || response->status >= 300) {
    return fail(fmt::format("The update server answered with status {}.", response->status));
  }

  const auto manifest = nlohmann::json::parse(response->body, nullptr, false);
  if (!manifest.is_object() || !manifest.contains("version") || !manifest["version"].is_string()) {
    return fail("The update server's release description could not be read.");
  }
  Release release;
  release.version = manifest["version"].get<std::string>();
  auto version = config::parse_semantic_version(release.version);
  if (!version) return fail(fmt::format("The update server announced an invalid version: {}", release.version));
  // Decided before the package fields are read, so a description of an old or equal version is no
  // error even if it lacks a URL or signature.
  if (!config::is_newer(*version, current)) return std::optional<Release>{};
  // "v0.3.0" becomes "0.3.0". signed_version() strips the same letter, and verify_release()
  // compares the two as text, so both must keep doing it.
  if (!release.version.empty() && release.version.front() == 'v') release.version.erase(0, 1);

  auto text_of = [](const nlohmann::json& object, const char* key) {
    return object.contains(key) && object[key].is_string() ? object[key].get<std::string>() : std::string();
  };
  release.notes = text_of(manifest, "notes");
  release.pub_date = text_of(manifest, "pub_date");
  const std::string platform_key = target.target + "-" + target.arch;
  // Two layouts are accepted: with a "platforms" object, the URL and signature come from an entry
  // such as "linux-x86_64"; without one, from the top level. The pointer refers into `manifest`,
  // which must outlive it.
  const nlohmann::json* source = &manifest;
  if (manifest.contains("platforms") && manifest["platforms"].is_object()) {
    const auto& platforms = manifest["platforms"];
    if (!platforms.contains(platform_key) || !platforms[platform_key].is_object()) {
      return fail(fmt::format("The release {} has no package for {}.", release.version, platform_key));
    }
    source = &platforms[platform_key];
  }
  release.url = text_of(*source, "url");
  release.signature = text_of(*source, "signature");
  if (release.url.empty() || release.signature.empty()) {
    return fail(fmt::format("The release {} has no package for {}.", release.version, platform_key));
  }
  if (!is_https(release.url)) return fail(fmt::format("The update package must be downloaded over HTTPS: {}", release.url));
  return std::optional<Release>{std::move(release)};
}

Result<std::string> download_release(HttpClient& http, const Release& release, const DownloadEvents& events) {
  // A Release is a plain struct that need not come from check_for_update(), so the scheme is
  // tested here as well.
  if (!is_https(release.url)) return fail(fmt::format("The update package must be downloaded over HTTPS: {}", release.url));
  bool started = false;
  std::uint64_t reported = 0;
  auto on_bytes = [&](std::uint64_t received, std::optional<std::uint64_t> total) {
    if (!started) {
      started = true;
      if (events.started) events.started(total);
    }
    // `received` is a running total while the event wants chunk lengths: totals of 100 and then
    // 250 are passed on as 100 and 150. A repeated total reports nothing.
    if (received > reported) {
      if (events.progress) events.progress(received - reported);
      reported = received;
    }
  };
  auto response = http.send({.method = "GET", .url = release.url, .headers = {}}, on_bytes);
  if (!response) return fail(fmt::format("Could not download the update: {}", response.error()));
  if (response->status < 200 || response->status >= 300) {
    return fail(fmt::format("The update download answered with status {}.", response->status));
  }
  // A client that reported less than it delivered (or nothing at all) still ends at the full size.
  if (!started && events.started) events.started(std::nullopt);
  // With 250 bytes reported and a body of 300, this adds the last 50, so the chunks sum to the
  // size of the body.
  if (response->body.size() > reported && events.progress) events.progress(response->body.size() - reported);
  return std::move(response->body);
}

Result<std::string> verify_minisign(const std::string& data, const std::string& signature, const std::string& pubkey_base64) {
  // A repeated call returns 1, which is fine; only a negative result is a failure.
  if (sodium_init() < 0) return fail("The signature library could not be started.");
  auto key = read_public_key(pubkey_base64);
  if (!key) return fail(key.error());

  const auto lines = split_lines(minisign_file_text(signature));
  // The four lines are the untrusted comment, the signature of the data, the trusted comment and
  // the global signature.
  if (lines.size() < 4 || !lines[0].starts_with(kUntrustedPrefix) || !lines[2].starts_with(kTrustedPrefix)) {
    return fail("The update signature is not a minisign signature.");
  }
  auto signature_bytes = base64::decode(trimmed(lines[1]));
  auto global_signature = base64::decode(trimmed(lines[3]));
  // The first blob is 2 algorithm bytes, 8 of key id and a 64-byte signature, 74 in all; the
  // global signature is a bare 64 bytes.
  if (!signature_bytes || signature_bytes->size() != 2 + kKeyIdBytes + crypto_sign_BYTES || !global_signature ||
      global_signature->size() != crypto_sign_BYTES) {
    return fail("The update signature is not a minisign signature.");
  }
  const std::string algorithm = signature_bytes->substr(0, 2);
  if (algorithm != "Ed" && algorithm != "ED") return fail("The update signature uses an unknown algorithm.");
  // The id is only a label and proves nothing. Comparing it first gives a wrong key its own
  // message instead of a failed signature check.
  if (signature_bytes->substr(2, kKeyIdBytes) != key->key_id) {
    return fail("The update was signed with a different key than this build trusts.");
  }
  const std::string_view raw_signature = std::string_view(*signature_bytes).substr(2 + kKeyIdBytes);
  // "ED" signs the 64-byte digest of the data, "Ed" the data itself. The names differ only in
  // case, so this comparison must stay case-sensitive.
  const bool prehashed = algorithm == "ED";
  const bool verified = prehashed ? ed25519_verifies(raw_signature, blake2b_512(data), key->key)
                                  : ed25519_verifies(raw_signature, data, key->key);
  if (!verified) return fail("The update's signature does not match its contents.");

  const std::string trusted_comment = lines[2].substr(kTrustedPrefix.size());
  // The global signature covers the 64 raw signature bytes followed by the comment without its
  // prefix. That ties the comment, and the version read from it, to this one data signature.
  const std::string signed_comment = std::string(raw_signature) + trusted_comment;
  if (!ed25519_verifies(*global_signature, signed_comment, key->key)) {
    return fail("The update signature's trusted comment has been altered.");
  }
  return trusted_comment;
}

std::optional<std::string> signed_version(std::string_view trusted_comment) {
  constexpr std::string_view kField = "version:";
  size_t at = 0;
  while (at < trusted_comment.size()) {
    // The last field has no separator after it, so npos is clamped to the end. In
    // "timestamp:1\tversion:v0.3.0" the first field ends at 11, the next starts at 12 and gives
    // "0.3.0". Doubled separators only produce empty fields, which match nothing.
    const size_t end = std::min(trusted_comment.find_first_of(" \t", at), trusted_comment.size());
    const auto field = trusted_comment.substr(at, end - at);
    if (field.starts_with(kField)) {
      std::string version(field.substr(kField.size()));
      if (!version.empty() && version.front() == 'v') version.erase(0, 1);
      return version;
    }
    at = end + 1;
  }
  return std::nullopt;
}

Result<void> verify_release(const std::string& data, const Release& release, const std::string& pubkey_base64,
                            const config::SemanticVersion& current) {
  auto comment = verify_minisign(data, release.signature, pubkey_base64);
  if (!comment) return fail(comment.error());
  // The server's description is not signed; the trusted comment is. An older signed package
  // offered under a newer version number is a downgrade.
  const auto version = signed_version(*comment);
  if (!version) return fail("The update's signature does not name the version it was made for.");
  const auto parsed = config::parse_semantic_version(*version);
  // Compared as text, not by precedence, so the signed version must be spelled exactly as the
  // server's apart from a leading 'v'. A version that does not parse gets the same message.
  if (*version != release.version || !parsed) {
    return fail(fmt::format("The update's signature was made for version {}, not {}.", *version, release.version));
  }
  // check_for_update() compared the server's claim with `current`; here the signed number itself
  // has to pass that test.
  if (!config::is_newer(*parsed, current)) {
    return fail(fmt::format("The update's signed version {} is not newer than this installation.", *version));
  }
  return {};
}

Result<void> replace_executable(const std::filesystem::path& executable, const std::string& contents) {
  auto cannot = [&](const std::string& why) {
    return fail(fmt::format("The update could not be installed over {}: {}", executable.string(), why));
  };
  struct stat current{};
  if (::stat(executable.c_str(), &current) != 0) return cannot(base::error_text(errno));
  if (!S_ISREG(current.st_mode)) return cannot("it is not a regular file");

  // Passing on an open descriptor keeps the replacement in this one folder, even if its path is
  // renamed meanwhile.
  base::UniqueFd folder(::open(executable.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return cannot(base::error_text(errno));
  // Built beside the program and renamed over it, keeping its mode: a crash leaves the old program.
  auto replaced = base::replace_in_folder(folder.get(), executable.filename().string(), current.st_mode & 07777,
                                          [&](int fd) { return base::write_all(fd, contents); });
  if (!replaced) return cannot(replaced.error());
  return {};
}

Result<std::filesystem::path> running_executable() {
  std::error_code error;
  // Once the file has been replaced, Linux adds " (deleted)" to this link's target, so a late call
  // would return a path that does not exist.
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return fail(fmt::format("The running program could not be located: {}", error.message()));
  return path;
}

}  // namespace vorne::platform::updater
