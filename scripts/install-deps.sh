#!/usr/bin/env bash
# Installs the Debian 12 packages PlayerQuib builds and runs with, when any
# is missing. Needs root (or sudo) only when something must be installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  libsdl2-dev libgl-dev libglu1-mesa-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libfreetype-dev libfontconfig-dev fonts-liberation fonts-dejavu-core
  libsndfile1-dev libfftw3-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libpng-dev libjpeg62-turbo-dev zlib1g-dev
  liblua5.1-0-dev libtclap-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)
if [ "${QUIB_WITH_CLANG:-1}" = 1 ]; then
  # llvm brings the symbolizer that names functions in sanitizer reports.
  packages+=(clang libclang-rt-14-dev llvm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
