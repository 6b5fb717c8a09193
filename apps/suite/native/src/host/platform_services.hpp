#pragma once
// The Linux implementations of the platform services, owned together for the life of the host.
#include "platform/credentials_secret.hpp"
#include "platform/dialogs_gtk.hpp"
#include "platform/http_curl.hpp"
#include "platform/opener_linux.hpp"
#include "platform/trash_gio.hpp"

namespace vorne::host {

struct PlatformServices {
  platform::GtkDialogs dialogs;
  platform::LinuxOpener opener;
  platform::GioTrash trash;
  platform::SecretServiceCredentialStore credentials;
  platform::CurlHttpClient http;
};

}  // namespace vorne::host
