#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libbz2-dev libpng-dev libjpeg-dev libfftw3-dev libflac-dev libmad0-dev libsndfile1-dev
  libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
  libglew-dev libgl-dev libgl1-mesa-dri libx11-dev libxext-dev libxcursor-dev libxrandr-dev libxfixes-dev xvfb xdotool xclip
  clang clang-format libclang-rt-14-dev lld
  libebur128-dev libxml2-utils sox libsox-fmt-mp3 flac imagemagick python3 python3-numpy python3-scipy espeak-ng
  bzip2 pigz openssl
  ardour lv2file setbfree calf-plugins time
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
