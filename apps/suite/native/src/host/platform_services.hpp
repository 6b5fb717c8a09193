#pragma once
// The Linux implementations of the platform services, owned together for the life of the host.
#include <memory>

#include "platform/credentials_secret.hpp"
#include "platform/dialogs_gtk.hpp"
#include "platform/http_curl.hpp"
#include "platform/opener_linux.hpp"
#include "platform/preset_dialogs.hpp"
#include "platform/trash_gio.hpp"

namespace vorne::host {

struct PlatformServices {
  platform::GtkDialogs gtk_dialogs;
  std::unique_ptr<platform::PresetAnswerDialogs> preset_dialogs;  // automation mode with an answers file
  platform::LinuxOpener opener;
  platform::GioTrash trash;
  platform::SecretServiceCredentialStore credentials;
  platform::CurlHttpClient http;

  platform::Dialogs& dialogs() {
    if (preset_dialogs) return *preset_dialogs;
    return gtk_dialogs;
  }
};

}  // namespace vorne::host
