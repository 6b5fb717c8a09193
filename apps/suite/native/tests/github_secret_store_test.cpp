#include <gtest/gtest.h>
#include <signal.h>

#include <random>

#include "platform/credentials_secret.hpp"
#include "child_process.hpp"
#include "vcs_test_support.hpp"

namespace vorne {
namespace {

// A private session bus with its own keyring daemon, so the real Secret Service is exercised
// without touching the user's keyring. Skips when neither it nor a running service is available.
class PrivateSecretService {
 public:
  PrivateSecretService() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return;  // use the session's own service
    auto bus = testing::run("dbus-daemon --session --fork --print-address=1 --print-pid=1");
    if (bus.exit_code != 0) return;
    std::istringstream lines(bus.text);
    std::string address;
    std::getline(lines, address);
    lines >> bus_pid_;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    // The daemon keeps its keyring files under the temporary home, never the user's.
    auto home = testing::quoted(control_.path());
    auto keyring = testing::run("echo -n vorne-test | HOME=" + home + " XDG_DATA_HOME=" + home +
                                " gnome-keyring-daemon --unlock --components=secrets --control-directory=" + home);
    (void)keyring;  // when it did not start, the test skips on its first read
  }
  ~PrivateSecretService() {
    // The keyring daemon leaves on its own once its bus is gone.
    if (bus_pid_ > 0) ::kill(bus_pid_, SIGTERM);
  }

 private:
  testing::TempDir control_;
  pid_t bus_pid_ = 0;
};

// Runs in a child process: the session bus connection is a per-process singleton, and a bus made
// for this test must not linger in the test process for the tests after it.
TEST(SecretServiceStore, StoresReadsAndErasesAGenericPassword) {
  std::string verdict = testing::in_child_process([]() -> std::string {
    PrivateSecretService service;
    platform::SecretServiceCredentialStore store;
    std::random_device random;
    const std::string name = "app.orvanel.vorne.test-" + std::to_string(random());
    auto absent = store.read(name, "github-oauth");
    if (!absent) return "SKIP no Secret Service is reachable on the session bus: " + absent.error();
    if (*absent) return "an item was found before any was written";
    auto written = store.write(name, "github-oauth", "gho_secret");
    if (!written) return "SKIP the Secret Service refused to store an item: " + written.error();
    auto read = store.read(name, "github-oauth");
    if (!read || *read != "gho_secret") return "the stored token did not read back";
    if (*store.read(name, "another-account")) return "items must be found by service and account";
    if (!store.write(name, "github-oauth", "gho_replaced") || *store.read(name, "github-oauth") != "gho_replaced") {
      return "the token was not replaced";
    }
    if (!store.erase(name, "github-oauth") || *store.read(name, "github-oauth")) return "the token was not erased";
    if (!store.erase(name, "github-oauth")) return "erasing nothing must be no failure";
    return "";
  });
  if (verdict.starts_with("SKIP ")) GTEST_SKIP() << verdict.substr(5);
  EXPECT_EQ(verdict, "");
}

}  // namespace
}  // namespace vorne
