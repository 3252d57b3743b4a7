#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when any is missing.
#   scripts/deps.sh [build|test]   (default: both)
# "build" is what the release build, its install and the demo need; "test" adds the sanitizer
# builds' compiler, the test and measurement tools and the peers the benchmarks compare with.
set -euo pipefail

build=(
  build-essential cmake ninja-build ccache pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libbz2-dev libpng-dev libjpeg-dev libfftw3-dev libflac-dev libmad0-dev libsndfile1-dev
  libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
  libglew-dev libgl-dev libgl1-mesa-dri libx11-dev libxext-dev libxcursor-dev libxrandr-dev libxfixes-dev
  python3 bzip2 time
)
test=(
  xvfb xdotool xclip openbox
  clang clang-format libclang-rt-14-dev lld
  libebur128-dev libxml2-utils sox libsox-fmt-mp3 flac imagemagick python3-numpy python3-scipy espeak-ng
  pigz openssl
  ardour lv2file setbfree calf-plugins
)
case ${1:-all} in
  build) packages=("${build[@]}") ;;
  test) packages=("${test[@]}") ;;
  all) packages=("${build[@]}" "${test[@]}") ;;
  *) echo "deps.sh: unknown group $1 (build, test)" >&2; exit 2 ;;
esac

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
# Another install of this script's may still hold the package database: wait for it.
apt=(apt-get -o DPkg::Lock::Timeout=1800)
$sudo "${apt[@]}" update -qq
DEBIAN_FRONTEND=noninteractive $sudo "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
