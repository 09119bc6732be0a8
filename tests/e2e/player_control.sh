# Shared by the whole-program tests (sourced by session.sh): waiting for a
# program to end, finding the window of the process a script started, keys,
# buttons and screenshots. Every call to the display that fails goes through
# fail() with what the tool said; none ends a script silently.

# Runs xdotool with the arguments given; its output goes to stdout. When it
# fails (a window that is gone, a display that went away), fails the test
# with what xdotool said.
xdo() {
  local out
  out=$(xdotool "$@" 2>&1) || fail "xdotool $* failed: ${out:-no message}"
  [ -z "$out" ] || printf '%s\n' "$out"
}

# Waits up to $2 seconds for process $1 to end; sets `code` to its exit
# code, or to "timeout". (Not in a subshell: only the parent can wait.)
wait_exit() {
  local p=$1 limit=$2 i
  code=timeout
  for ((i = 0; i < limit * 10; i++)); do
    if ! kill -0 "$p" 2>/dev/null; then
      if wait "$p"; then code=0; else code=$?; fi
      return
    fi
    sleep 0.1
  done
  kill -9 "$p" 2>/dev/null || true
}

# Whether process $1 still runs. One that has ended stays a zombie until its
# parent waits for it, and kill -0 still reaches that.
player_alive() {
  kill -0 "$1" 2>/dev/null && ! grep -q '^State:[[:space:]]*Z' /proc/"$1"/status 2>/dev/null
}

# Prints the id of the visible window of process $1 whose title matches the
# regular expression $2, waiting up to 60 s for it (a sanitizer build on a
# busy machine starts slowly). The window is found by the process (its
# _NET_WM_PID), never by the title alone. $3 is the file that takes the
# program's stderr; its quill.log lies beside it. When no window comes, says
# why as far as can be seen and fails.
window_of() {
  local p=$1 title=$2 err=$3 id="" i
  for ((i = 0; i < 600; i++)); do
    id=$(xdotool search --all --onlyvisible --pid "$p" --name "$title" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && break
    player_alive "$p" || break
    sleep 0.1
  done
  if [ -z "$id" ]; then
    player_report "$p" "$err"
    fail "no window titled '$title' of process $p appeared"
  fi
  echo "$id"
}

# Gives window $1 the keyboard, waiting until the server says it has it.
focus() {
  local i out=""
  for ((i = 0; i < 50; i++)); do
    out=$(xdotool windowfocus --sync "$1" 2>&1) && return 0
    sleep 0.1
  done
  fail "window $1 did not take the keyboard: ${out:-no message}"
}

# Waits for the window of player $1 and gives it the keyboard; prints its id.
# $2 is the file that takes the player's stderr.
focus_player() {
  local id
  id=$(window_of "$1" '^Quillomere$' "$2")
  focus "$id"
  echo "$id"
}

# Gives window $1 the keyboard and types the keys that follow, each pressed
# and released through the server as a person would: a program that closes
# its window on the press takes the release nowhere, and nothing is left down.
key_to() {
  local w=$1
  shift
  focus "$w"
  xdo key "$@"
}

# Keys and buttons held down across a pause are noted, so that cleanup
# releases them on every path.
key_down() { held+=("key:$1"); xdo keydown "$1"; }
key_up() { xdo keyup "$1"; unhold "key:$1"; }
button_down() { held+=("button:$1"); xdo mousedown "$1"; }
button_up() { xdo mouseup "$1"; unhold "button:$1"; }
unhold() {
  local rest=() h
  for h in "${held[@]}"; do [ "$h" = "$1" ] || rest+=("$h"); done
  held=("${rest[@]}")
}
release_held() {
  local h
  for h in "${held[@]}"; do
    case $h in
      key:*) xdotool keyup "${h#key:}" 2>/dev/null || true ;;
      button:*) xdotool mouseup "${h#button:}" 2>/dev/null || true ;;
    esac
  done
  held=()
}

# Presses Space as a person does, for a moment.
press_space() {
  key_down space
  sleep 0.3
  key_up space
}

# The whole screen, through ImageMagick with the options that follow, into
# the picture named last: shoot_screen [OPTIONS...] OUT.
shoot_screen() {
  local out
  xwd -root -silent >"$work/screen.xwd" 2>"$work/screen.err" || fail "xwd: $(cat "$work/screen.err")"
  out=$(convert xwd:"$work/screen.xwd" "$@" 2>&1) || fail "convert of the screenshot: $out"
}

# Window $1 alone into picture $2.
shoot_window() {
  xwd -id "$1" -silent >"$work/window.xwd" 2>"$work/screen.err" || fail "xwd of window $1: $(cat "$work/screen.err")"
  convert xwd:"$work/window.xwd" "$2" 2>"$work/screen.err" || fail "convert of window $1: $(cat "$work/screen.err")"
}

# Sets wx, wy (the top-left corner on the screen) and ww, wh (the size) of
# window $1.
locate() {
  local g
  g=$(xdo getwindowgeometry --shell "$1")
  wx=$(sed -n 's/^X=//p' <<<"$g")
  wy=$(sed -n 's/^Y=//p' <<<"$g")
  ww=$(sed -n 's/^WIDTH=//p' <<<"$g")
  wh=$(sed -n 's/^HEIGHT=//p' <<<"$g")
}

# Writes to stderr what can be learnt about program $1 that went wrong:
# whether it still runs, its threads' states, the display's windows, the end
# of its stderr ($2) and of the quill.log beside that.
player_report() {
  local p=$1 err=$2 log t windows
  log=$(dirname "$err")/quill.log
  {
    if player_alive "$p"; then
      echo "-- the program (process $p) still runs; its threads:"
      for t in /proc/"$p"/task/*; do
        echo "   $(sed -n 's/^Name:\t*//p' "$t/status" 2>/dev/null)" \
          "$(sed -n 's/^State:\t*//p' "$t/status" 2>/dev/null) in $(cat "$t/wchan" 2>/dev/null)"
      done
    else
      echo "-- the program (process $p) has ended"
    fi
    echo "-- named windows on $DISPLAY:"
    if windows=$(xdotool search --name . 2>&1); then
      for t in $(head -n 20 <<<"$windows"); do
        echo "   $t '$(xdotool getwindowname "$t" 2>&1)' of process $(xdotool getwindowpid "$t" 2>&1)"
      done
    else
      echo "   none found ${windows:+(xdotool: $windows)}"
    fi
    echo "-- the end of its stderr:"
    tail -n 20 "$err" 2>/dev/null | sed 's/^/   /'
    echo "-- the end of $log:"
    tail -n 20 "$log" 2>/dev/null | sed 's/^/   /'
  } >&2
}
