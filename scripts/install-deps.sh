#!/usr/bin/env bash
# Installs, from Debian 12's own packages, whatever of the build, test and run
# dependencies this machine still lacks. Quick when everything is there.
# clang-tidy checks the names. dpkg-dev and file let CPack compute the package's dependencies; lintian and
# the two validators check the package.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-format clang-tidy git
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n shared-mime-info libgl-dev
  libeigen3-dev libboost-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 xvfb xauth locales
  dpkg-dev file lintian desktop-file-utils appstream groff-base
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The number streams are tested under a Russian locale, whose decimal separator is
# the comma.
if ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; then
  echo "Generating the ru_RU.UTF-8 locale"
  $SUDO sed -i 's/^# *\(ru_RU.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ru_RU.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
