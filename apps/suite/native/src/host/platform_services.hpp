#pragma once
// The Linux implementations of the platform services, owned together for the life of the host.
#include "platform/credentials.hpp"
#include "platform/dialogs_gtk.hpp"
#include "platform/http.hpp"
#include "platform/opener.hpp"
#include "platform/trash.hpp"

namespace vorne::host {

struct PendingOpener : platform::Opener {
  Result<void> open_url(const std::string&) override { return fail("Opening links is not available."); }
  Result<void> reveal(const std::filesystem::path&) override { return fail("Revealing items is not available."); }
};
struct PendingTrash : platform::Trash {
  Result<void> move_to_trash(const std::filesystem::path&) override { return fail("Could not move item to Trash."); }
};
struct PendingCredentials : platform::CredentialStore {
  Result<std::optional<std::string>> read(const std::string&, const std::string&) override {
    return std::optional<std::string>{};
  }
  Result<void> write(const std::string&, const std::string&, const std::string&) override {
    return fail("The credential store is not available.");
  }
  Result<void> erase(const std::string&, const std::string&) override { return {}; }
};
struct PendingHttp : platform::HttpClient {
  Result<platform::HttpResponse> send(const platform::HttpRequest&, const platform::HttpProgress&) override {
    return fail("The network is not available.");
  }
};

struct PlatformServices {
  platform::GtkDialogs dialogs;
  PendingOpener opener;
  PendingTrash trash;
  PendingCredentials credentials;
  PendingHttp http;
};

}  // namespace vorne::host
