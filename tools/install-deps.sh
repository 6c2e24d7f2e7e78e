#!/bin/sh
# Installs with apt-get only what this machine lacks for building and testing
# the suite. Does nothing when everything is there.
set -e
need=""
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_file() { [ -e "$1" ]; }
have_cmd cmake || need="$need cmake"
have_cmd g++ || need="$need g++"
have_cmd make || need="$need make"
have_file /usr/include/gtest/gtest.h || need="$need libgtest-dev"
have_file /usr/include/gmock/gmock.h || need="$need libgmock-dev"
have_cmd faketime || need="$need faketime"
have_file /usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 || need="$need libfaketime"
have_cmd tmux || need="$need tmux"
have_cmd clang++ || need="$need clang"
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 \
  || need="$need libclang-rt-14-dev"
have_cmd socat || need="$need socat"
have_cmd telnet || need="$need telnet"
have_file /usr/sbin/sshd || need="$need openssh-server"
have_cmd ssh || need="$need openssh-client"
have_cmd strace || need="$need strace"
have_file /usr/bin/time || need="$need time"
have_cmd man || need="$need man-db"
# The browser page and its test: the WebSocket bridge, a headless browser,
# the page's font and npm for the pinned terminal and test driver.
have_cmd websockify || need="$need websockify"
have_cmd chromium || need="$need chromium"
have_file /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf || need="$need fonts-dejavu-core"
have_cmd npm || need="$need npm"
if [ -n "$need" ]; then
  echo "Installing:$need"
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $need >/dev/null
fi
