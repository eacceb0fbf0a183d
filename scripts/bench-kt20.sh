#!/usr/bin/env bash
# Times a whole report run on a company of N employees from mkpayroll (default 10,000):
# headless (keys "Y", printer to a file) with the raw page, with the page as PDF, with the
# PDF and the worksheet as CSV and with the PDF and the worksheet as a workbook (best of
# three runs each), and once on a real terminal under tmux, with each run's peak memory.
# Prints the figures; it is a benchmark, not a test.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
employees=${1:-10000}
scripts/setup.sh
scripts/build.sh build >/dev/null

work=$(mktemp -d)
socket="kt20-bench-$$"
tm() { tmux -u -L "$socket" -f /dev/null "$@"; }
trap 'tm kill-server >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

build/bin/mkpayroll "$work/company" --employees "$employees" --seed 1 >/dev/null
cd "$work/company/PROG"

now() { date +%s.%N; }
export PAYROLL_NOW="2011-01-10 09:00:00"  # the same page head in both runs

# Headless: the whole run, from start to exit, the best of three; NAME, then settings.
headless_run() {
  local name=$1 best= start took
  shift
  for _ in 1 2 3; do
    start=$(now)
    env PAYROLL_CONSOLE=headless PAYROLL_CLOCK=virtual PAYROLL_KEYS=Y "$@" \
      /usr/bin/time -f "%M" -o "$work/$name.mem" "$top/build/bin/kt20"
    took=$(echo "$(now) - $start" | bc)
    if [ -z "$best" ] || [ "$(echo "$took < $best" | bc)" = 1 ]; then best=$took; fi
  done
  echo "$best"
}
headless=$(headless_run headless PAYROLL_LPT1="$work/headless.prn")
pdf=$(headless_run pdf PAYROLL_LPT1="$work/page.pdf")
worksheet=$(headless_run worksheet PAYROLL_LPT1="$work/page.pdf" PAYROLL_WORKSHEET="$work/workings.csv")
workbook=$(headless_run workbook PAYROLL_LPT1="$work/page.pdf" PAYROLL_WORKSHEET="$work/workings.xlsx")

# Terminal: from the Y key (typed once the prompt shows) to the program's exit. The
# virtual clock keeps the prompt's beep out of the figure, as in the headless run.
cat >"$work/run" <<RUN
#!/bin/sh
cd "$work/company/PROG"
PAYROLL_CONSOLE=terminal PAYROLL_CLOCK=virtual PAYROLL_LPT1="$work/terminal.prn" \
  /usr/bin/time -f "%M" -o "$work/terminal.mem" "$top/build/bin/kt20"
date +%s.%N >"$work/done"
sleep 600
RUN
chmod +x "$work/run"
LC_ALL=C.UTF-8 tm new-session -d -s bench -x 80 -y 25 "$work/run"
until tm capture-pane -p -t bench | grep -qF "<Y/N>"; do sleep 0.05; done
start=$(now)
tm send-keys -t bench Y
until [ -s "$work/done" ]; do sleep 0.01; done
terminal=$(echo "$(cat "$work/done") - $start" | bc)

cmp -s "$work/headless.prn" "$work/terminal.prn" || { echo "the two runs printed different pages"; exit 1; }
printf 'employees            %d\n' "$employees"
printf 'headless run         %.2f s   peak memory %d KB\n' "$headless" "$(cat "$work/headless.mem")"
printf 'page as PDF          %.2f s   peak memory %d KB   (%.2f of the raw run)\n' "$pdf" \
  "$(cat "$work/pdf.mem")" "$(echo "$pdf / $headless" | bc -l)"
printf 'PDF and worksheet    %.2f s   peak memory %d KB   (%.2f of the PDF run, %d rows)\n' \
  "$worksheet" "$(cat "$work/worksheet.mem")" "$(echo "$worksheet / $pdf" | bc -l)" \
  "$(($(wc -l <"$work/workings.csv") - 1))"
printf 'PDF and workbook     %.2f s   peak memory %d KB   (%.2f of the PDF run, %d KB)\n' \
  "$workbook" "$(cat "$work/workbook.mem")" "$(echo "$workbook / $pdf" | bc -l)" \
  "$(($(stat -c %s "$work/workings.xlsx") / 1024))"
printf 'terminal run (tmux)  %.2f s   peak memory %d KB\n' "$terminal" "$(cat "$work/terminal.mem")"
printf 'terminal / headless  %.2f\n' "$(echo "$terminal / $headless" | bc -l)"
