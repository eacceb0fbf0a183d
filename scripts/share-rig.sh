#!/usr/bin/env bash
# The shared-drive rig: a GlusterFS server and a CephFS cluster in one network namespace and
# two workstations' FUSE mounts of each in another, joined by a link that delays every frame;
# all on this machine, and no traffic leaves the two namespaces.
#
#   scripts/share-rig.sh setup [MS]  start it, MS milliseconds added to the round trip (0)
#   scripts/share-rig.sh delay MS     change the added round trip (0, 0.5, 2 ...)
#   scripts/share-rig.sh run [--short] the shared-drive tests, with 0 and with 2 ms, then the
#                                     server away (the wire cut 2 s and 20 s, the brick or the
#                                     OSD restarted); on GlusterFS, then on CephFS
#   scripts/share-rig.sh bench [BIN]  kt20 and inxtool figures at 0, 0.5 and 2 ms (BIN: the
#                                     programs to time, default build/bin)
#   scripts/share-rig.sh deadclient   how long a CephFS workstation that died holding a lock
#                                     keeps the other waiting, by the MDS's session settings
#   scripts/share-rig.sh teardown     unmount, stop, remove everything it made
#   scripts/share-rig.sh test         setup, run --short, teardown; exit 77 when the machine
#                                     cannot have the rig (no network namespaces, FUSE or packages)
#
# Two volumes: "paycoherent" with the settings a shared drive needs (README), mounted at
# $RIG/ws1 and $RIG/ws2, and "paydefault" with GlusterFS's defaults at $RIG/plain1 and
# $RIG/plain2; CephFS at $RIG/ceph1 and $RIG/ceph2 (coherent) and $RIG/cephplain. Needs root.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
RIG=${PAYROLL_RIG_DIR:-/tmp/payroll-share-rig}
SRV=payroll-rig-srv
WS=payroll-rig-ws
SERVER_IP=10.213.17.1
WS_IP=10.213.17.2
COHERENT_OPTIONS=(quick-read read-ahead io-cache stat-prefetch open-behind write-behind readdir-ahead nl-cache)
COHERENT_MOUNT=(--direct-io-mode=enable --attribute-timeout=0 --entry-timeout=0 --negative-timeout=0)
MOUNTS=(ws1 ws2 plain1 plain2 ceph1 ceph2 cephplain)
CEPH_DAEMONS=(ceph-mon ceph-mgr ceph-osd ceph-mds ceph-fuse)

say() { echo "share rig: $*"; }
cannot() { say "skipped: $*"; exit 77; }

# ---------------------------------------------------------------- setting up

prerequisites() {
  [ "$(id -u)" -eq 0 ] || cannot "it needs root"
  [ -c /dev/fuse ] || cannot "no /dev/fuse"
  [ -c /dev/net/tun ] || cannot "no /dev/net/tun"
  for c in ip nsenter unshare cc python3 sqlite3; do command -v "$c" >/dev/null || cannot "no $c"; done
  ip netns add payroll-rig-probe 2>/dev/null || cannot "network namespaces cannot be made here"
  ip netns del payroll-rig-probe
  if ! command -v glusterd >/dev/null || ! command -v glusterfs >/dev/null; then
    say "installing glusterfs-server and glusterfs-client"
    (export DEBIAN_FRONTEND=noninteractive; apt-get update -qq && apt-get install -y -qq glusterfs-server glusterfs-client) \
      >/dev/null 2>&1 || cannot "glusterfs-server and glusterfs-client do not install"
  fi
  if ! ceph_ready; then
    say "installing Ceph's daemons and ceph-fuse"
    (export DEBIAN_FRONTEND=noninteractive; apt-get install -y -qq "${CEPH_DAEMONS[@]}" ceph-common) \
      >/dev/null 2>&1 || say "Ceph does not install: the CephFS tests are skipped"
  fi
}

# Starts the link with half the added round trip on each way.
start_link() {
  local ms=$1 us
  us=$(awk -v ms="$ms" 'BEGIN { printf "%d", ms * 500 }')
  if [ -f "$RIG/link.pid" ]; then kill "$(cat "$RIG/link.pid")" 2>/dev/null || true; sleep 0.2; fi
  setsid "$RIG/link" "$SRV" plink "$WS" plink "$us" >>"$RIG/log/link.log" 2>&1 </dev/null &
  echo $! >"$RIG/link.pid"
  sleep 0.3
  kill -0 "$(cat "$RIG/link.pid")" || { say "the link did not start"; return 1; }
  echo "$ms" >"$RIG/delay"
}

gluster_cli() { nsenter -t "$(cat "$RIG/glusterd.pid")" -m -n gluster --mode=script "$@"; }

