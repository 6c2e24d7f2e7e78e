#!/bin/sh
# Installs with apt-get only the Debian packages this machine lacks for the
# groups asked for; does nothing when they are all there.
#   build   the compiler and CMake: all that make and make demo need
#   test    GoogleTest, the faked clock, the terminal and line tools of the
#           program tests, and lrzsz for the transfer door (make test,
#           make test-sanitize)
#   fuzz    clang and its fuzzer runtime (make fuzz, make fuzz-smoke)
#   bench   the tools the benchmark scenarios run (make bench)
#   online  the line and WebSocket bridges, the browser page's font and npm
#           (make online)
# Usage: install-deps.sh [GROUP...]; without a group, every group.
# Packages are looked up by name with dpkg-query, so it works on every
# architecture. apt-get waits for a lock another install holds, and a failed
# install is tried once more. Nothing installed here is started or switched
# on as a system service.
set -e
[ $# -gt 0 ] || set -- build test fuzz bench online

packages_of() {
  case $1 in
    build) echo cmake g++ make ;;
    test) echo libgtest-dev libgmock-dev faketime libfaketime tmux socat telnet strace time \
               man-db openssh-server openssh-client websockify chromium fonts-dejavu-core npm \
               fail2ban lrzsz ;;
    fuzz) echo clang ;;
    bench) echo python3 strace tmux lrzsz socat inetutils-telnetd ;;
    online) echo socat websockify fonts-dejavu-core npm ;;
    *) echo "install-deps.sh: unknown group $1" >&2; exit 2 ;;
  esac
}

# A package counts as there when dpkg has it, or when a program of its name
# is on PATH (a tool installed some other way).
installed() {
  case $(command -v "$1" 2>/dev/null) in
    /*) return 0 ;;
  esac
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

if [ "$(id -u)" != 0 ]; then SUDO=sudo; else SUDO=; fi
updated=
apt_install() {
  [ -n "$updated" ] || $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  updated=yes
  for try in 1 2; do
    if DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 \
         install -y -qq "$@" >/dev/null; then
      return 0
    fi
    [ $try = 2 ] || echo "install-deps.sh: apt-get failed, trying once more" >&2
  done
  return 1
}

need=""
for group in "$@"; do
  for p in $(packages_of "$group"); do
    installed "$p" || case " $need " in *" $p "*) ;; *) need="$need $p" ;; esac
  done
done
if [ -n "$need" ]; then
  echo "Installing:$need"
  # The packages' services (the SSH server's among them) are not started
  # while they install: invoke-rc.d asks policy-rc.d, which refuses. One the
  # machine already has is left as it is.
  policy=/usr/sbin/policy-rc.d
  own_policy=
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
    $SUDO chmod 755 "$policy"
    own_policy=yes
  fi
  had_inetd=
  installed inetutils-inetd && had_inetd=yes
  # shellcheck disable=SC2086
  if ! apt_install $need; then
    [ -z "$own_policy" ] || $SUDO rm -f "$policy"
    exit 1
  fi
  [ -z "$own_policy" ] || $SUDO rm -f "$policy"
  # ...nor switched on for the next boot: the tests start their own sshd.
  case " $need " in
    *" openssh-server "*)
      if command -v systemctl >/dev/null 2>&1; then
        $SUDO systemctl disable --now ssh.service ssh.socket >/dev/null 2>&1 || true
      fi ;;
  esac
  # fail2ban likewise: the tests run only fail2ban-regex. Without a running
  # systemd, the link the package made for the next boot goes by hand.
  case " $need " in
    *" fail2ban "*)
      if command -v systemctl >/dev/null 2>&1; then
        $SUDO systemctl disable --now fail2ban.service >/dev/null 2>&1 || true
      fi
      $SUDO rm -f /etc/systemd/system/multi-user.target.wants/fail2ban.service ;;
  esac
  # telnetd is only a baseline of the benchmarks, which start it on a
  # loopback port: its telnet line in inetd.conf stays commented out, and
  # the inetd it brought along (one the machine had is left as it was) is
  # not switched on, nor linked for the next boot.
  case " $need " in
    *" inetutils-telnetd "*)
      if command -v update-inetd >/dev/null 2>&1; then
        $SUDO update-inetd --disable telnet >/dev/null 2>&1 || true
      fi
      if [ -z "$had_inetd" ]; then
        if command -v systemctl >/dev/null 2>&1; then
          $SUDO systemctl disable --now inetutils-inetd.service >/dev/null 2>&1 || true
        fi
        $SUDO rm -f /etc/rc[0-6S].d/[SK][0-9][0-9]inetutils-inetd
      fi ;;
  esac
fi

# The fuzzer runtime belongs to the clang version that is installed.
for group in "$@"; do
  [ "$group" = fuzz ] || continue
  major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)
  rt=libclang-rt-$major-dev
  if [ -n "$major" ] && ! installed "$rt"; then
    echo "Installing: $rt"
    apt_install "$rt"
  fi
done
