# Sourced by the tools: every Windows program they start goes through here.
#
#   wine PROGRAM [ARGS]     runs a program with the loader of the prefix in use (below)
#   wine_use PREFIX [ARCH]  later programs run in PREFIX: ARCH win64 (the default) with Wine's
#                           64-bit loader, win32 (the i686 programs) with its 32-bit loader
#   wine_prefix_ready MANAGED   makes the prefix in use if it is new and gives it our settings;
#                           MANAGED Y for a display with a window manager, N without
#   wine_runs_32bit         whether this machine executes 32-bit programs: the 32-bit loader is
#                           run once per run of a tool; RUNGE_NO_32BIT=1 makes the answer no
#   wine_session_start DIR [ARCH [WM]]   the caller's own Xvfb display (with the window manager
#                           WM, openbox, on it) and its own prefix under DIR, with the prefix's
#                           server already running; later programs run in it
#   wine_session_begin DIR [ARCH]   the same without a window manager, but returns once the
#                           display is up: the prefix is made in the background (a new one
#                           takes half a minute), so that a build can run meanwhile
#   wine_session_enter DIR  waits until the session begun under DIR is ready, then later
#                           programs run in it; fails if its prefix could not be made
#   wine_session_stop       ends exactly what wine_session_start and wine_session_begin started
#                           in this shell, every session of them
wine_loader64=/usr/lib/wine/wine64
wine_loader32=/usr/lib/wine/wine
wine_fonts=/usr/share/wine/fonts
# What this shell started: process ids to end, and prefixes whose server to stop.
wine_session_pids=()
wine_session_prefixes=()

# Debian's own wine command takes the 32-bit loader whenever it is installed, also where the
# kernel cannot execute it; here the prefix decides.
wine() {
  "${WINELOADER:-$wine_loader64}" "$@"
}

wine_runs_32bit() {
  [ "${RUNGE_NO_32BIT:-0}" = 0 ] || return 1
  if [ -z "${WINE_SESSION_32BIT:-}" ]; then
    WINE_SESSION_32BIT=no
    "$wine_loader32" --version </dev/null >/dev/null 2>&1 && WINE_SESSION_32BIT=yes
    export WINE_SESSION_32BIT  # the tools this one starts ask no more
  fi
  [ "$WINE_SESSION_32BIT" = yes ]
}

wine_use() {
  export WINEPREFIX=$1
  export WINEARCH=${2:-win64}
  if [ "$WINEARCH" = win32 ]; then
    export WINELOADER=$wine_loader32
  else
    export WINELOADER=$wine_loader64
  fi
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
}

wine_prefix_ready() {
  local managed=$1 settings
  mkdir -p "$WINEPREFIX"
  # Makes the prefix when it is new (half a minute), else returns at once.
  wine cmd /c exit </dev/null >/dev/null 2>&1 || return 1
  # Debian's Wine looks for the fonts it ships under a path it cannot open, so without them in
  # the prefix the caption buttons come out as the letters of their Marlett codes and every
  # face falls back to a wider one. Linked in, they are found as on Windows; a font the prefix
  # has already stays.
  if [ -d "$wine_fonts" ] && [ -d "$WINEPREFIX/drive_c/windows/Fonts" ]; then
    ln -s "$wine_fonts"/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  fi
  settings="$WINEPREFIX/runge-settings.reg"
  # The dialog templates' Microsoft Sans Serif is metric compatible with MS Sans Serif, which
  # Wine ships; its own fallback for a missing face is wider and wraps the templates' texts.
  # Without a window manager Wine waits about two seconds for one whenever a managed top-level
  # window goes away; unmanaged windows do not wait.
  cat >"$settings" <<EOF
REGEDIT4

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]
"Microsoft Sans Serif"="MS Sans Serif"

[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]
"Managed"="$managed"
EOF
  wine reg import "$(wine_windows_path "$settings")" </dev/null >/dev/null 2>&1
}

wine_windows_path() {  # wine_windows_path UNIX_PATH: the same file on Wine's drive Z:
  local path=$1
  printf 'Z:%s' "${path//\//\\}"
}

