// The self-updater without a window: release lookup, download progress, minisign checks made with
// our own key pairs, and the in-place replacement of an executable.
#include "platform/updater.hpp"

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>

#include "base/base64.hpp"
#include "command_env_fixture.hpp"

namespace vorne::platform::updater {
namespace {

using testing::TempDir;

// A minisign key pair made for the test, writing key and signature files the way the tool does.
struct SigningKey {
  // Raw bytes, not text: minisign places this eight-byte id between the two-letter algorithm tag
  // and the key or signature, so the length must stay at eight.
  std::string key_id = std::string(8, '\0');
  std::string public_key = std::string(crypto_sign_PUBLICKEYBYTES, '\0');
  std::string secret_key = std::string(crypto_sign_SECRETKEYBYTES, '\0');

  // sodium_init returns 0 the first time and 1 when the library is already set up, so a second key
  // in the same process passes too. Only a negative result means failure, and nothing below may
  // run before this call.
  SigningKey() {
    EXPECT_GE(sodium_init(), 0);
    // The random id lets two keys be told apart by id alone, which is what separates the
    // "different key" error from a plain signature mismatch.
    randombytes_buf(key_id.data(), key_id.size());
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(public_key.data()), reinterpret_cast<unsigned char*>(secret_key.data()));
  }

  // Returns the 64 raw bytes of a detached Ed25519 signature. That length is fixed, so the length
  // output of the call is passed as null.
  std::string sign_raw(const std::string& message) const {
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         reinterpret_cast<const unsigned char*>(secret_key.data()));
    return signature;
  }

  // Base64 of the two-line public key file, as the build setting holds it.
  std::string pubkey_setting() const {
    // The key line holds 2 tag bytes, 8 id bytes and 32 key bytes, 42 in all, which is 56 Base64
    // characters without padding. The whole file is then encoded once more below, so a reader has
    // to decode twice.
    std::string file = "untrusted comment: minisign public key\n" + base64::encode("Ed" + key_id + public_key) + "\n";
    return base64::encode(file);
  }

  // Builds the four-line signature file: untrusted comment at index 0, tagged signature at 1,
  // trusted comment at 2, global signature at 3. The tests pass these indexes to replace_line, so
  // the order of lines matters. The result is plain text; callers add the outer Base64 themselves
  // where a case needs it.
  std::string signature_file(const std::string& data, bool prehashed, const std::string& trusted_comment = "timestamp:1700000000\tfile:orvanel-vorne") const {
    std::string signed_data = data;
    // In prehashed mode the signature covers the 64-byte unkeyed BLAKE2b hash instead of the data.
    // The tag written below must agree with this choice, "ED" for hashed and "Ed" for direct,
    // because the verifier learns the mode from it.
    if (prehashed) {
      signed_data.assign(crypto_generichash_BYTES_MAX, '\0');
      crypto_generichash(reinterpret_cast<unsigned char*>(signed_data.data()), signed_data.size(),
                         reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr, 0);
    }
    const std::string signature = sign_raw(signed_data);
    // The global signature covers the raw signature bytes followed by the comment text without its
    // "trusted comment: " label. Editing the comment therefore breaks this signature and leaves
    // the one over the data valid.
    const std::string global = sign_raw(signature + trusted_comment);
    return "untrusted comment: signature from minisign secret key\n" + base64::encode((prehashed ? "ED" : "Ed") + key_id + signature) +
           "\ntrusted comment: " + trusted_comment + "\n" + base64::encode(global) + "\n";
  }
};

// Rebuilds the file with the line at a zero-based index exchanged. An empty replacement leaves an
// empty line rather than removing it, and an index past the end changes nothing. Each line gets a
// newline, even if the last one had none.
std::string replace_line(const std::string& file, std::size_t index, const std::string& line) {
  std::istringstream in(file);
  std::string out, current;
  for (std::size_t i = 0; std::getline(in, current); ++i) out += (i == index ? line : current) + "\n";
  return out;
}

