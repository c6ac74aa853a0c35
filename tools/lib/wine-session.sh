# Sourced by the tools. wine_session_start DIR [ARCH] gives the caller its own Xvfb display
# and its own Wine prefix under DIR, with the prefix's server already running; ARCH win32
# makes a 32-bit prefix (the i686 programs; it refuses 64-bit ones), the default is Wine's
# 64-bit prefix. wine_session_stop ends exactly what wine_session_start started.

wine_session_xvfb_pid=""

wine_session_wait_for() {  # wine_session_wait_for SECONDS TEST...: poll until TEST holds
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

wine_session_start() {
  local dir=$1 arch=${2:-} n
  mkdir -p "$dir"
  export WINEPREFIX="$dir/wineprefix"
  if [ -n "$arch" ]; then export WINEARCH=$arch; else unset WINEARCH; fi
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  for n in $(seq 91 250); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp </dev/null >"$dir/xvfb.log" 2>&1 &
  wine_session_xvfb_pid=$!
  if ! wine_session_wait_for 20 test -e "/tmp/.X11-unix/X$n"; then
    echo "wine-session: Xvfb did not start on :$n" >&2
    return 1
  fi
  export DISPLAY=":$n"
  mkdir -p "$WINEPREFIX"
  # The server first, then one program: later programs then start at once, and Wine's
  # services are not children of whatever runs the tests.
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
    </dev/null >/dev/null 2>&1
  # Xvfb has no window manager, and Wine waits about two seconds for one whenever a managed
  # top-level window goes away; unmanaged windows do not wait.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
    </dev/null >/dev/null 2>&1
}

wine_session_stop() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k </dev/null >/dev/null 2>&1
  if [ -n "$wine_session_xvfb_pid" ]; then
    kill "$wine_session_xvfb_pid" 2>/dev/null
    wait "$wine_session_xvfb_pid" 2>/dev/null
    wine_session_xvfb_pid=""
  fi
  return 0
}
