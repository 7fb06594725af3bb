# A protocol session with an engine running as the coprocess ENGINE (started by the sourcing
# script): sending lines, reading replies with a time limit, expecting a reply or a move, and
# ending the engine; and fail(), which ends a check with its reason. Sourced by the platform
# checks; they set $work (the engine's folder, where it writes stderr.txt when the starter sends
# it there).
#   SESSION_CRLF=1  lines go out with "\r\n", as a Windows manager sends them, and every line
#                   read back must end in exactly one "\r" before its "\n".

fail() {
  echo "check.sh: FAILED: $*" >&2
  exit 1
}

send() {
  local ending=$'\n'
  [ "${SESSION_CRLF:-0}" = 1 ] && ending=$'\r\n'
  for line in "$@"; do printf '%s%s' "$line" "$ending" >&"${ENGINE[1]}"; done
}
# Reads one reply line into $reply (line end removed); fails after $1 seconds without one.
read_reply() {
  local raw
  IFS= read -r -t "$1" raw <&"${ENGINE[0]}" || fail "no reply within $1 s (last sent: $last)"
  if [ "${SESSION_CRLF:-0}" = 1 ]; then
    [[ $raw == *$'\r' && $raw != *$'\r\r' ]] ||
      fail "reply without a single \\r\\n line end: $(printf %q "$raw")"
    raw=${raw%$'\r'}
  fi
  reply=$raw
}
# Sends the lines, then expects the next reply to match the pattern.
expect() {
  local pattern=$1 seconds=$2
  shift 2
  last="$*"
  send "$@"
  read_reply "$seconds"
  [[ $reply =~ $pattern ]] || fail "after '$last': '$reply' does not match '$pattern'"
}
# Sends the lines, then waits for the next reply that is not a MESSAGE line: the engine's move.
# The MESSAGE lines seen on the way are kept in $messages.
expect_move() {
  local seconds=$1
  shift
  last="$*"
  messages=
  send "$@"
  while read_reply "$seconds"; [[ $reply == MESSAGE* ]]; do messages+="$reply"$'\n'; done
  [[ $reply =~ ^[0-9]+,[0-9]+$ ]] || fail "after '$last': '$reply' is no move"
}
# Sends END and expects the process to end with status 0.
end_engine() {
  local pid=$ENGINE_PID status=0
  send END
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "exit status $status after END$([ -f "$work/stderr.txt" ] && echo " ($(cat "$work/stderr.txt"))")"
}
