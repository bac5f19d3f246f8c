#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Quillory needs.
# Does nothing when they are all present already.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config mold
  qt6-base-dev qt6-svg-dev qt6-pdf-dev qt6-qpa-plugins
  qcoro-qt6-dev
  libsqlite3-dev sqlite3
  nlohmann-json3-dev
  libquazip1-qt6-dev
  qtkeychain-qt6-dev libsecret-1-0 gnome-keyring dbus dbus-daemon dbus-x11
  at-spi2-core gir1.2-atspi-2.0 python3-gi
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  clang-format git ccache
  xvfb xauth fonts-dejavu-core
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg -s "$package" >/dev/null 2>&1; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
