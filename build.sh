#!/bin/sh
# Sets up a Debian 12 machine, builds, and either starts the game or runs every test.
#   ./build.sh run    build and play
#   ./build.sh test   build and run all tests
# Extra arguments after "run" go to the game (see ./build/talvex --help).
set -eu
cd "$(dirname "$0")"
mode="${1:-run}"
[ $# -gt 0 ] && shift

packages="build-essential cmake pkg-config libsdl2-dev libx11-dev libsdl2-image-dev libsdl2-mixer-dev libmpg123-dev libsdl2-ttf-dev libjpeg-dev libpng-dev zlib1g-dev libfontconfig-dev nlohmann-json3-dev libgtest-dev libbenchmark-dev libpixman-1-dev fonts-noto-cjk"
# The window tests start X servers of their own.
if [ "$mode" = test ]; then packages="$packages xvfb"; fi
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    if [ "$(id -u)" = 0 ]; then
        export DEBIAN_FRONTEND=noninteractive
        apt-get update
        apt-get install -y --no-install-recommends $missing
    else
        echo "Some packages are missing. Install them with:"
        echo "  sudo apt-get install -y$missing"
        exit 1
    fi
fi

build="${BUILD_DIR:-build}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" ${CMAKE_FLAGS:-} >/dev/null
cmake --build "$build" -j "$(nproc)"

case "$mode" in
    run)  exec "$build/talvex" "$@" ;;
    test) cd "$build" && ctest --output-on-failure -j "$(nproc)" ;;
    *)    echo "usage: $0 run|test" >&2; exit 2 ;;
esac
