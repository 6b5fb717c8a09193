#pragma once
// A certificate authority of the tests' own, made with the openssl command line in a temporary
// folder, and a server certificate it signed for 127.0.0.1. Clients of a loopback HTTPS server
// trust `ca_file` and nothing else.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "command_env_fixture.hpp"

namespace vorne::testing {

class TestCertificateAuthority {
 public:
  TestCertificateAuthority() {
    const auto& dir = folder_.path();
    std::ofstream(dir / "server.ext") << "basicConstraints=CA:FALSE\n"
                                         "keyUsage=digitalSignature,keyEncipherment\n"
                                         "extendedKeyUsage=serverAuth\n"
                                         // The DNS form too: some TLS stacks match an address only there.
                                         "subjectAltName=IP:127.0.0.1,DNS:127.0.0.1\n";
    const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    run_openssl("req -x509 -days 2" + key + " -subj '/CN=Vorne Test Authority' -keyout ca.key -out ca.pem");
    run_openssl("req -new" + key + " -subj '/CN=127.0.0.1' -keyout server.key -out server.csr");
    run_openssl("x509 -req -days 1 -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -extfile server.ext"
                " -out server.pem");
  }
  TestCertificateAuthority(const TestCertificateAuthority&) = delete;
  TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

  // One authority for the whole test run: its files never change once made.
  static const TestCertificateAuthority& shared() {
    static const TestCertificateAuthority authority;
    return authority;
  }

  std::filesystem::path ca_file() const { return folder_.path() / "ca.pem"; }
  std::filesystem::path server_certificate() const { return folder_.path() / "server.pem"; }
  std::filesystem::path server_key() const { return folder_.path() / "server.key"; }
  // Empty when every file was made; otherwise what openssl said.
  const std::string& problem() const { return problem_; }

 private:
  void run_openssl(const std::string& arguments) {
    if (!problem_.empty()) return;
    std::string log = (folder_.path() / "openssl.log").string();
    std::string command = "cd '" + folder_.path().string() + "' && openssl " + arguments + " >'" + log + "' 2>&1";
    if (std::system(command.c_str()) != 0) {
      std::stringstream text;
      text << std::ifstream(log).rdbuf();
      problem_ = "openssl " + arguments + ": " + text.str();
    }
  }

  TempDir folder_;
  std::string problem_;
};

}  // namespace vorne::testing