wine_session_wait_for() {  # wine_session_wait_for SECONDS TEST...: poll until TEST holds
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

wine_session_has_wm() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

wine_session_display() {  # wine_session_display DIR: a display of its own, in DISPLAY
  local dir=$1 pid
  # Xvfb picks a free display itself and names it: no race with other sessions that start.
  rm -f "$dir/display"
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$dir/display" </dev/null \
    >"$dir/xvfb.log" 2>&1 &
  pid=$!
  wine_session_pids+=("$pid")
  if ! wine_session_wait_for 20 grep -q . "$dir/display"; then
    echo "wine-session: Xvfb did not start (see $dir/xvfb.log)" >&2
    return 1
  fi
  export DISPLAY=":$(head -n 1 "$dir/display")"
}

# The session's environment, for the programs that run in it from another shell.
wine_session_save() {  # wine_session_save DIR
  local name
  for name in DISPLAY WINEPREFIX WINEARCH WINELOADER WINEDEBUG WINEDLLOVERRIDES; do
    printf 'export %s=%q\n' "$name" "${!name}"
  done >"$1/session.env"
}

wine_session_start() {
  local dir=$1 arch=${2:-win64} wm=${3:-} pid managed=N
  mkdir -p "$dir"
  wine_use "$dir/wineprefix" "$arch"
  export WINEDEBUG=-all
  wine_session_display "$dir" || return 1
  if [ -n "$wm" ]; then
    "$wm" </dev/null >"$dir/$wm.log" 2>&1 &
    pid=$!
    wine_session_pids+=("$pid")
    if ! wine_session_wait_for 20 wine_session_has_wm; then
      echo "wine-session: $wm did not start on $DISPLAY" >&2
      return 1
    fi
    managed=Y
  fi
  # The server first, then the prefix: later programs then start at once, and Wine's services
  # are not children of whatever runs the tests.
  mkdir -p "$WINEPREFIX"
  wine_session_prefixes+=("$WINEPREFIX")
  wineserver -p </dev/null >/dev/null 2>&1
  wine_prefix_ready "$managed" || return 1
  wine_session_save "$dir"
  echo 0 >"$dir/ready"
}

wine_session_begin() {
  local dir=$1 arch=${2:-win64}
  mkdir -p "$dir"
  rm -f "$dir/ready"
  wine_use "$dir/wineprefix" "$arch"
  export WINEDEBUG=-all
  wine_session_display "$dir" || { echo 1 >"$dir/ready"; return 1; }
  mkdir -p "$WINEPREFIX"
  wine_session_prefixes+=("$WINEPREFIX")
  wine_session_save "$dir"
  # Low priority: it only has to be ready by the time the build is done.
  (
    renice -n 10 "$BASHPID" >/dev/null 2>&1
    wineserver -p </dev/null >/dev/null 2>&1
    wine_prefix_ready N </dev/null >"$dir/prefix.log" 2>&1
    echo $? >"$dir/ready.part" && mv "$dir/ready.part" "$dir/ready"
  ) &
  wine_session_pids+=("$!")
}

wine_session_enter() {
  local dir=$1
  # Making a prefix takes half a minute on an idle machine, a few on a loaded one.
  if ! wine_session_wait_for 900 test -s "$dir/ready"; then
    echo "wine-session: the prefix under $dir was not made in time" >&2
    return 1
  fi
  if [ "$(cat "$dir/ready")" != 0 ]; then
    echo "wine-session: the prefix under $dir could not be made (see $dir/prefix.log)" >&2
    return 1
  fi
  # shellcheck source=/dev/null
  source "$dir/session.env"
}

wine_session_stop() {
  local prefix pid
  for prefix in "${wine_session_prefixes[@]}"; do
    WINEPREFIX=$prefix wineserver -k </dev/null >/dev/null 2>&1
  done
  for pid in "${wine_session_pids[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  wine_session_pids=()
  wine_session_prefixes=()
  return 0
}
