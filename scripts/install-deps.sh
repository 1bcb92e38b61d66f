#!/usr/bin/env bash
# Installs the Debian packages Korvan needs to build, test and run. Idempotent:
# prints nothing and touches nothing when everything is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache clang-format
  qt6-base-dev qt6-qpa-plugins libqt6sql6-sqlite libqt6sql6-psql qt6-charts-dev
  postgresql libpq-dev
  qt6-webengine-dev qt6-webchannel-dev libsqlite3-dev libjs-leaflet
  libxlsxwriter-dev libfreexl-dev libzip-dev libkainjow-mustache-dev libsodium-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-noto-cjk imagemagick poppler-utils
  libreoffice-calc-nogui qt6-translations-l10n
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
