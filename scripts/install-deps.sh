#!/bin/sh
# Installs the Debian packages the build needs, but only those that are missing,
# so that `make run` and `make test` work on a fresh machine and cost nothing
# on a prepared one.
set -e

PACKAGES="cmake ninja-build gcc g++ pkg-config ccache clang libclang-rt-dev
libsdl2-dev libpng-dev zlib1g-dev libjpeg-dev libpcre2-dev libimgui-dev
libfontconfig-dev libfreetype-dev fonts-ipafont-gothic fonts-ipafont-mincho libvorbis-dev
libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev
libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

echo "Installing missing packages:$missing"
SUDO=""
if [ "$(id -u)" != "0" ]; then
    if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
        echo "error: packages missing ($missing) and not root; install them and retry" >&2
        exit 1
    fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q || true
# shellcheck disable=SC2086
$SUDO apt-get install -y -q --no-install-recommends $missing
