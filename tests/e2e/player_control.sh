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

# Waits for the player's window (up to 30 s: a sanitizer build on a busy
# machine starts slowly) and gives it the keyboard; prints its id.
focus_player() {
  local id="" i
  for ((i = 0; i < 300; i++)); do
    id=$(xdotool search --name '^Quillomere$' 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || fail "no Quillomere window appeared"
  for ((i = 0; i < 50; i++)); do
    xdotool windowfocus "$id" 2>/dev/null && break
    sleep 0.1
  done
  echo "$id"
}

# Presses Space as a person does, for a moment.
press_space() {
  xdotool keydown space
  sleep 0.3
  xdotool keyup space
}