wait_for() {  # seconds, command...
  local tries=$(($1 * 10)); shift
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

is_mounted() { grep -q " $RIG/$1 .* - fuse\.[a-z-]* " /proc/self/mountinfo; }

mount_volume() {  # mount point name, volume, extra options...
  local name=$1 volume=$2; shift 2
  mkdir -p "$RIG/$name"
  nsenter --net="/run/netns/$WS" glusterfs --volfile-server="$SERVER_IP" --volfile-id="$volume" "$@" \
    --log-file="$RIG/log/$name.log" --pid-file="$RIG/$name.pid" "$RIG/$name"
  wait_for 20 is_mounted "$name" || { say "$name did not mount"; return 1; }
}

setup() {
  prerequisites
  [ ! -e "$RIG" ] || teardown
  mkdir -p "$RIG/log" "$RIG/brick-coherent" "$RIG/brick-default"
  cc -O2 -o "$RIG/link" "$top/scripts/share-rig-link.c"

  for ns in "$SRV" "$WS"; do
    ip netns add "$ns"
    ip -n "$ns" link set lo up
    ip -n "$ns" tuntap add dev plink mode tap
  done
  ip -n "$SRV" addr add "$SERVER_IP/24" dev plink
  ip -n "$WS" addr add "$WS_IP/24" dev plink
  for ns in "$SRV" "$WS"; do ip -n "$ns" link set plink up; done
  start_link "${1:-0}"

  # glusterd keeps its state, sockets and logs in directories of its own mount namespace.
  cat >"$RIG/glusterd.vol" <<VOL
volume management
    type mgmt/glusterd
    option working-directory /var/lib/glusterd
    option transport-type socket
    option transport.address-family inet
    option transport.socket.listen-port 24007
    option ping-timeout 0
    option event-threads 1
    option max-port 60999
end-volume
VOL
  local private=""
  for d in /var/lib/glusterd /var/run/gluster /var/log/glusterfs; do
    [ -d "$d" ] && private+="mount -t tmpfs tmpfs $d && "
  done
  ip netns exec "$SRV" unshare -m --propagation private \
    sh -c "${private}exec glusterd -N -f '$RIG/glusterd.vol' -p '$RIG/glusterd.pid'" \
    >"$RIG/log/glusterd.out" 2>&1 </dev/null &
  wait_for 20 test -s "$RIG/glusterd.pid" || { say "glusterd did not start"; return 1; }
  wait_for 30 gluster_cli volume list || { say "glusterd does not answer"; return 1; }

  gluster_cli volume create paycoherent "$SERVER_IP:$RIG/brick-coherent" force >/dev/null
  gluster_cli volume create paydefault "$SERVER_IP:$RIG/brick-default" force >/dev/null
  for o in "${COHERENT_OPTIONS[@]}"; do gluster_cli volume set paycoherent "performance.$o" off >/dev/null; done
  gluster_cli volume set paycoherent performance.strict-o-direct on >/dev/null
  gluster_cli volume start paycoherent >/dev/null
  gluster_cli volume start paydefault >/dev/null

  mount_volume ws1 paycoherent "${COHERENT_MOUNT[@]}"
  mount_volume ws2 paycoherent "${COHERENT_MOUNT[@]}"
  mount_volume plain1 paydefault
  mount_volume plain2 paydefault
  say "up: $RIG/ws1 and $RIG/ws2 (coherent), $RIG/plain1 and $RIG/plain2 (defaults), ${1:-0} ms added"
  if ceph_ready; then ceph_setup; else say "no CephFS: Ceph's daemons are not installed"; fi
}

# CephFS beside it, when Ceph's daemons are installed: one monitor, one manager (without it
# statfs reports a size of 0), one OSD on a file-backed bluestore and one MDS in the server's
# namespace, without authentication; two ceph-fuse mounts as two workstations with the
# setting a shared drive needs at $RIG/ceph1 and $RIG/ceph2, one with ceph-fuse's defaults
# at $RIG/cephplain.
CEPH_COHERENT=(--fuse_disable_pagecache=true)

ceph_ready() { for d in "${CEPH_DAEMONS[@]}"; do command -v "$d" >/dev/null || return 1; done; }

ceph_cli() { ip netns exec "$SRV" ceph -c "$RIG/ceph/ceph.conf" "$@"; }

ceph_daemon() {  # daemon, id
  ip netns exec "$SRV" "$1" -c "$RIG/ceph/ceph.conf" -i "$2" >>"$RIG/ceph/log/daemons.out" 2>&1
}

mount_ceph() {  # mount point name, options...
  local name=$1; shift
  mkdir -p "$RIG/$name"
  nsenter --net="/run/netns/$WS" ceph-fuse -c "$RIG/ceph/ceph.conf" --id admin "$@" \
    --log_file="$RIG/ceph/log/$name.log" --admin_socket="$RIG/ceph/run/$name.asok" "$RIG/$name" \
    >>"$RIG/ceph/log/mounts.out" 2>&1
  wait_for 20 is_mounted "$name" || { say "$name did not mount"; return 1; }
}

ceph_setup() {
  local c=$RIG/ceph fsid uuid id
  mkdir -p "$c"/{mon,osd,mds,mgr,run,log}
  fsid=$(cat /proc/sys/kernel/random/uuid)
  cat >"$c/ceph.conf" <<CONF
[global]
fsid = $fsid
mon_host = $SERVER_IP:6789
public_network = ${SERVER_IP%.*}.0/24
auth_cluster_required = none
auth_service_required = none
auth_client_required = none
ms_bind_ipv4 = true
ms_bind_ipv6 = false
run_dir = $c/run
admin_socket = $c/run/\$name.asok
log_file = $c/log/\$name.log
mon_data = $c/mon/\$name
osd_data = $c/osd/\$name
mds_data = $c/mds/\$name
mgr_data = $c/mgr/\$name
osd_pool_default_size = 1
osd_pool_default_min_size = 1
mon_allow_pool_size_one = true
osd_crush_chooseleaf_type = 0
osd_objectstore = bluestore
bluestore_block_create = true
bluestore_block_size = 4294967296
bluestore_cache_size = 67108864
osd_memory_target = 536870912
mon_data_avail_crit = 1
mgr_initial_modules =
CONF
  monmaptool --create --add a "$SERVER_IP:6789" --fsid "$fsid" "$c/monmap" >/dev/null
  ip netns exec "$SRV" ceph-mon -c "$c/ceph.conf" --mkfs -i a --monmap "$c/monmap" >/dev/null 2>&1
  ceph_daemon ceph-mon a
  wait_for 30 ceph_cli -s || { say "the Ceph monitor does not answer"; return 1; }
  mkdir -p "$c/mgr/mgr.x" "$c/mds/mds.a"
  ceph_daemon ceph-mgr x
  uuid=$(cat /proc/sys/kernel/random/uuid)
  id=$(ceph_cli osd new "$uuid")
  mkdir -p "$c/osd/osd.$id"
  ip netns exec "$SRV" ceph-osd -c "$c/ceph.conf" -i "$id" --mkfs --osd-uuid "$uuid" >/dev/null 2>&1
  ceph_daemon ceph-osd "$id"
  ceph_daemon ceph-mds a
  ceph_cli osd pool create payfs_data 8 >/dev/null 2>&1
  ceph_cli osd pool create payfs_metadata 8 >/dev/null 2>&1
  ceph_cli fs new payfs payfs_metadata payfs_data >/dev/null 2>&1
  wait_for 60 sh -c "ip netns exec $SRV ceph -c $c/ceph.conf fs status payfs | grep -q active" ||
    { say "the Ceph MDS did not become active"; return 1; }
  mount_ceph ceph1 "${CEPH_COHERENT[@]}"
  mount_ceph ceph2 "${CEPH_COHERENT[@]}"
  mount_ceph cephplain
  say "up: $RIG/ceph1 and $RIG/ceph2 (CephFS, coherent), $RIG/cephplain (defaults)"
}

ceph_is_up() { is_mounted ceph1 && is_mounted ceph2; }

# ---------------------------------------------------------------- tearing down

teardown() {
  [ -e "$RIG" ] || ip netns list | grep -q "^$SRV\b" || return 0
  for name in "${MOUNTS[@]}"; do
    if is_mounted "$name"; then umount "$RIG/$name" 2>/dev/null || umount -l "$RIG/$name" || true; fi
  done
  for ns in "$WS" "$SRV"; do
    ip netns list | grep -q "^$ns\b" || continue
    local pids
    pids=$(ip netns pids "$ns" || true)
    [ -z "$pids" ] || kill $pids 2>/dev/null || true
    for _ in $(seq 50); do [ -z "$(ip netns pids "$ns")" ] && break; sleep 0.1; done
    pids=$(ip netns pids "$ns" || true)
    [ -z "$pids" ] || kill -9 $pids 2>/dev/null || true
  done
  if [ -f "$RIG/link.pid" ]; then kill "$(cat "$RIG/link.pid")" 2>/dev/null || true; fi
  for ns in "$WS" "$SRV"; do ip netns del "$ns" 2>/dev/null || true; done
  grep -q " $RIG/" /proc/self/mountinfo && { say "a mount under $RIG is still there"; return 1; }
  rm -rf --one-file-system "$RIG"
}

# ---------------------------------------------------------------- the tests

inx() { "$BIN/inxtool" "$@"; }

# Batch lines for N keys PREFIX00001...
keys() { local verb=$1 prefix=$2 n=$3; for i in $(seq 1 "$n"); do printf '%s %s%05d\n' "$verb" "$prefix" "$i"; done; }

fail() { say "FAILED: $*"; failed=1; }

# Several writers on both mounts and a reader of keys that were there before them: every
# add answered 0, every key found once with a record number of its own, check ok, and the
# reader always found what was there.
writers_and_reader() {
  local n=$1 ms=$2 dir1="$RIG/$M1/writers-$2" dir2="$RIG/$M2/writers-$2" t=$RIG/t-$M1-$2
  rm -rf "$dir1" "$t"
  mkdir -p "$dir1" "$t"
  (cd "$dir1" && inx create W 10)
  keys add P 30 | (cd "$dir1" && inx batch W) >"$t/pre"
  keys find P 30 >"$t/reads"
  for _ in $(seq 2 $((n / 15 + 1))); do keys find P 30; done >>"$t/reads"
  local start end pids=() names=(A B C D R)
  start=$(date +%s.%N)
  keys add A "$n" | (cd "$dir1" && exec "$BIN/inxtool" batch W) >"$t/A" 2>"$t/A.err" & pids+=($!)
  keys add B "$n" | (cd "$dir1" && exec "$BIN/inxtool" batch W) >"$t/B" 2>"$t/B.err" & pids+=($!)
  keys add C "$n" | (cd "$dir2" && exec "$BIN/inxtool" batch W) >"$t/C" 2>"$t/C.err" & pids+=($!)
  keys add D "$n" | (cd "$dir2" && exec "$BIN/inxtool" batch W) >"$t/D" 2>"$t/D.err" & pids+=($!)
  (cd "$dir2" && exec "$BIN/inxtool" batch W) <"$t/reads" >"$t/R" 2>"$t/R.err" & pids+=($!)
  for i in "${!pids[@]}"; do wait "${pids[$i]}" || fail "writer or reader ${names[$i]} ended with status $? ($ms ms)"; done
  end=$(date +%s.%N)
  for w in A B C D; do
    [ "$(grep -c '^0 ' "$t/$w")" = "$n" ] || fail "writer $w: $(grep -c '^0 ' "$t/$w") of $n adds answered 0 ($ms ms)"
  done
  # Every find holds a shared lock for all its reads, so no writer's split can hide a key
  # that was there from it.
  local misses
  misses=$(for _ in $(seq 1 $((n / 15 + 1))); do cat "$t/pre"; done | diff - "$t/R" | grep -c '^>' || true)
  [ "$misses" = 0 ] || fail "$misses of the reader's finds missed a key that was there ($ms ms)"
  (cd "$dir2" && inx check W) >"$t/check" || fail "check: $(head -3 "$t/check") ($ms ms)"
  { keys find P 30; for w in A B C D; do keys find "$w" "$n"; done; } | (cd "$dir2" && inx batch W) >"$t/all"
  local found distinct total=$((4 * n + 30))
  found=$(grep -c '^0 ' "$t/all" || true)
  distinct=$(awk '$1 == 0 { print $2 }' "$t/all" | sort -u | wc -l)
  [ "$found" = "$total" ] && [ "$distinct" = "$total" ] ||
    fail "$found of $total keys found, $distinct record numbers ($ms ms)"
  printf 'share rig: %s: %d ms: 4 writers x %d adds and %d finds in %.1f s; %d of %d keys, %d record numbers, check %s\n' \
    "$FS" "$ms" "$n" "$(wc -l <"$t/reads")" "$(echo "$end - $start" | bc)" "$found" "$total" "$distinct" "$(head -1 "$t/check")"
}

# The server away: the wire cut for SECONDS (frames in flight are lost, as on a cut cable),
# or the coherent volume's brick process killed and started again after SECONDS.
cut_wire() {
  local ms
  ms=$(cat "$RIG/delay")
  kill "$(cat "$RIG/link.pid")" 2>/dev/null || true
  sleep "$1"
  start_link "$ms"
}

brick_pid() {
  local pid
  for pid in $(ip netns pids "$SRV"); do
    if tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q "glusterfsd.*paycoherent"; then echo "$pid"; fi
  done
}

restart_brick() {
  local pid probe
  pid=$(brick_pid)
  # A workstation that gives up at the prompt meanwhile names the server's absence.
  rm -f "$RIG/probe.ready"
  (cd "$RIG/$M2/${PROBE%/*}" && touch "$RIG/probe.ready" && sleep 0.3 && PAYROLL_KEYS='<Esc>' PAYROLL_CONSOLE=headless \
    exec "$BIN/inxtool" find "${PROBE##*/}" P00001) >/dev/null 2>"$RIG/probe.err" &
  probe=$!
  wait_for 5 test -e "$RIG/probe.ready"
  [ -n "$pid" ] && kill -9 $pid
  sleep "$1"
  wait "$probe" || true
  gluster_cli volume start paycoherent force >/dev/null
  wait_for 20 test -n "$(brick_pid)"
}

# CephFS's object store away: its OSD killed and started again after SECONDS (a ceph-fuse
# client's reads and writes wait for it).
restart_osd() {
  local pid
  for pid in $(ip netns pids "$SRV"); do
    if tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q "^ceph-osd "; then kill -9 "$pid"; fi
  done
  sleep "$1"
  ceph_daemon ceph-osd 0
}

# Another workstation's lock of a file the report reads: it knocks as the platform does (a
# shared lock of byte 2^62), tries the whole-file lock for at most the platform's second of
# patience, and gives it back at once; prints the milliseconds it waited, status 1 when the
# second ran out.
lock_beside() {  # file, seconds to wait before
  python3 - "$1" "$2" <<'PY'
import fcntl, os, struct, sys, time
def lock(fd, kind, start, length):
    try:
        fcntl.fcntl(fd, fcntl.F_OFD_SETLK, struct.pack("hhqqixxxx", kind, 0, start, length, 0))
        return True
    except OSError:
        return False
time.sleep(float(sys.argv[2]))
fd = os.open(sys.argv[1], os.O_RDWR)
begin = time.monotonic()
got = lock(fd, fcntl.F_WRLCK, 0, 1 << 62)
if not got:
    lock(fd, fcntl.F_RDLCK, 1 << 62, 1)
    while not got and time.monotonic() - begin < 1.0:
        time.sleep(0.001)
        got = lock(fd, fcntl.F_WRLCK, 0, 1 << 62)
print(round((time.monotonic() - begin) * 1000))
sys.exit(0 if got else 1)
PY
}

kt20_at() {  # company directory, printer file
  (cd "$1/PROG" && PAYROLL_CONSOLE=headless PAYROLL_KEYS=Y PAYROLL_NOW="2011-01-10 09:00:00" \
    PAYROLL_LPT1="$2" "$BIN/kt20")
}

# kt20 on each mount prints the page it prints on a local disk, and leaves the same bytes,
# while the other mount's workstation adds and changes keys in a table beside it.
report_beside_writer() {
  local employees=$1 ms=$2 t=$RIG/t-$M1-$2 local_company
  local_company="$t/local"
  "$BIN/mkpayroll" "$t/pristine" --employees "$employees" --seed 5 >/dev/null
  cp -a "$t/pristine" "$local_company"
  kt20_at "$local_company" "$t/local.prn" || fail "kt20 on the local disk ended with status $?"
  for pair in "$M1 $M2" "$M2 $M1"; do
    set -- $pair
    local company="$RIG/$1/report-$ms-$1" other="$RIG/$2/report-$ms-$1"
    rm -rf "$company"
    cp -a "$t/pristine" "$company"
    (cd "$other/MASTER" && inx create X 10)
    { keys add K "$employees"; for i in $(seq 1 "$employees"); do printf 'change K%05d\tL%05d\n' "$i" "$i"; done; } >"$t/side"
    (cd "$other/MASTER" && exec "$BIN/inxtool" batch X) <"$t/side" >"$t/side.out" 2>&1 &
    local writer=$! start end locker
    lock_beside "$other/MASTER/P!MperY.DAT" 0.4 >"$t/waited" &
    locker=$!
    start=$(date +%s.%N)
    kt20_at "$company" "$t/$1.prn" || fail "kt20 on $1 ended with status $? ($ms ms)"
    end=$(date +%s.%N)
    wait "$writer" || fail "the workstation beside kt20 ended with status $? ($ms ms)"
    wait "$locker" || fail "a lock of P!MperY.DAT beside kt20 waited more than a second ($ms ms)"
    cmp -s "$t/local.prn" "$t/$1.prn" || fail "kt20 on $1 printed another page than on the local disk ($ms ms)"
    (cd "$other/MASTER" && inx check X) >/dev/null || fail "the table beside kt20 is damaged ($ms ms)"
    rm -f "$company/MASTER/X.INX" "$company/MASTER/X.DAT"
    diff -r "$local_company" "$company" >/dev/null || fail "kt20 on $1 left other bytes than on the local disk ($ms ms)"
    printf 'share rig: %s: %d ms: kt20 on %s, %d employees, in %.1f s beside %d adds and changes and a lock of the file it reads (had in %d ms): the local page and bytes\n' \
      "$FS" "$ms" "$1" "$employees" "$(echo "$end - $start" | bc)" "$((2 * employees))" "$(cat "$t/waited")"
  done
}

# The server goes away in the middle of the work: two workstations add keys to one table
# (ws1 one inxtool process per key, ws2 one batch) while ws1 runs kt20, and FAULT (cut_wire
# or restart_brick) takes SECONDS. Every program either goes on once the server is back or
# stops at the error prompt and goes on after R (the key script answers R to every prompt);
# no answered key is lost, no record number is handed out twice, the page is the local
# disk's, and check passes, after repair where an update was cut short.
server_away() {
  local fault=$1 seconds=$2 n=$3 employees=$4 t=$RIG/t-away-$M1-$1-$2
  local dir1="$RIG/$M1/away-$1-$2" dir2 company="$RIG/$M1/away-$1-$2/company"
  dir2="$RIG/$M2/away-$1-$2"
  rm -rf "$dir1" "$t" && mkdir -p "$dir1" "$t"
  [ -d "$RIG/pristine-$employees" ] || "$BIN/mkpayroll" "$RIG/pristine-$employees" --employees "$employees" --seed 7 >/dev/null
  [ -f "$RIG/local-$employees.prn" ] || {
    cp -a "$RIG/pristine-$employees" "$t/local"
    kt20_at "$t/local" "$RIG/local-$employees.prn" || fail "kt20 on the local disk ended with status $?"
  }
  cp -a "$RIG/pristine-$employees" "$company"
  (cd "$dir1" && inx create F 10)
  keys add P 30 | (cd "$dir1" && inx batch F) >/dev/null
  export PAYROLL_KEYS='R<loop>' PAYROLL_SOUND_LOG="$t/sounds" PROBE="away-$1-$2/F"
  : >"$t/sounds" && : >"$RIG/probe.err"
  local start pids=() what=("adds on $M1" "batch on $M2" "kt20 on $M1")
  start=$(date +%s.%N)
  (cd "$dir1" && for i in $(seq 1 "$n"); do
    printf 'S%05d ' "$i"
    timeout 120 "$BIN/inxtool" add F "$(printf 'S%05d' "$i")" 2>>"$t/S.err" || echo "status $?"
  done) >"$t/S" & pids+=($!)
  keys add T "$n" | (cd "$dir2" && exec timeout 120 "$BIN/inxtool" batch F) >"$t/T" 2>"$t/T.err" & pids+=($!)
  (cd "$company/PROG" && PAYROLL_KEYS='YR<loop>' PAYROLL_CONSOLE=headless PAYROLL_SCREEN_DUMP="$t/kt20.screen" PAYROLL_NOW="2011-01-10 09:00:00" \
    PAYROLL_LPT1="$t/away.prn" exec timeout 120 "$BIN/kt20") 2>"$t/kt20.err" & pids+=($!)
  sleep 0.5
  "$fault" "$seconds"
  for i in "${!pids[@]}"; do wait "${pids[$i]}" || fail "${what[$i]} ended with status $? ($fault $seconds s)"; done
  unset PAYROLL_KEYS PAYROLL_SOUND_LOG
  local end
  end=$(date +%s.%N)
  if [ -s "$RIG/probe.err" ]; then
    grep -q "DOS error" "$RIG/probe.err" && ! grep -qi "no such file" "$RIG/probe.err" ||
      fail "while the server was away: $(cat "$RIG/probe.err")"
  fi
  cmp -s "$RIG/local-$employees.prn" "$t/away.prn" || fail "kt20 printed another page than on the local disk ($fault $seconds s)"
  # The answered keys: "S00001 0 31" from the single adds, "0 31" lines of the batch.
  awk '$2 == 0 { print $1, $3 }' "$t/S" >"$t/answered"
  keys add T "$n" | awk '{ print $2 }' | paste -d' ' - "$t/T" | awk '$2 == 0 { print $1, $3 }' >>"$t/answered"
  local checked repaired=""
  (cd "$dir2" && inx check F) >"$t/check" || true
  if grep -q "mark: an update was interrupted" "$t/check"; then
    (cd "$dir2" && inx repair F) >"$t/repair" 2>&1 || fail "repair: $(tail -1 "$t/repair") ($fault $seconds s)"
    repaired=", repaired"
    (cd "$dir2" && inx check F) >"$t/check" || true
  fi
  [ "$(head -1 "$t/check")" = ok ] || fail "check: $(head -3 "$t/check") ($fault $seconds s)"
  awk '{ print "find " $1 }' "$t/answered" | (cd "$dir1" && inx batch F) | paste -d' ' "$t/answered" - >"$t/found"
  local lost twice
  lost=$(awk '$3 != 0 || $4 != $2' "$t/found" | wc -l)
  twice=$({ keys find P 30; keys find S "$n"; keys find T "$n"; } | (cd "$dir1" && inx batch F) |
    awk '$1 == 0 { print $2 }' | sort | uniq -d | wc -l)
  [ "$lost" = 0 ] || fail "$lost answered keys lost or moved ($fault $seconds s)"
  [ "$twice" = 0 ] || fail "$twice record numbers handed out twice ($fault $seconds s)"
  printf 'share rig: %s: %s %s s: %d of %d adds answered, %d lost, %d handed out twice; %d error prompts answered R; check %s%s; %.1f s\n' \
    "$FS" "$fault" "$seconds" "$(wc -l <"$t/answered")" "$((2 * n))" "$lost" "$twice" "$(grep -c '^tone 2000' "$t/sounds" || true)" \
    "$(head -1 "$t/check")" "$repaired" "$(echo "$end - $start" | bc)"
  [ ! -s "$RIG/probe.err" ] || say "  a give-up meanwhile: $(cat "$RIG/probe.err")"
}

# An add cut short on one workstation (a failed write after the in-progress mark, given up
# on) leaves the mark; repair from the other rebuilds the index on the mount, keeping every key.
repair_on_the_mount() {
  local dir1="$RIG/$M1/repair" dir2="$RIG/$M2/repair" t=$RIG/t-repair-$M1
  rm -rf "$dir1" "$t" && mkdir -p "$dir1" "$t"
  (cd "$dir1" && inx create R 10)
  keys add K 40 | (cd "$dir1" && inx batch R) >/dev/null
  (cd "$dir1" && PAYROLL_FAULTS=R.INX:61:1:8 PAYROLL_KEYS='<Esc>' PAYROLL_CONSOLE=headless inx add R NEWKEY) >/dev/null 2>&1 || true
  (cd "$dir2" && inx check R) >"$t/before" || true
  grep -q "mark: an update was interrupted" "$t/before" || fail "an add cut short left no mark: $(head -1 "$t/before")"
  (cd "$dir2" && inx repair R) >"$t/repair" 2>&1 || fail "repair on the mount: $(tail -1 "$t/repair")"
  (cd "$dir2" && inx check R) >"$t/after" || fail "check after repair: $(head -1 "$t/after")"
  [ "$(keys find K 40 | (cd "$dir1" && inx batch R) | grep -c '^0 ')" = 40 ] || fail "keys lost by repair on the mount"
  say "repair on the mount: $(head -1 "$t/before") -> $(tail -1 "$t/repair"), check $(head -1 "$t/after")"
}

# The tests on the file system FS with its mounts M1 and M2: writers and a reader, the report
# beside writers, repair on the mount, the server away (the wire cut, then the server process
# RESTART restarted), and the share check on the coherent mount and on the default one, PLAIN.
on_file_system() {
  local restart=$1 plain=$2 ms
  for ms in 0 2; do
    start_link "$ms"
    writers_and_reader "$n" "$ms"
    report_beside_writer "$employees" "$ms"
  done
  start_link 0
  repair_on_the_mount
  server_away cut_wire 2 "$n_away" "$employees_away"
  server_away cut_wire 20 "$n_away" "$employees_away"
  server_away "$restart" 3 "$n_away" "$employees_away"
  "$BIN/inxtool" sharecheck "$RIG/$M1" >/dev/null || fail "sharecheck finds the coherent $FS mount not fit"
  if "$BIN/inxtool" sharecheck "$RIG/$plain" >/dev/null; then fail "sharecheck finds the default $FS mount fit"; fi
}

run() {
  local n=150 employees=300 n_away=60 employees_away=1000
  if [ "${1:-}" = "--short" ]; then n=25 employees=40 n_away=25; fi
  failed=0
  on_file_system restart_brick plain1
  if ceph_is_up; then
    FS=cephfs M1=ceph1 M2=ceph2
    on_file_system restart_osd cephplain
    FS=glusterfs M1=ws1 M2=ws2
  else
    say "CephFS skipped: it is not up"
  fi
  if [ "$failed" = 0 ]; then say "all shared-drive tests passed"; fi
  return "$failed"
}

# ---------------------------------------------------------------- figures

# Seconds between two `date +%s.%N` readings.
seconds() { echo "$2 - $1" | bc; }

# The floor: the company's files read once from the other workstation's mount in 1 MB reads.
read_once() { find "$1" -type f -exec dd bs=1M status=none of=/dev/null if={} \; ; }

# SQLite on the same mount as the engine: 1,000 inserts in transactions of 100
# (journal_mode=DELETE, synchronous=OFF), then 1,000 selects; "adds finds" in seconds.
sqlite_on() {
  local db=$1/bench.db s m e
  rm -f "$db" "$db-journal"
  sqlite3 "$db" "PRAGMA journal_mode=DELETE; CREATE TABLE t (k TEXT PRIMARY KEY, r INTEGER);" >/dev/null
  s=$(date +%s.%N)
  sqlite3 "$db" <"$BENCH/sqlite-adds" >/dev/null
  m=$(date +%s.%N)
  sqlite3 "$db" <"$BENCH/sqlite-finds" >/dev/null
  e=$(date +%s.%N)
  echo "$(seconds "$s" "$m") $(seconds "$m" "$e")"
}

# One row for each added round trip on the file system mounted at $RIG/M1 and $RIG/M2.
bench_fs() {
  local fs=$1 m1=$2 m2=$3 ms
  for ms in 0 0.5 2; do
    local row=() n
    for n in 1000 10000; do
      local dir="$RIG/$m1/bench-$n" other="$RIG/$m2/bench-$n" s k e
      start_link 0
      rm -rf "$dir" && cp -a "$BENCH/pristine-$n" "$dir"
      start_link "$ms"
      s=$(date +%s.%N)
      read_once "$other"
      k=$(date +%s.%N)
      PAYROLL_CLOCK=virtual kt20_at "$dir" "$BENCH/page-$fs-$ms-$n.prn"
      e=$(date +%s.%N)
      cmp -s "$BENCH/page-$n.prn" "$BENCH/page-$fs-$ms-$n.prn" || say "kt20 printed another page on $fs ($ms ms, $n)"
      row+=("$(seconds "$s" "$k")" "$(seconds "$k" "$e")")
    done
    local dir="$RIG/$m1/bench-index" s m e
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && inx create B 10)
    s=$(date +%s.%N)
    (cd "$dir" && inx batch B) <"$BENCH/adds" >/dev/null
    m=$(date +%s.%N)
    (cd "$dir" && inx batch B) <"$BENCH/finds" >/dev/null
    e=$(date +%s.%N)
    read -r sa sf < <(sqlite_on "$dir")
    printf '%-10s %-7s %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f\n' "$fs" "$ms ms" "${row[@]}" \
      "$(seconds "$s" "$m")" "$sa" "$(seconds "$m" "$e")" "$sf"
  done
  start_link 0
}

