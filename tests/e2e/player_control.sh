# Shared by the whole-program tests (sourced): waiting for the player to end
# and giving its window the keyboard. The caller defines fail().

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

# Waits for the window of player $1 (up to 60 s: a sanitizer build on a busy
# machine starts slowly) and gives it the keyboard; prints its id. $2 is the
# file that takes the player's stderr; its quill.log lies beside it. When no
# window comes, says why as far as can be seen: the player ended (how), or it
# still runs (in which state, beside which windows).
focus_player() {
  local p=$1 err=$2 id="" i
  for ((i = 0; i < 600; i++)); do
    id=$(xdotool search --name '^Quillomere$' 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && break
    player_alive "$p" || break
    sleep 0.1
  done
  if [ -z "$id" ]; then
    player_report "$p" "$err"
    fail "no Quillomere window appeared"
  fi
  for ((i = 0; i < 50; i++)); do
    xdotool windowfocus "$id" 2>/dev/null && break
    sleep 0.1
  done
  echo "$id"
}

# Whether process $1 still runs. One that has ended stays a zombie until its
# parent waits for it, and kill -0 still reaches that.
player_alive() {
  kill -0 "$1" 2>/dev/null && ! grep -q '^State:[[:space:]]*Z' /proc/"$1"/status 2>/dev/null
}

# Writes to stderr what can be learnt about player $1 that went wrong: whether
# it still runs, its threads' states, the display's windows, the end of its
# stderr ($2) and of the quill.log beside that.
player_report() {
  local p=$1 err=$2 log t windows
  log=$(dirname "$err")/quill.log
  {
    if player_alive "$p"; then
      echo "-- the player (process $p) still runs; its threads:"
      for t in /proc/"$p"/task/*; do
        echo "   $(sed -n 's/^Name:\t*//p' "$t/status" 2>/dev/null)" \
          "$(sed -n 's/^State:\t*//p' "$t/status" 2>/dev/null) in $(cat "$t/wchan" 2>/dev/null)"
      done
    else
      echo "-- the player (process $p) has ended"
    fi
    echo "-- named windows on $DISPLAY:"
    if windows=$(xdotool search --name . 2>&1); then
      for t in $(head -n 20 <<<"$windows"); do
        echo "   $t '$(xdotool getwindowname "$t" 2>&1)'"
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

# Presses Space as a person does, for a moment.
press_space() {
  xdotool keydown space
  sleep 0.3
  xdotool keyup space
}
