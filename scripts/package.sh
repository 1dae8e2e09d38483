#!/usr/bin/env bash
# Builds the Debian package into dist/: quillon_<version>-1_amd64.deb. CPack's DEB generator
# packs what the CMake install rules name (cmake/QuillonPackage.cmake), reads the library
# dependencies off the binaries with dpkg-shlibdeps and strips them.
#   bash scripts/package.sh             an optimised build of its own, in build-pkg/
#   bash scripts/package.sh BUILD_DIR   the programs of an existing build
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build="${1:-build-pkg}"
if [ -z "${1:-}" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=OFF \
    -DQUILLON_BENCHMARKS=OFF > /dev/null
fi
cmake --build "$build"
mkdir -p dist
cpack -G DEB --config "$build/CPackConfig.cmake" -B dist > /dev/null
rm -rf dist/_CPack_Packages
ls -1 dist/quillon_*.deb
