#!/usr/bin/env bash
# Shows that two builds of the suite do the same to the system:
#   scripts/same-calls.sh BASE_BIN NEW_BIN [KEEP_DIR]
# (two build trees' bin directories). Runs the same cases with each build under strace: the
# report on a sample company with the PDF page and the worksheet, and with the UTF-8 page
# and the workbook; inxtool's create, add, batch, find, check and repair; suitedemo headless
# through its list, form and help with a screen dump; failures injected into the report,
# the printer, the index engine and the demonstration's table. Each case runs from the same
# directory with both builds, so that paths agree; then the system-call sequences are
# compared (pids, addresses and kernel answers that vary between runs made alike) and every
# file the runs wrote, byte for byte. Prints one line per case; exit 0 when all agree.
# KEEP_DIR, when given, keeps both sides' traces and files to look at.
set -euo pipefail
base=$(realpath "$1")
new=$(realpath "$2")
work=$(mktemp -d)
keep=${3:-}
trap 'if [ -n "$keep" ]; then rm -rf "$keep"; cp -a "$work" "$keep"; fi; rm -rf "$work"' EXIT

calls=%file,%desc
export PAYROLL_CONSOLE=headless PAYROLL_CLOCK=virtual PAYROLL_NOW="2011-01-10 09:00:00"

# traced NAME COMMAND...: runs the command in the current directory under strace; its
# standard output, error and exit status are kept beside the trace.
traced() {
  local name=$1 status=0
  shift
  mkdir -p "$work/run/trace/$name"
  strace -ff -qq -e trace="$calls" -o "$work/run/trace/$name/pid" "$@" \
    >"$work/run/out/$name.stdout" 2>"$work/run/out/$name.stderr" </dev/null || status=$?
  echo "$status" >"$work/run/out/$name.status"
}
# traced_in NAME INPUT COMMAND...: as traced, with INPUT on standard input.
traced_in() {
  local name=$1 input=$2 status=0
  shift 2
  mkdir -p "$work/run/trace/$name"
  printf '%s' "$input" | strace -ff -qq -e trace="$calls" -o "$work/run/trace/$name/pid" "$@" \
    >"$work/run/out/$name.stdout" 2>"$work/run/out/$name.stderr" || status=$?
  echo "$status" >"$work/run/out/$name.status"
}

cases() {
  local bin=$work/run/bin
  mkdir -p "$work/run/trace" "$work/run/out"
  cp -a "$1/." "$bin"

  # The report: the PDF page and the worksheet, the UTF-8 page and the workbook; then with
  # the employee master missing at its first open, and the printer out of paper twice.
  "$bin/mkpayroll" "$work/run/company" >/dev/null
  cd "$work/run/company/PROG"
  PAYROLL_KEYS=Y PAYROLL_LPT1=page.pdf PAYROLL_WORKSHEET=workings.csv \
    PAYROLL_SCREEN_DUMP=kt20.screen traced kt20 "$bin/kt20"
  PAYROLL_KEYS=Y PAYROLL_LPT1=page.txt PAYROLL_WORKSHEET=workings.xlsx traced kt20-workbook "$bin/kt20"
  PAYROLL_KEYS=Y PAYROLL_LPT1=page.txt PAYROLL_FAULTS='P!MperY.DAT:76:1' \
    PAYROLL_SCREEN_DUMP=kt20-fault.screen traced kt20-fault-master "$bin/kt20"
  PAYROLL_KEYS='Y<Enter><Enter><Enter>' PAYROLL_LPT1=page.prn PAYROLL_FAULTS='LPT1:27:2:3' \
    PAYROLL_SCREEN_DUMP=kt20-fault-printer.screen traced kt20-fault-printer "$bin/kt20"

  # The index engine.
  mkdir -p "$work/run/tables"
  cd "$work/run/tables"
  traced inx-create "$bin/inxtool" create T 8
  traced inx-add "$bin/inxtool" add T ALPHA
  traced inx-addrec "$bin/inxtool" add T BETA 7
  traced_in inx-batch $'add GAMMA\nadd DELTA\naddrec 9 EPSILON\nfind BETA\ndelete ALPHA\nkeep DELTA\nchange GAMMA\tZETA\nscan A\tZ\ncheck\n' \
    "$bin/inxtool" batch T
  traced inx-find "$bin/inxtool" find T ZETA
  traced inx-check "$bin/inxtool" check T
  traced inx-repair "$bin/inxtool" repair T
  PAYROLL_FAULTS='T.INX:70:2:1' traced_in inx-fault-lock $'add ETA\nadd THETA\nfind ETA\n' \
    "$bin/inxtool" batch T
  PAYROLL_FAULTS='T.INX:61:1:2' PAYROLL_KEYS='<Enter>' traced inx-fault-full "$bin/inxtool" add T IOTA

  # The demonstration program: the list with help and find, a change saved from the form, a
  # new employee saved, and the list's help at the end (the screen dump); then the save of a
  # new employee on a full disk.
  cd "$bin"
  PAYROLL_KEYS='1<F1><Esc><F7>B<Enter><Enter><Down>x<Esc><Enter><Esc><Esc>2Z0001<Enter>น้ำใจ ปั๊มทอง<Enter>01022554<Enter>0830<Enter>15000<Enter>8<Enter><Right><Enter><Esc><Esc>1<F1>' \
    PAYROLL_SCREEN_DUMP="$work/run/out/suitedemo.screen" traced suitedemo "$bin/suitedemo"
  PAYROLL_KEYS='2Z0002<Enter>ทดลอง<Enter>01022554<Enter>0830<Enter>9000<Enter>8<Enter><Right><Enter>' \
    PAYROLL_SCREEN_DUMP="$work/run/out/suitedemo-fault.screen" PAYROLL_FAULTS='SUITEDEM.DAT:61:1:1' \
    traced suitedemo-fault "$bin/suitedemo"
  cd "$work"
}

