#!/usr/bin/env bash
# fire-cli end to end against fire-sim: over a pty serial line (with and
# without echo) and over its TCP gateway.
#   fire_cli_e2e.sh FIRE_SIM FIRE_CLI            the native fire-cli
#   fire_cli_e2e.sh FIRE_SIM FIRE_CLI.exe wine   under wine ($WINEPREFIX); the
#                                                ptys become COM 7 and COM 11
set -uo pipefail
sim=$1
cli=$2
mode=${3:-native}
source "$(dirname "$0")/sim_peers.sh"

run_cli() {
  if [ "$mode" = wine ]; then
    timeout 120 wine "$cli" "$@"
  else
    timeout 120 "$cli" "$@"
  fi
}

passed=0
failed=0
# check NAME EXIT PATTERN -- ARGS: PATTERN (an extended regex, whole line)
# is matched against standard output on success, standard error otherwise
# (standard output always with json_out=1: a --json failure object).
check() {
  local name=$1 want_rc=$2 pattern=$3
  shift 4
  local out err rc
  out=$(run_cli "$@" 2>"$tmp/err")
  rc=$?
  err=$(cat "$tmp/err")
  # Windows ends its text lines with CR LF.
  out=${out//$'\r'/}
  err=${err//$'\r'/}
  local text=$out
  [ "$want_rc" -eq 0 ] || [ -n "${json_out:-}" ] || text=$err
  if [ "$rc" -eq "$want_rc" ] && printf '%s\n' "$text" | grep -Eq -- "^$pattern\$"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAIL %s: exit %s (want %s)\n  out: %s\n  err: %s\n  want: %s\n' "$name" "$rc" "$want_rc" "$out" "$err" \
      "$pattern"
  fi
}

# Link arguments for each face.
declare -A links
start_sim --tcp 0
tcp_port=${sim_line##*:}
links[tcp]="--tcp 127.0.0.1:$tcp_port"
# The parity check of --nine-bit needs the far end to take the address byte
# before the sender switches to SPACE: certain with echo (the echo follows
# the check), but only within the 20 ms probe without it, which a loaded test
# machine may miss. So only the echo line checks parity here.
start_sim --pty
plain_pty=$sim_line
start_sim --pty --echo --nine-bit
echo_pty=$sim_line
if [ "$mode" = wine ]; then
  ln -sfn "$plain_pty" "$WINEPREFIX/dosdevices/com7"
  ln -sfn "$echo_pty" "$WINEPREFIX/dosdevices/com11"
  links[serial]="--com 7 --address 03"
  links[echo]="--com 11 --address 03"
  missing_port="--com 19"
else
  links[serial]="--device $plain_pty --address 03"
  links[echo]="--device $echo_pty --address 03"
  missing_port="--device $tmp/no-such-port"
fi

status_re='[0-9A-F]{2} (тр-|скр|трв|пож) - [Gg] [Aa] [Kk] [Ss]'
for face in tcp serial echo; do
  read -ra link <<<"${links[$face]}"
  no_reply="Нет ответа"
  [ "$face" = tcp ] && no_reply="Нет ответа tcp"
  check "$face status" 0 "$status_re" -- "${link[@]}" status
  check "$face clock" 0 '[0-9]{2}\.[0-9]{2}\.[0-9]{2} .. [0-9]{2}:[0-9]{2}:[0-9]{2}' -- "${link[@]}" clock
  # The seven clock bytes as the controller sent them, not parsed from the line.
  check "$face clock json" 0 '\{"command":"clock","ok":true,"text":"[^"]+","bytes":\[("[0-9A-F]{2}",){6}"[0-9A-F]{2}"\]\}' \
    -- "${link[@]}" --json clock
  check "$face write ee" 0 '' -- "${link[@]}" write ee 1F0 "01 FF 00 7e"
  check "$face read ee" 0 '01 FF 00 7E' -- "${link[@]}" read ee 1F0 4
  # Across two flash page boundaries: three exchanges of 64, 128 and 8 bytes.
  data=""
  for i in $(seq 0 199); do data+=$(printf '%02X' $(((i * 7 + 255) % 256))); done
  check "$face write flash" 0 '' -- "${link[@]}" write flash FFC0 "$data"
  want=$(printf '%s' "$data" | sed 's/../& /g; s/ $//')
  check "$face read flash" 0 "$want" -- "${link[@]}" read flash FFC0 200
  check "$face write ram" 0 '' -- "${link[@]}" write ram 0x78 A5
  check "$face raw ram read" 0 'A5' -- "${link[@]}" raw 2 017800
  check "$face raw ack" 0 '[0-9A-F]{2}' -- "${link[@]}" raw 3 7800A5
  check "$face silent address" 1 "$no_reply" -- "${link[@]}" --address 04 status
done

# The trace: one line per exchange, with the link and the status.
read -ra link <<<"${links[serial]}"
check "trace" 0 '' -- "${link[@]}" --trace "$tmp/trace.log" write ds 20 0102
check "trace again" 0 '01 02' -- "${link[@]}" --trace "$tmp/trace.log" read ds 20 2
lines=$(grep -c 'out=.* in=.* status="O.Key"' "$tmp/trace.log" 2>/dev/null || true)
if [ "$lines" = 2 ]; then passed=$((passed + 1)); else
  failed=$((failed + 1))
  echo "FAIL trace: want 2 lines, got: $(cat "$tmp/trace.log" 2>&1)"
fi

# The CSV rows have the columns of the event memo's CSV, the PC's time as the
# console writes it (2026-12-30 18:20:01) and the controller's beside it.
start_sim --tcp 0
check "events csv" 0 '[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2},[0-9]{2}\.[0-9]{2}\.[0-9A-F]{2} [0-9]{2}:[0-9]{2}:[0-9]{2},11,Pwr:есть 220,д00,00,,0000,000030,00 00 00 .. .. .. .. 11' \
  -- --tcp "127.0.0.1:${sim_line##*:}" events --peek --csv

# The events printed, but their mark-read (the fourth exchange) unanswered:
# no success, as the next run may print them again.
start_sim --tcp 0 --no-reply --fault-from 4 --fault-count 1
check "events mark-read fails" 1 'Нет ответа tcp \(printed, not marked read\)' -- --tcp "127.0.0.1:${sim_line##*:}" events

# A split write that fails in its second exchange stops there and fails:
# the third piece is never sent.
start_sim --tcp 0 --no-reply --fault-every 2
data=$(printf '%0400d' 0)
check "split write fails" 1 'Нет ответа tcp \(wrote 64 of 200 bytes\)' -- --tcp "127.0.0.1:${sim_line##*:}" --trace "$tmp/split.log" \
  write flash FFC0 "$data"
lines=$(grep -c 'out=' "$tmp/split.log" 2>/dev/null || true)
if [ "$lines" = 2 ]; then passed=$((passed + 1)); else
  failed=$((failed + 1))
  echo "FAIL split write trace: want 2 lines, got: $(cat "$tmp/split.log" 2>&1)"
fi
# The same with --json: the counts as numbers beside the status text.
json_out=1 check "split write fails json" 1 \
  '\{"command":"write","ok":false,"exit":1,"status":"Нет ответа tcp \(wrote 64 of 200 bytes\)","written":64,"of":200\}' \
  -- --tcp "127.0.0.1:${sim_line##*:}" --json write flash FFC0 "$data"
# A write whose first piece fails got nothing written; a read has no counts.
start_sim --tcp 0 --no-reply --fault-every 1
check "first piece fails" 1 'Нет ответа tcp' -- --tcp "127.0.0.1:${sim_line##*:}" write flash FFC0 "$data"
json_out=1 check "first piece fails json" 1 \
  '\{"command":"write","ok":false,"exit":1,"status":"Нет ответа tcp","written":0,"of":200\}' \
  -- --tcp "127.0.0.1:${sim_line##*:}" --json write flash FFC0 "$data"
json_out=1 check "read fails json" 1 '\{"command":"read","ok":false,"exit":1,"status":"Нет ответа tcp"\}' \
  -- --tcp "127.0.0.1:${sim_line##*:}" --json read flash FFC0 200

# Output that cannot be written is no success (a full disk under cron).
if [ "$mode" = native ] && [ -w /dev/full ]; then
  read -ra link <<<"${links[tcp]}"
  timeout 120 "$cli" "${link[@]}" read ee 1F0 4 >/dev/full 2>"$tmp/err"
  rc=$?
  if [ "$rc" -eq 1 ] && [ -s "$tmp/err" ]; then passed=$((passed + 1)); else
    failed=$((failed + 1))
    echo "FAIL full stdout: exit $rc (want 1), err: $(cat "$tmp/err")"
  fi
  # The events notice the loss themselves; it is said once.
  timeout 120 "$cli" "${link[@]}" events --peek --json >/dev/full 2>"$tmp/err"
  rc=$?
  if [ "$rc" -eq 1 ] && [ "$(grep -c 'cannot write to standard output' "$tmp/err")" = 1 ]; then passed=$((passed + 1)); else
    failed=$((failed + 1))
    echo "FAIL full stdout, events: exit $rc (want 1), err: $(cat "$tmp/err")"
  fi
fi

# A file size limit (ulimit -f) met by the events sent to a file: told and
# exit 1, not death by SIGXFSZ.
if [ "$mode" = native ]; then
  read -ra link <<<"${links[tcp]}"
  head -c 1000 /dev/zero >"$tmp/limited.csv"
  (ulimit -f 1 && exec timeout 120 "$cli" "${link[@]}" events --peek --csv >>"$tmp/limited.csv" 2>"$tmp/err")
  rc=$?
  if [ "$rc" -eq 1 ] && [ "$(grep -c 'cannot write to standard output' "$tmp/err")" = 1 ]; then passed=$((passed + 1)); else
    failed=$((failed + 1))
    echo "FAIL file size limit, events: exit $rc (want 1), err: $(cat "$tmp/err")"
  fi
fi

# A reader that has gone: exit 1 with the message, not death by SIGPIPE.
if [ "$mode" = native ]; then
  read -ra link <<<"${links[tcp]}"
  exec {gone}> >(exec true)
  wait $! 2>/dev/null
  timeout 120 "$cli" "${link[@]}" status >&"$gone" 2>"$tmp/err"
  rc=$?
  exec {gone}>&-
  if [ "$rc" -eq 1 ] && grep -q 'cannot write to standard output' "$tmp/err"; then passed=$((passed + 1)); else
    failed=$((failed + 1))
    echo "FAIL closed pipe: exit $rc (want 1), err: $(cat "$tmp/err")"
  fi
fi

# Link failures exit 1 with the window's status text.
start_sim --tcp 0
closed_port=${sim_line##*:}
kill "${pids[-1]}"
wait "${pids[-1]}" 2>/dev/null
read -ra link <<<"$missing_port"
# The system's reason goes with the status text, and into the trace.
check "port missing" 1 'Порт занят \(.+\)' -- "${link[@]}" status
(cd "$tmp" && run_cli "${link[@]}" --trace open.trace status >/dev/null 2>&1)
if grep -Eq '^[0-9T:.-]+ [^ ]+ open failed: .+' "$tmp/open.trace"; then passed=$((passed + 1)); else
  failed=$((failed + 1))
  echo "FAIL port missing, trace: $(cat "$tmp/open.trace" 2>&1)"
fi
check "no gateway" 1 'Нет соединения' -- --tcp "127.0.0.1:$closed_port" status
json_out=1 check "no gateway write json" 1 \
  '\{"command":"write","ok":false,"exit":1,"status":"Нет соединения","written":0,"of":4\}' \
  -- --tcp "127.0.0.1:$closed_port" --json write ee 1F0 01FF007E

# Usage errors exit 2 and send nothing.
usage_re='(fire-cli: .*|usage: .*|  .*)'
read -ra link <<<"${links[tcp]}"
check "help" 0 '.*' -- --help
check "version" 0 'fire-cli [0-9]+\.[0-9]+\.[0-9]+' -- --version
check "no link" 2 "$usage_re" -- status
check "two links" 2 "$usage_re" -- --com 1 "${link[@]}" status
check "no command" 2 "$usage_re" -- "${link[@]}"
check "bad command" 2 "$usage_re" -- "${link[@]}" reboot
check "past the end" 2 "$usage_re" -- "${link[@]}" read ee 3FF 2
check "odd hex" 2 "$usage_re" -- "${link[@]}" write ram 0 123
check "bad memory" 2 "$usage_re" -- "${link[@]}" read rom 0 1
check "bad address option" 2 "$usage_re" -- --address 123 "${link[@]}" status
check "bad tcp" 2 "$usage_re" -- --tcp 127.0.0.1 status
# A reply longer than the gateway can count: nothing can be sent, so no link failure.
check "raw too long for the gateway" 2 "$usage_re" -- "${link[@]}" raw 6 FF000000

echo "fire-cli ($mode): $passed passed, $failed failed"
[ "$failed" -eq 0 ]