bench() {
  BENCH=$RIG/bench
  rm -rf "$BENCH" && mkdir -p "$BENCH"
  local n
  for n in 1000 10000; do
    "$BIN/mkpayroll" "$BENCH/pristine-$n" --employees "$n" --seed 1 >/dev/null
    cp -a "$BENCH/pristine-$n" "$BENCH/local-$n"
    PAYROLL_CLOCK=virtual kt20_at "$BENCH/local-$n" "$BENCH/page-$n.prn"
  done
  keys add K 1000 >"$BENCH/adds"
  keys find K 1000 >"$BENCH/finds"
  { for b in $(seq 0 9); do
      echo "BEGIN;"
      for i in $(seq $((b * 100 + 1)) $((b * 100 + 100))); do printf "INSERT INTO t VALUES ('K%05d', %d);\n" "$i" "$i"; done
      echo "COMMIT;"
    done; } >"$BENCH/sqlite-adds"
  for i in $(seq 1 1000); do printf "SELECT r FROM t WHERE k = 'K%05d';\n" "$i"; done >"$BENCH/sqlite-finds"
  echo "seconds; floor: the company's files read once from the other mount in 1 MB reads; kt20 on the virtual clock"
  printf '%-10s %-7s %8s %8s %8s %8s %8s %8s %8s %8s\n' "" "added" "floor" "kt20" "floor" "kt20" "1,000" "SQLite" "1,000" "SQLite"
  printf '%-10s %-7s %8s %8s %8s %8s %8s %8s %8s %8s\n' "" "" "1,000" "1,000" "10,000" "10,000" "adds" "adds" "finds" "finds"
  bench_fs glusterfs ws1 ws2
  if ceph_is_up; then bench_fs cephfs ceph1 ceph2; fi
}