# Makes the traces of two runs comparable: one trace per process or thread (strace -ff),
# taken in the order they started and numbered so; addresses, the mappings of the programs
# themselves, memory of no file, the pid or the random part in a temporary file's name and
# the free space of the file system left out.
normalise() {
  local n=0 t
  for t in $(ls "$1" | sort -t. -k2 -n); do
    echo "== process or thread $((n += 1))"
    sed -E \
      -e 's/0x[0-9a-f]+/ADDR/g' \
      -e '/^(munmap|mprotect)\(|^mmap\(.*MAP_ANONYMOUS/d' \
      -e 's/^mmap\([^,]*, [^,]*, [^,]*, [^,]*, ([0-9]+),.*/mmap(fd \1)/' \
      -e 's/(\.part-)[0-9]+-/\1PID-/g' \
      -e 's#"/tmp/(tmp\.|payroll-workbook-)[A-Za-z0-9]+"#"/tmp/\1RANDOM"#g' \
      -e 's/(st_size=)[0-9]+/\1N/g' \
      -e 's/(f_bfree|f_bavail|f_ffree)=[0-9]+/\1=N/g' \
      -e 's/^(execve\([^,]*, )\[.*/\1.../' "$1/$t"
  done
}

for side in base new; do
  rm -rf "$work/run"
  if [ "$side" = base ]; then cases "$base"; else cases "$new"; fi
  # The program files themselves are the two builds' own; only what the runs wrote is compared.
  (cd "$work/run/bin" && find . -type f \( -perm -u+x -o -name '*.a' \) -delete)
  mkdir -p "$work/$side"
  for t in "$work/run/trace"/*; do normalise "$t" >"$work/$side/$(basename "$t").calls"; done
  rm -rf "$work/run/trace"
  mv "$work/run" "$work/$side/files"
done

# A read hold ends after a while of real time, by the program's next read or by the watcher
# thread, or at the end; where its whole-file unlock falls therefore varies from run to run
# of the same build. Two traces that differ only there are the same calls.
holds_apart() {
  grep -v -E '^fcntl\([0-9]+, F_OFD_SETLK, \{l_type=F_UNLCK, l_whence=SEEK_SET, l_start=0, l_len=0\}\)' "$1" |
    awk '/^== / { if (body != "") printf "== process or thread\n%s", body; body = ""; next }
         { body = body $0 "\n" }
         END { if (body != "") printf "== process or thread\n%s", body }'
}
unlocks() {
  grep -o -E '^fcntl\([0-9]+, F_OFD_SETLK, \{l_type=F_UNLCK, l_whence=SEEK_SET, l_start=0, l_len=0\}\)' "$1" | sort
}

fail=0
for t in "$work/base"/*.calls; do
  name=$(basename "$t" .calls)
  other=$work/new/$name.calls
  if cmp -s "$t" "$other"; then
    echo "same calls: $name ($(wc -l <"$t") calls)"
  elif cmp -s <(holds_apart "$t") <(holds_apart "$other") && cmp -s <(unlocks "$t") <(unlocks "$other"); then
    echo "same calls: $name ($(wc -l <"$t") calls; the read holds' unlocks fell at other moments)"
  else
    echo "DIFFERENT calls: $name"
    diff "$t" "$other" | head -20
    fail=1
  fi
done
if diff -r "$work/base/files" "$work/new/files" >"$work/files.diff"; then
  echo "same files: $(find "$work/base/files" -type f | wc -l) files written or kept, byte for byte"
else
  echo "DIFFERENT files:"
  head -20 "$work/files.diff"
  fail=1
fi
exit "$fail"
