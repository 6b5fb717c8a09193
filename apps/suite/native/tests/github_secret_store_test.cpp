#include <gtest/gtest.h>
#include <signal.h>

#include <random>

#include "platform/credentials_secret.hpp"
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

TEST(SecretServiceStore, StoresReadsAndErasesAGenericPassword) {
  PrivateSecretService service;
  platform::SecretServiceCredentialStore store;
  std::random_device random;
  const std::string name = "app.orvanel.vorne.test-" + std::to_string(random());
  auto absent = store.read(name, "github-oauth");
  if (!absent) GTEST_SKIP() << "no Secret Service is reachable on the session bus: " << absent.error();
  EXPECT_EQ(*absent, std::nullopt);

  auto written = store.write(name, "github-oauth", "gho_secret");
  if (!written) GTEST_SKIP() << "the Secret Service refused to store an item: " << written.error();
  auto read = store.read(name, "github-oauth");
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, "gho_secret");
  EXPECT_EQ(*store.read(name, "another-account"), std::nullopt) << "items are found by service and account";

  ASSERT_TRUE(store.write(name, "github-oauth", "gho_replaced"));
  EXPECT_EQ(*store.read(name, "github-oauth"), "gho_replaced");
  ASSERT_TRUE(store.erase(name, "github-oauth"));
  EXPECT_EQ(*store.read(name, "github-oauth"), std::nullopt);
  EXPECT_TRUE(store.erase(name, "github-oauth")) << "erasing nothing is no failure";
}

}  // namespace
}  // namespace vorne