# ---------------------------------------------------------------- a dead workstation

# A workstation that dies while it holds a lock on CephFS: a program on ceph1 takes the
# whole-file lock of a file that a program on ceph2 has open, and ceph1's client is killed
# (as when its machine goes down). Prints how long ceph2 waits for the lock, trying every
# 100 ms: with the file system's session settings as they are, with session_timeout and
# session_autoclose at their lowest (30 s), and when an administrator evicts the dead client
# a second after it died. The settings are put back at the end.
dead_client_case() {  # what, seconds before an eviction (0: none)
  local file=$RIG/ceph1/dead-client.lck go=$RIG/dead-client.go holder prober id
  rm -f "$go" "$file"
  touch "$file"
  python3 - hold "$file" <<'PY' &
import fcntl, os, struct, sys, time
fd = os.open(sys.argv[2], os.O_RDWR)
fcntl.fcntl(fd, fcntl.F_OFD_SETLK, struct.pack("hhqqixxxx", fcntl.F_WRLCK, 0, 0, 1 << 62, 0))
time.sleep(100000)
PY
  holder=$!
  sleep 1
  python3 - "$RIG/ceph2/dead-client.lck" "$go" >"$RIG/dead-client.out" <<'PY' &
import fcntl, os, struct, sys, time
fd = os.open(sys.argv[1], os.O_RDWR)
while not os.path.exists(sys.argv[2]):
    time.sleep(0.01)
begin = time.monotonic()
while True:
    try:
        fcntl.fcntl(fd, fcntl.F_OFD_SETLK, struct.pack("hhqqixxxx", fcntl.F_WRLCK, 0, 0, 1 << 62, 0))
        break
    except OSError:
        if time.monotonic() - begin > 600:
            print("more than 600"); sys.exit(1)
        time.sleep(0.1)
print(round(time.monotonic() - begin, 1))
PY
  prober=$!
  sleep 1
  id=$(ceph_cli tell mds.a session ls 2>/dev/null | python3 -c '
import json, sys
for s in json.load(sys.stdin):
    if s.get("client_metadata", {}).get("mount_point", "").endswith("/ceph1"): print(s["id"])')
  kill -9 "$(pgrep -f "ceph-fuse.*$RIG/ceph1\$")" "$holder"
  wait "$holder" 2>/dev/null || true
  touch "$go"
  if [ "$2" != 0 ]; then
    sleep "$2"
    ceph_cli tell mds.a client evict "id=$id" >/dev/null 2>&1
  fi
  wait "$prober" || true
  say "cephfs: a dead workstation's lock, $1: the other waits $(cat "$RIG/dead-client.out") s"
  umount -l "$RIG/ceph1"
  mount_ceph ceph1 "${CEPH_COHERENT[@]}"
}

dead_client() {
  ceph_is_up || { say "CephFS is not up"; return 1; }
  local timeout autoclose
  timeout=$(ceph_cli fs get payfs 2>/dev/null | awk '$1 == "session_timeout" { print $2 }')
  autoclose=$(ceph_cli fs get payfs 2>/dev/null | awk '$1 == "session_autoclose" { print $2 }')
  dead_client_case "session_timeout $timeout s, session_autoclose $autoclose s" 0
  ceph_cli fs set payfs session_timeout 30
  ceph_cli fs set payfs session_autoclose 30
  dead_client_case "session_timeout 30 s, session_autoclose 30 s" 0
  ceph_cli fs set payfs session_timeout "$timeout"
  ceph_cli fs set payfs session_autoclose "$autoclose"
  dead_client_case "the client evicted 1 s after it died" 1
}

BIN=$top/build/bin
FS=glusterfs M1=ws1 M2=ws2  # the file system the tests run on, and its two workstations' mounts
case ${1:-} in
  setup) setup "${2:-0}" ;;
  delay) start_link "${2:?delay in ms}" ;;
  run) run "${2:-}" ;;
  bench) BIN=$(cd "${2:-$top/build/bin}" && pwd); bench ;;
  deadclient) dead_client ;;
  teardown) teardown ;;
  test)
    trap 'teardown || true' EXIT
    "$0" setup 0 || {
      status=$?
      if [ "$status" != 77 ]; then
        tail -n 5 "$RIG"/log/*.log "$RIG"/log/glusterd.out 2>/dev/null || true
        say "skipped: the rig could not be set up here"
      fi
      exit 77
    }
    run --short
    ;;
  *) sed -n '2,21p' "$0"; exit 2 ;;
esac
