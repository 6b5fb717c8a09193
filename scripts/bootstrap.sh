#!/usr/bin/env bash
# Installs what the build and the tests need: Debian packages (as root) and the npm packages of the lockfile.
# Idempotent: a second run installs nothing and finishes in seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  build-essential cmake ninja-build pkg-config git lld
  libgtk-3-dev libwebkit2gtk-4.1-dev webkit2gtk-driver
  nlohmann-json3-dev libfmt-dev libsimdjson-dev libbrotli-dev brotli
  libgit2-dev libcurl4-openssl-dev libsecret-1-dev libsodium-dev
  libgtest-dev googletest libssl-dev openssl
  xvfb xauth xdotool dbus-x11 at-spi2-core gnome-keyring
  chromium
)

missing=()
# The machine image brings its own Node.js and npm; Debian's are the fallback on a bare system.
command -v npm >/dev/null || APT_PACKAGES+=(nodejs npm)
for pkg in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "bootstrap: installing Debian packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# npm packages: reinstall only when the lockfile changed since the last install.
stamp=node_modules/.lock-stamp
if [ ! -f "$stamp" ] || ! cmp -s package-lock.json "$stamp"; then
  echo "bootstrap: installing npm packages"
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json "$stamp"
fi