// Starts from one good signature and spoils one thing per case, so the expected message shows
// which check caught it. Both signature modes, and both the encoded and the plain form of the
// file, have to verify.
TEST(MinisignVerification, AcceptsOnlyUntouchedDataSignedByTheTrustedKey) {
  const SigningKey key, other;
  const std::string data = "release bytes \x01\x02\x03";
  const std::string good = key.signature_file(data, true);

  // A signature made by another key but carrying the trusted key's id must still fail.
  SigningKey impostor = other;
  // The copy keeps the other secret key and borrows only the id. The id lookup then succeeds, and
  // the failure has to come from the signature check itself.
  impostor.key_id = key.key_id;

  struct Case {
    const char* name;
    std::string data, signature, pubkey;
    std::string error;  // empty: verifies
  };
  const std::vector<Case> cases = {
      {"prehashed signature, Base64 of the file", data, base64::encode(good), key.pubkey_setting(), ""},
      {"legacy signature, plain file text", data, key.signature_file(data, false), key.pubkey_setting(), ""},
      {"data changed after signing", data + "!", base64::encode(good), key.pubkey_setting(),
       "The update's signature does not match its contents."},
      {"another key's signature", data, base64::encode(other.signature_file(data, true)), key.pubkey_setting(),
       "The update was signed with a different key than this build trusts."},
      {"another key using the trusted key id", data, base64::encode(impostor.signature_file(data, true)), key.pubkey_setting(),
       "The update's signature does not match its contents."},
      {"trusted comment altered", data, base64::encode(replace_line(good, 2, "trusted comment: timestamp:1\tfile:other")),
       key.pubkey_setting(), "The update signature's trusted comment has been altered."},
      {"global signature missing", data, base64::encode(replace_line(good, 3, "")), key.pubkey_setting(),
       "The update signature is not a minisign signature."},
      {"not a signature at all", data, "c2lnbmF0dXJl", key.pubkey_setting(), "The update signature is not a minisign signature."},
      {"not a public key", data, base64::encode(good), base64::encode("untrusted comment: x\nAAAA\n"),
       "The update public key is not a minisign public key."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto verified = verify_minisign(c.data, c.signature, c.pubkey);
    if (c.error.empty()) {
      // The streamed error is evaluated only when the expectation fails, so error() is not called
      // on a successful result.
      EXPECT_TRUE(verified.has_value()) << verified.error();
    } else {
      // Has to be an assertion, since error() may be read only from a failed result. It leaves the
      // test at once, so later cases do not run after such a failure.
      ASSERT_FALSE(verified.has_value());
      EXPECT_EQ(verified.error(), c.error);
    }
  }
}

// The version in the signed comment must equal the offered version and also be above the installed
// one. Without the first rule an old, properly signed package could be announced under a newer
// number.
TEST(MinisignVerification, AReleaseMustBeSignedForTheVersionOfferedAndNewerThanThisOne) {
  const SigningKey key;
  const std::string data = "release bytes";
  const auto current = *config::parse_semantic_version("0.2.0");
  // Signs the data properly whatever the comment says, so the failures below come from the version
  // rules and not from a bad signature.
  auto offered = [&](const std::string& version, const std::string& comment) {
    return Release{version, "", "", "https://u.test/pkg", base64::encode(key.signature_file(data, true, comment))};
  };
  struct Case {
    const char* name;
    Release release;
    std::string error;  // empty: installs
  };
  // The version field is found among tabs or spaces, in any position tried here, and "v0.3.0"
  // matches an offer of "0.3.0". In the last case 0.2.0 matches the offer, so it passes the first
  // rule and is stopped by the second, because 0.2.0 is already installed.
  const std::vector<Case> cases = {
      {"signed for the offered version", offered("0.3.0", "timestamp:1700000000\tfile:orvanel-vorne\tversion:0.3.0"), ""},
      {"fields separated by spaces", offered("0.3.0", "timestamp:1700000000 version:v0.3.0 file:orvanel-vorne"), ""},
      {"an older signed release offered as newer", offered("0.3.0", "timestamp:1\tfile:orvanel-vorne\tversion:0.1.0"),
       "The update's signature was made for version 0.1.0, not 0.3.0."},
      {"a signature that names no version", offered("0.3.0", "timestamp:1700000000\tfile:orvanel-vorne"),
       "The update's signature does not name the version it was made for."},
      {"signed and offered, but not newer", offered("0.2.0", "timestamp:1\tversion:0.2.0"),
       "The update's signed version 0.2.0 is not newer than this installation."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto verified = verify_release(data, c.release, key.pubkey_setting(), current);
    if (c.error.empty()) {
      EXPECT_TRUE(verified.has_value()) << verified.error();
    } else {
      ASSERT_FALSE(verified.has_value());
      EXPECT_EQ(verified.error(), c.error);
    }
  }
}

// Answers by URL; a body may be delivered in chunks with or without an announced length.
class ScriptedHttpClient : public HttpClient {
 public:
  // Stays an aggregate so that a test can write {204, ""} and leave the length and chunk settings
  // at their defaults.
  struct Answer {
    long status = 200;
    std::string body;
    // When false, progress calls carry no total, as with a server that sends no content length.
    bool announce_length = true;
    // Bytes added per progress call. It must be above zero, or the loop in send would not advance.
    std::size_t chunk = 4;
  };
  // Matched on the complete URL, so a wrongly filled endpoint template shows up as a refused
  // connection.
  std::map<std::string, Answer> answers;
  // Requested URLs in order. They are recorded before the lookup, so failed requests appear too
  // and an empty list proves that nothing was sent.
  std::vector<std::string> asked;

  // Looks up the scripted answer, plays its progress and then returns the body in one piece.
  // Progress is played whatever the status is, so an error answer reports bytes as well.
  Result<HttpResponse> send(const HttpRequest& request, const HttpProgress& progress) override {
    asked.push_back(request.url);
    auto found = answers.find(request.url);
    // A URL without an answer acts as an unreachable server. The "unreachable server" case relies
    // on this text word for word.
    if (found == answers.end()) return fail("error sending request for url (" + request.url + "): connection refused");
    const Answer& answer = found->second;
    if (progress) {
      std::optional<std::uint64_t> total;
      if (answer.announce_length) total = answer.body.size();
      // Reports running totals, not chunk sizes. Ten bytes in chunks of 4 give at = 4, 8 and 12,
      // reported as 4, 8 and 10, and the loop ends at 16. An empty body makes no call at all.
      for (std::size_t at = answer.chunk; at < answer.body.size() + answer.chunk; at += answer.chunk) {
        progress(std::min(at, answer.body.size()), total);
      }
    }
    return HttpResponse{answer.status, {}, answer.body};
  }
};

// A complete lookup setup that succeeds once a manifest is served. The endpoint template, the
// target and manifest_url describe the same address and have to be changed together.
struct UpdateScene {
  ScriptedHttpClient http;
  // The lookup needs some key to be configured: clearing it gives an error of its own in the
  // refusal cases.
  config::UpdaterConfig settings{{"https://updates.example.test/orvanel-vorne/{{target}}/{{arch}}/{{current_version}}"}, "a2V5", "passive"};
  UpdateTarget target{"linux", "x86_64", "0.2.0"};
  // The same version as in target, here parsed for comparison, while the string in target fills
  // the URL.
  config::SemanticVersion current = *config::parse_semantic_version("0.2.0");
  const std::string manifest_url = "https://updates.example.test/orvanel-vorne/linux/x86_64/0.2.0";

  // Replaces the previous answer at the manifest address, so a test can call it repeatedly to
  // publish different versions. The platform entry is named after target and arch joined by a
  // dash, "linux-x86_64".
  void serve_manifest(const std::string& version, const std::string& package_url = "https://updates.example.test/pkg") {
    http.answers[manifest_url] = {200,
                                  R"({"version":")" + version + R"(","notes":"Fixes.","pub_date":"2024-05-01T00:00:00Z",)" +
                                      R"("platforms":{"linux-x86_64":{"url":")" + package_url + R"(","signature":"c2ln"}}})"};
  }
};

// Adds the scene to a fixture while UpdateScene itself remains an ordinary struct, which lets the
// refusal test create a fresh one for each case.
struct UpdateCheck : ::testing::Test, UpdateScene {};

TEST_F(UpdateCheck, OffersOnlyANewerRelease) {
  serve_manifest("0.3.0");
  auto found = check_for_update(http, settings, current, target);
  ASSERT_TRUE(found.has_value()) << found.error();
  // Two layers are checked: the outer result says that the lookup worked, the inner optional that
  // a newer release exists. Being up to date is a success with an empty optional.
  ASSERT_TRUE(found->has_value());
  EXPECT_EQ((*found)->version, "0.3.0");
  EXPECT_EQ((*found)->notes, "Fixes.");
  EXPECT_EQ((*found)->url, "https://updates.example.test/pkg");
  EXPECT_EQ((*found)->signature, "c2ln");
  EXPECT_EQ(http.asked, std::vector<std::string>{manifest_url});

  // A pre-release ranks below its release in semantic versioning, so 0.2.0-beta.1 is older than
  // the installed 0.2.0.
  for (const char* same_or_older : {"0.2.0", "0.1.9", "0.2.0-beta.1"}) {
    serve_manifest(same_or_older);
    auto answer = check_for_update(http, settings, current, target);
    ASSERT_TRUE(answer.has_value()) << answer.error();
    EXPECT_FALSE(answer->has_value()) << same_or_older;
  }
  // Status 204 with no body is a regular "no update" answer and must not reach the JSON parser as
  // an error.
  http.answers[manifest_url] = {204, ""};
  auto nothing = check_for_update(http, settings, current, target);
  ASSERT_TRUE(nothing.has_value());
  EXPECT_FALSE(nothing->has_value());
}

// Without a "platforms" table the url and signature are taken from the top level. The leading "v"
// is dropped from the version, so "v1.0.0" comes back as "1.0.0".
TEST_F(UpdateCheck, ReadsASinglePackageWithoutPlatformTable) {
  http.answers[manifest_url] = {200, R"({"version":"v1.0.0","url":"https://updates.example.test/one","signature":"s"})"};
  auto found = check_for_update(http, settings, current, target);
  ASSERT_TRUE(found.has_value() && found->has_value());
  EXPECT_EQ((*found)->version, "1.0.0");
  EXPECT_EQ((*found)->url, "https://updates.example.test/one");
}

TEST_F(UpdateCheck, RefusesWhatItCannotTrust) {
  struct Case {
    const char* name;
    // Receives the scene as a parameter instead of capturing it, so the table can be built before
    // the scenes exist.
    std::function<void(UpdateScene&)> arrange;
    std::string error;
  };
  // Messages quote the endpoint after its placeholders are filled, hence ".../linux" for a
  // template ending in {{target}}. The unreachable case arranges nothing, because a scene without
  // a manifest already has no answer to give.
  const std::vector<Case> cases = {
      {"plain HTTP endpoint", [](UpdateScene& t) { t.settings.endpoints = {"http://updates.example.test/{{target}}"}; },
       "The update endpoint must use HTTPS: http://updates.example.test/linux"},
      {"no endpoint", [](UpdateScene& t) { t.settings.endpoints.clear(); }, "No update endpoint is configured for this build."},
      {"no key", [](UpdateScene& t) { t.settings.pubkey.clear(); }, "No update public key is configured for this build."},
      {"plain HTTP package", [](UpdateScene& t) { t.serve_manifest("0.3.0", "http://updates.example.test/pkg"); },
       "The update package must be downloaded over HTTPS: http://updates.example.test/pkg"},
      {"server failure", [](UpdateScene& t) { t.http.answers[t.manifest_url] = {500, "oops"}; },
       "The update server answered with status 500."},
      {"unreadable description", [](UpdateScene& t) { t.http.answers[t.manifest_url] = {200, "<html>"}; },
       "The update server's release description could not be read."},
      {"no package for this platform",
       [](UpdateScene& t) { t.http.answers[t.manifest_url] = {200, R"({"version":"0.3.0","platforms":{"windows-x86_64":{"url":"https://x/y","signature":"s"}}})"}; },
       "The release 0.3.0 has no package for linux-x86_64."},
      {"unreachable server", [](UpdateScene&) {},
       "Could not reach the update server: error sending request for url (" + std::string("https://updates.example.test/orvanel-vorne/linux/x86_64/0.2.0") +
           "): connection refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene per case keeps one case's changed settings or answers out of the next.
    UpdateScene fresh;
    c.arrange(fresh);
    auto answer = check_for_update(fresh.http, fresh.settings, fresh.current, fresh.target);
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error(), c.error);
    // The scheme must be checked before the request goes out; an error given after contacting the
    // server would be too late.
    if (std::string(c.name) == "plain HTTP endpoint") {
      EXPECT_TRUE(fresh.http.asked.empty());
    }
  }
}

// The start callback runs once with the length, if known, and the chunk callback receives
// increments. The client reports totals of 4, 8 and 10, so passing those on unchanged would add up
// to 22 instead of 10.
TEST(UpdateDownload, ReportsTheAnnouncedLengthAndEveryChunk) {
  for (bool announce : {true, false}) {
    SCOPED_TRACE(announce ? "length announced" : "length unknown");
    ScriptedHttpClient http;
    http.answers["https://updates.example.test/pkg"] = {200, "0123456789", announce, 4};
    std::vector<std::optional<std::uint64_t>> starts;
    std::uint64_t received = 0;
    auto bytes = download_release(http, {"0.3.0", "", "", "https://updates.example.test/pkg", "s"},
                                  {[&](std::optional<std::uint64_t> length) { starts.push_back(length); },
                                   [&](std::uint64_t chunk) { received += chunk; }});
    ASSERT_TRUE(bytes.has_value()) << bytes.error();
    EXPECT_EQ(*bytes, "0123456789");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], announce ? std::optional<std::uint64_t>(10) : std::nullopt);
    EXPECT_EQ(received, 10u);
  }
}

// The body of an error answer must not be returned as if it were the package. The callbacks are
// left empty, so the download also has to cope without listeners.
TEST(UpdateDownload, FailsOnAnErrorStatus) {
  ScriptedHttpClient http;
  http.answers["https://updates.example.test/pkg"] = {404, "missing"};
  auto bytes = download_release(http, {"0.3.0", "", "", "https://updates.example.test/pkg", "s"}, {});
  ASSERT_FALSE(bytes.has_value());
  EXPECT_EQ(bytes.error(), "The update download answered with status 404.");
}

// A file that cannot be opened reads as an empty string, so compare against known contents rather
// than for emptiness.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream is closed at the end of the statement, so the bytes are on disk before the
// next call looks at them.
void write_file(const std::filesystem::path& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

TEST(ExecutableReplacement, SwapsTheContentsKeepingTheMode) {
  TempDir dir;
  const auto program = dir.path() / "orvanel-vorne";
  write_file(program, "old program");
  ::chmod(program.c_str(), 0750);

  // The explicit length of 20 counts 11 characters, the nul and 8 more. Built from the literal
  // alone, the string would end at the nul and the test would not notice a truncated binary.
  auto replaced = replace_executable(program, std::string("new program\0with nul", 20));
  ASSERT_TRUE(replaced.has_value()) << replaced.error();
  EXPECT_EQ(read_file(program), std::string("new program\0with nul", 20));
  struct stat info{};
  ASSERT_EQ(::stat(program.c_str(), &info), 0);
  // The mask removes the file type bits and keeps the permission and set-id bits.
  EXPECT_EQ(info.st_mode & 07777, 0750u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file is left";
}

// Covers a folder standing at the program's path and a parent folder that does not exist. For the
// second only the start of the message is compared.
TEST(ExecutableReplacement, ReportsAnInstallationThatCannotBeReplaced) {
  TempDir dir;
  const auto folder_in_the_way = dir.path() / "orvanel-vorne";
  std::filesystem::create_directories(folder_in_the_way);
  auto replaced = replace_executable(folder_in_the_way, "new");
  ASSERT_FALSE(replaced.has_value());
  EXPECT_EQ(replaced.error(), "The update could not be installed over " + folder_in_the_way.string() + ": it is not a regular file");

  auto missing = replace_executable(dir.path() / "gone" / "orvanel-vorne", "new");
  ASSERT_FALSE(missing.has_value());
  EXPECT_TRUE(missing.error().starts_with("The update could not be installed over ")) << missing.error();
  // The single entry is the blocking folder, so neither a temporary file nor the missing "gone"
  // folder was created.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "nothing was written";
}

// Uses a different architecture from the scene above, so a fixed "x86_64" would be noticed.
TEST(EndpointTemplate, FillsEveryPlaceholder) {
  EXPECT_EQ(fill_endpoint("https://u.test/orvanel-vorne/{{target}}/{{arch}}/{{current_version}}", {"linux", "aarch64", "0.2.0"}),
            "https://u.test/orvanel-vorne/linux/aarch64/0.2.0");
}

}  // namespace
}  // namespace vorne::platform::updater
