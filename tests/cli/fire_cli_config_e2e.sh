#!/usr/bin/env bash
# fire-cli's configuration backup, verify and restore, and the event follow,
# end to end against fire-sim over TCP and over a pty serial line.
#   fire_cli_config_e2e.sh FIRE_SIM FIRE_CLI            the native fire-cli
#   fire_cli_config_e2e.sh FIRE_SIM FIRE_CLI.exe wine   under wine ($WINEPREFIX);
#                                                       the pty becomes COM 9
set -uo pipefail
sim=$1
cli=$2
mode=${3:-native}
source "$(dirname "$0")/sim_peers.sh"
tcp_sim() {
  start_sim --tcp 0 "$@"
  tcp_link=(--tcp "127.0.0.1:${sim_line##*:}")
}

# Paths as fire-cli sees them: under wine a Unix path is reached through Z:.
cli_path() { if [ "$mode" = wine ]; then printf 'Z:%s' "${1//\//\\}"; else printf '%s' "$1"; fi; }

out="" err="" rc=0
run() {
  if [ "$mode" = wine ]; then
    out=$(timeout 300 wine "$cli" "$@" 2>"$tmp/err")
  else
    out=$(timeout 300 "$cli" "$@" 2>"$tmp/err")
  fi
  rc=$?
  err=$(cat "$tmp/err")
  out=${out//$'\r'/}
  err=${err//$'\r'/}
}

passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() {
  failed=$((failed + 1))
  printf 'FAIL %s\n  exit %s\n  out: %s\n  err: %s\n' "$1" "$rc" "${out:0:2000}" "${err:0:2000}"
}
# expect NAME RC [GREP-PATTERN-ON-OUT-AND-ERR...]
expect() {
  local name=$1 want=$2
  shift 2
  if [ "$rc" -ne "$want" ]; then fail "$name (want exit $want)"; return; fi
  local p
  for p in "$@"; do
    if ! printf '%s\n%s\n' "$out" "$err" | grep -Eq -- "$p"; then fail "$name (no \"$p\")"; return; fi
  done
  pass
}

hexrun() {  # N bytes of PATTERN: i*MUL+ADD
  local n=$1 mul=$2 add=$3 s="" i
  for ((i = 0; i < n; i++)); do s+=$(printf '%02X' $(((i * mul + add) % 256))); done
  printf '%s' "$s"
}

# ---- a source controller: full tables, keys and odd counts ----
tcp_sim
src=("${tcp_link[@]}")
run "${src[@]}" write ee 0 "00 20 60 FF"; expect "set counts" 0
run "${src[@]}" write ee 6 "04 05"; expect "set options and line" 0
run "${src[@]}" write ee 100 "$(hexrun 384 7 3)"; expect "set 96 reactions" 0
run "${src[@]}" write ee 280 "$(hexrun 96 5 1)"; expect "set 32 timers" 0
run "${src[@]}" write ee 2E0 "$(hexrun 32 3 2)"; expect "set route times" 0
run "${src[@]}" write ee 10 "$(hexrun 32 1 128)"; expect "set stored group states" 0
keys=$tmp/keys.txt
for i in $(seq 0 39); do printf '%08X %02X ; key %d\n' $((i * 7919)) $(((i * 37) % 256)) "$i"; done >"$keys"
run "${src[@]}" keys write "$(cli_path "$keys")"; expect "keys write" 0 '^40 keys written$'
run "${src[@]}" keys list; expect "keys list" 0 '^39   0004B669   03   101$'
# A file that cannot be read is refused before anything is sent; it must
# never pass for an empty key file, which would erase the list.
mkdir -p "$tmp/keydir"
run "${src[@]}" keys write "$(cli_path "$tmp/keydir")"; expect "keys write of a folder" 2 'cannot read'
if [ "$mode" = native ]; then
  run "${src[@]}" keys write /dev/zero; expect "keys write of an endless device" 2 'не hex'
fi
# The listing kept as a file is no key file: its 40 lines are 590 digits,
# 59 "records" of keys never listed.
run "${src[@]}" keys list
printf '%s\n' "$out" >"$tmp/listing.txt"
run "${src[@]}" keys write "$(cli_path "$tmp/listing.txt")"; expect "keys write of a saved listing" 2 'строка списка стр 1'
run "${src[@]}" keys list; expect "keys kept after refused files" 0 '^39   0004B669   03   101$'

conf=$tmp/site.conf
run "${src[@]}" backup "$(cli_path "$conf")"; expect "backup" 0 '96 reactions, 32 timers, 40 keys'
tr -d '\r' <"$conf" >"$tmp/site.lf"
if grep -q '^count 60 ' "$tmp/site.lf" && grep -q '^count FF ' "$tmp/site.lf" && grep -q '^count 00 ' "$tmp/site.lf" &&
  [ "$(grep -c '^reaction ' "$tmp/site.lf")" = 96 ] && [ "$(grep -c '^timer ' "$tmp/site.lf")" = 32 ] &&
  [ "$(grep -c '^key ' "$tmp/site.lf")" = 40 ] && grep -q '^end 0000E8 ' "$tmp/site.lf" &&
  grep -q '^format 1$' "$tmp/site.lf" && ! ls "$tmp"/*.tmp >/dev/null 2>&1; then pass; else
  fail "backup contents: $(head -c 600 "$tmp/site.lf")"
fi
run "${src[@]}" verify "$(cli_path "$conf")"; expect "verify the source" 0 '^no differences$'
# Names in Cyrillic letters (a site named as the customer calls it) are files
# of exactly that name, never question marks, whatever the system's code page:
# the backup, its read back and the trace, and the name said in the output.
site_dir="$tmp/объект Лесная"
mkdir -p "$site_dir"
run "${src[@]}" --trace "$(cli_path "$site_dir/трасса.log")" backup "$(cli_path "$site_dir/щит №2.conf")"
expect "backup to a Cyrillic name" 0 'щит №2\.conf: 96 reactions'
# The same file as the first backup but for when it was made (the PC's time
# and the controller's clock), which may be a second later.
untimed() { grep -v -e '^saved ' -e '^time ' "$1"; }
if cmp -s <(untimed "$conf") <(untimed "$site_dir/щит №2.conf") && grep -q ' out=' "$site_dir/трасса.log" 2>/dev/null; then
  pass
else
  fail "Cyrillic names: $(ls -A "$tmp" "$site_dir" | tr '\n' ' ')"
fi
run "${src[@]}" verify "$(cli_path "$site_dir/щит №2.conf")"; expect "verify of a Cyrillic name" 0 '^no differences$'
# A configuration is text: a NUL byte stops the read there, so an endless
# device is refused at once, and a file with a NUL is refused whatever stands
# around it (a comment too), never taken as the part before it. (Not "nul.conf":
# on Windows NUL names a device, whatever follows the dot.)
printf '; a comment \0 with a NUL\n' | cat "$tmp/site.lf" - >"$tmp/with-zero.conf"
run "${src[@]}" verify "$(cli_path "$tmp/with-zero.conf")"
expect "verify of a file with a NUL" 2 "with-zero.conf:$(($(wc -l <"$tmp/site.lf") + 1)): a NUL byte"
if [ "$mode" = native ]; then
  run "${src[@]}" restore /dev/zero; expect "restore of an endless device" 2 '/dev/zero:1: a NUL byte'
fi
# Lines ended by CR alone read as lines, and a NUL is named by its line there too.
tr '\n' '\r' <"$tmp/site.lf" >"$tmp/site.cr"
run "${src[@]}" verify "$(cli_path "$tmp/site.cr")"; expect "verify of a file with CR line ends" 0 '^no differences$'
tr '\n' '\r' <"$tmp/with-zero.conf" >"$tmp/with-zero.cr"
run "${src[@]}" verify "$(cli_path "$tmp/with-zero.cr")"
expect "verify of a CR file with a NUL" 2 "with-zero.cr:$(($(wc -l <"$tmp/site.lf") + 1)): a NUL byte"

# The other field commands on the same controller.
run "${src[@]}" tables; expect "tables" 0 '^devices \(count 0\)' '^reactions \(count 96\)' '^timers \(count 255\)' '^  31 [0-9A-F]{2} [0-9]{2} [0-9]{2} [0-9]{2}$'
# The simulated clock runs on, so the read back has a minute of slack before the day turns.
run "${src[@]}" clock set 31.12.26 23:58:05; expect "clock set" 0 '^31\.12\.26 чт 23\.58\.05$'
run "${src[@]}" clock; expect "clock after set" 0 '^31\.12\.26 чт 23:5[89]:'
run "${src[@]}" clock set 29.02.26 10:00:00; expect "clock set, no such day" 2 'DD.MM.YY HH:MM:SS'
run --address 01 "${src[@]}" search; expect "search" 0 '^03$'
run "${src[@]}" status --json; expect "status json" 0 '^\{"command":"status","ok":true,"text":"[0-9A-F]{2} .*","decoded":'

# A blank EEPROM: counts of FF cover whole tables, a key end of FFFFFF no list.
tcp_sim --blank
blank=("${tcp_link[@]}")
run "${blank[@]}" backup "$(cli_path "$tmp/blank.conf")"; expect "backup blank" 0 '96 reactions, 32 timers, 0 keys'
grep -q '^end FFFFFF ' "$tmp/blank.conf" && pass || fail "blank key end"
run "${blank[@]}" restore "$(cli_path "$tmp/blank.conf")" --trace "$(cli_path "$tmp/blank.trace")"
expect "restore of a blank key list refused" 1 'nothing written'
if grep -q 'out=.. .. 05 ' "$tmp/blank.trace" 2>/dev/null || grep -qE 'out=[^ ]*( [0-9A-F]{2}){2} 0[579] ' "$tmp/blank.trace"; then
  fail "refused restore wrote something: $(cat "$tmp/blank.trace")"
else pass; fi
# Its chip count erased too (FF, more flash than 24-bit addresses reach): the
# blank key end is still no list to follow for 134,000 reads.
run "${blank[@]}" write ee FF FF; expect "erase the chip count" 0
run "${blank[@]}" keys list; expect "keys list of a blank flash and chip count" 1 'конец списка'

# ---- restore into a blank controller over the serial line ----
start_sim --pty --blank
if [ "$mode" = wine ]; then
  ln -sfn "$sim_line" "$WINEPREFIX/dosdevices/com9"
  target=(--com 9 --address 03)
else
  target=(--device "$sim_line" --address 03)
fi
run "${target[@]}" read ee FB 5; id_before=$out
run restore "$(cli_path "$conf")" "${target[@]}"; expect "restore over the line" 0 'read back, no differences'
run "${target[@]}" read ee FB 5
[ "$out" = "$id_before" ] && pass || fail "identity touched: $id_before -> $out"
same() {  # NAME MEMORY ADDR N: the same bytes in the source and the target
  run "${src[@]}" read "$2" "$3" "$4"; local a=$out
  run "${target[@]}" read "$2" "$3" "$4"
  [ -n "$a" ] && [ "$a" = "$out" ] && pass || fail "$1 differs: $a / $out"
}
same "counts" ee 0 4
same "options, line" ee 6 2
same "group states, device types and groups, group types and delays" ee 10 224
same "reactions, timers, route times" ee 100 512
same "key list end" flash 4 3
same "key records" flash 20 200

# verify names one changed device, timer and key, and exits 4.
run "${target[@]}" write ee 55 07; expect "change device 105" 0
run "${target[@]}" write ee 286 FF; expect "change timer 2" 0
run "${target[@]}" write flash 2F 77; expect "change key 3" 0
run "${target[@]}" verify "$(cli_path "$conf")"
n=$(printf '%s\n' "$out" | grep -c .)
expect "verify three changes" 4 '^device 105: type "-" in the file, "Hm" in the controller$' '^timer 2: ' '^key 3: '
[ "$n" = 3 ] || fail "verify printed $n lines, not 3"
run "${target[@]}" verify "$(cli_path "$conf")" --json
expect "verify json" 4 '^\{"command":"verify","ok":true,.*"equal":false,"differences":\[\{"area":"devices","entry":"device 105","field":"type"'

# A bad file sends nothing and names its line.
sed 's/^reaction 7 .*/reaction 7 0F 01 ZZ 05/' "$conf" >"$tmp/bad.conf"
rm -f "$tmp/bad.trace"
run "${target[@]}" --trace "$(cli_path "$tmp/bad.trace")" restore "$(cli_path "$tmp/bad.conf")"
line=$(grep -n '^reaction 7 ' "$tmp/bad.conf" | cut -d: -f1)
expect "bad file" 2 "bad.conf:$line: reaction 7 wants 4 hex bytes"
[ ! -s "$tmp/bad.trace" ] && pass || fail "a bad file sent: $(cat "$tmp/bad.trace")"

# ---- a restore broken part-way says where it stopped; again, it finishes ----
for fault in "--no-reply --fault-every 40 --fault-count 1" "--disconnect-mid-reply --fault-every 25 --fault-count 1"; do
  read -ra f <<<"$fault"
  tcp_sim --blank "${f[@]}"
  run "${tcp_link[@]}" restore "$(cli_path "$conf")"
  expect "broken restore ($fault)" 1 'restore stopped: written: devices' 'in progress: [a-z]+' 'not written: .*keys'
  run "${tcp_link[@]}" restore "$(cli_path "$conf")"
  expect "restore again ($fault)" 0 'read back, no differences'
done

# Ctrl+C during a restore lets the area being written finish and stops before
# the next, saying which were written and which not. (Slow bytes: the devices
# take seconds, so the stop lands while they are being written.)
if [ "$mode" = native ]; then
  tcp_sim --blank --slow-bytes 10
  rm -f "$tmp/int.trace"
  "$cli" "${tcp_link[@]}" --trace "$tmp/int.trace" restore "$conf" >"$tmp/int.out" 2>"$tmp/int.err" &
  ipid=$!
  # The first device bank on its way: the devices are being written.
  deadline=$((SECONDS + 30))
  until [ "$(grep -c . "$tmp/int.trace" 2>/dev/null)" -ge 4 ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.1; done
  kill -INT "$ipid"
  wait "$ipid"; rc=$?
  out=$(cat "$tmp/int.out") err=$(cat "$tmp/int.err")
  expect "restore stopped by Ctrl+C" 1 '^fire-cli: stopped on request$' \
    '^restore stopped: written: devices[a-z, ]*; in progress: none; not written: [a-z, ]*keys$'
fi

# The unread events are saved beside the file before the key list empties the table.
tcp_sim
run "${tcp_link[@]}" events --peek; unread=$(printf '%s\n' "$out" | grep -c .)
run "${tcp_link[@]}" restore "$(cli_path "$conf")" --areas keys
expect "restore keys alone" 0 'events saved in' 'no differences'
saved=$(grep -c . "$conf.events" 2>/dev/null || echo 0)
[ "$unread" -gt 0 ] && [ "$saved" = "$unread" ] && pass || fail "events saved: $saved of $unread"
rm -f "$conf.events"

# A key file too big for the flash is refused before the events are read and marked.
tcp_sim
run "${tcp_link[@]}" events --peek; unread=$(printf '%s\n' "$out" | grep -c .)
big=$tmp/big.keys
awk 'BEGIN { for (i = 0; i < 220000; i++) printf "%08X01\n", i }' >"$big"
run "${tcp_link[@]}" keys write "$(cli_path "$big")"
expect "keys write too big" 1 'nothing written'
run "${tcp_link[@]}" events --peek; still=$(printf '%s\n' "$out" | grep -c .)
[ "$unread" -gt 0 ] && [ "$still" = "$unread" ] && [ ! -e "$big.events" ] && pass ||
  fail "a refused key file marked the events read: $still of $unread unread"

# A key end past the flash (whole records, but above 8 x 128 KB) is kept without
# records, and the file reads back: verify finds it equal, a restore of keys refuses.
run "${tcp_link[@]}" write flash 4 "24 00 10"; expect "key end past the flash" 0
run "${tcp_link[@]}" backup "$(cli_path "$tmp/past.conf")"; expect "backup, end past the flash" 0 ' 0 keys$'
run "${tcp_link[@]}" verify "$(cli_path "$tmp/past.conf")"; expect "verify, end past the flash" 0 '^no differences$'
run "${tcp_link[@]}" restore "$(cli_path "$tmp/past.conf")" --areas keys
expect "restore of keys, end past the flash" 1 'nothing written'

# tables: a failed state read says why, though the reads after it would succeed.
# Exchange 14 is the device state read (after the identity, the clock and the four areas).
tcp_sim --bad-checksum --fault-from 14 --fault-count 1
run "${tcp_link[@]}" tables; expect "tables, state read failed" 1 '^Ошибка KS \(reading the device states\)$'

# ---- events followed: each one once, whatever the poll brings ----
# Waits until CONDITION (shell code) holds, at most SECONDS: a busy machine
# makes a follow take longer, not fail.
wait_until() {  # SECONDS CONDITION
  local deadline=$((SECONDS + $1))
  until eval "$2"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}
events_in() { tr -d '\r' <"$1" | grep -c ' a[0-9A-F]\{6\}$'; }
follow_then=""  # a command run once the follow has printed its first events
follow() {  # NAME UNTIL [ARGS]: events --follow ARGS until UNTIL holds (at most 30 s), then Ctrl+C;
  local name=$1 until=$2 fpid  # sets rc, total, unique
  shift 2
  if [ "$mode" = wine ]; then
    wine "$cli" "${tcp_link[@]}" events --follow "$@" >"$tmp/$name.out" 2>"$tmp/$name.err" &
  else
    "$cli" "${tcp_link[@]}" events --follow "$@" >"$tmp/$name.out" 2>"$tmp/$name.err" &
  fi
  fpid=$!
  if [ -n "$follow_then" ]; then
    wait_until 30 '[ "$(events_in "$tmp/$name.out")" -ge 1 ]'
    eval "$follow_then"
  fi
  wait_until 30 "$until"
  kill -INT "$fpid"
  wait "$fpid"; rc=$?
  tr -d '\r' <"$tmp/$name.out" >"$tmp/$name.lf"
  total=$(grep -c ' a[0-9A-F]\{6\}$' "$tmp/$name.lf")
  unique=$(grep -o ' a[0-9A-F]\{6\}$' "$tmp/$name.lf" | sort -u | wc -l)
  out=$(head -5 "$tmp/$name.lf") err=$(cat "$tmp/$name.err")
}
tcp_sim --event-per-poll
follow follow '[ "$(events_in "$tmp/follow.out")" -ge 10 ]'
[ "$rc" = 0 ] && [ "$total" -ge 4 ] && [ "$total" = "$unique" ] && pass || fail "follow: $total lines, $unique addresses"

# Followed with --peek the records stay unread, and each poll offers them again:
# each is printed once all the same, and all are still unread after.
tcp_sim --event-per-poll
follow peek '[ "$(events_in "$tmp/peek.out")" -ge 8 ]' --peek
[ "$rc" = 0 ] && [ "$total" -ge 4 ] && [ "$total" = "$unique" ] && pass || fail "follow --peek: $total lines, $unique addresses"
run "${tcp_link[@]}" events --peek; still=$(printf '%s\n' "$out" | grep -c ' a[0-9A-F]\{6\}$')
[ "$still" -ge "$total" ] && pass || fail "follow --peek marked records read: $still unread, $total shown"

# Peeked at long enough, the unread ring fills and the controller writes on
# over its oldest records: each new one lands in a slot printed before and is
# printed all the same, once. Two chips and a table of eight slots at the top.
tcp_sim --event-per-poll
run "${tcp_link[@]}" write ee FF 02; expect "two flash chips" 0
run "${tcp_link[@]}" write ds 08 "C0 FF 03 C0 FF 03 C0 FF 03"; expect "an eight-slot event table" 0
follow lapped '[ "$(events_in "$tmp/lapped.out")" -ge 24 ]' --peek
lines=$(grep ' a[0-9A-F]\{6\}$' "$tmp/lapped.lf" | sort -u | wc -l)
[ "$rc" = 0 ] && [ "$total" -ge 24 ] && [ "$total" = "$lines" ] && [ "$unique" -le 8 ] && pass ||
  fail "follow --peek over a full ring: $total lines, $lines different, $unique slots"

# A read broken between its chunks leaves the records unread, and the next
# poll offers them again: those already printed are not printed twice.
# 20 status reads make a backlog of 26; reply 25 is the second chunk.
tcp_sim --event-per-poll --no-reply --fault-from 25 --fault-count 1
for i in $(seq 20); do run "${tcp_link[@]}" status; done
follow broken '[ "$(events_in "$tmp/broken.out")" -ge 27 ] && grep -q "answers again" "$tmp/broken.err"'
[ "$rc" = 0 ] && [ "$total" -ge 27 ] && [ "$total" = "$unique" ] && grep -q 'answers again' "$tmp/broken.err" && pass ||
  fail "follow across a broken read: $total lines, $unique addresses"

# A controller that stops answering while followed is said on standard error,
# and a follow that ends so is no success.
tcp_sim
follow_then='kill "${pids[-1]}"' follow gone 'grep -Eq "^Нет (соединения|ответа)" "$tmp/gone.err"'
[ "$rc" = 1 ] && grep -Eq '^Нет (соединения|ответа)' "$tmp/gone.err" && pass ||
  fail "follow of a controller that went: exit $rc, err: $err"

# A gateway that restarts while followed: fire-cli connects to it again
# between polls, says so, and the follow ends as a success.
tcp_sim --event-per-poll
restart_port=${sim_line##*:}
follow_then='kill "${pids[-1]}"; wait "${pids[-1]}" 2>/dev/null; sleep 1; start_sim --tcp "$restart_port" --event-per-poll'
follow restart 'grep -q "answers again" "$tmp/restart.err"'
follow_then=""
[ "$rc" = 0 ] && grep -Eq '^Нет (соединения|ответа)' "$tmp/restart.err" &&
  grep -q 'answers again' "$tmp/restart.err" && pass ||
  fail "follow across a gateway restart: exit $rc, err: $err"

# The same over the serial line: the device goes away (the adapter pulled)
# and comes back under the same name; the follow opens it again.
start_sim --pty --event-per-poll
if [ "$mode" = wine ]; then
  serial_name="$WINEPREFIX/dosdevices/com9" serial_link=(--com 9 --address 03)
else
  serial_name="$tmp/ttyFollow" serial_link=(--device "$tmp/ttyFollow" --address 03)
fi
ln -sfn "$sim_line" "$serial_name"
if [ "$mode" = wine ]; then
  wine "$cli" "${serial_link[@]}" events --follow >"$tmp/replug.out" 2>"$tmp/replug.err" &
else
  "$cli" "${serial_link[@]}" events --follow >"$tmp/replug.out" 2>"$tmp/replug.err" &
fi
fpid=$!
wait_until 30 '[ "$(events_in "$tmp/replug.out")" -ge 1 ]'
kill "${pids[-1]}"; wait "${pids[-1]}" 2>/dev/null
sleep 1
start_sim --pty --event-per-poll
ln -sfn "$sim_line" "$serial_name"
wait_until 30 'grep -q "answers again" "$tmp/replug.err"'
kill -INT "$fpid"; wait "$fpid"; rc=$?
err=$(tr -d '\r' <"$tmp/replug.err")
[ "$rc" = 0 ] && grep -q '^Порт закрыт' <<<"$err" && grep -q 'answers again' <<<"$err" && pass ||
  fail "follow across a serial device that came back: exit $rc, err: $err"

echo "fire-cli configuration ($mode): $passed passed, $failed failed"
[ "$failed" -eq 0 ]
