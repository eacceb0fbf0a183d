#!/usr/bin/env bash
# kt20 prints its page as PDF on a CUPS queue: a scheduler of the test's own (its files in a
# temporary directory, listening on a local socket only, in a mount namespace of its own so
# that the virtual PDF printer reads the test's configuration) with the cups-pdf printer.
# Checks that the queue received a PDF, completed the job and made a one-page PDF with ink
# on it. Exit status 77 (skipped) only where the scheduler cannot be started here.
set -euo pipefail
kt20=$(realpath "$1")
mkpayroll=$(realpath "$2")
queue=KT20PDF

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; [ -f "${work:-/nonexistent}/log/error_log" ] && tail -20 "$work/log/error_log"; exit 1; }

if [ -z "${KT20_CUPS_NAMESPACE:-}" ]; then
  for tool in cupsd lpadmin lp lpstat unshare pdfinfo pdftoppm; do
    command -v "$tool" >/dev/null || PATH=$PATH:/usr/sbin command -v "$tool" >/dev/null ||
      skip "$tool is not installed (scripts/setup.sh installs it)"
  done
  [ -x /usr/lib/cups/backend/cups-pdf ] || skip "the cups-pdf printer is not installed"
  [ "$(id -u)" -eq 0 ] || skip "starting a scheduler of its own needs root"
  unshare --mount --propagation private true 2>/dev/null ||
    skip "no mount namespace can be made here for a private scheduler"
  KT20_CUPS_NAMESPACE=1 exec unshare --mount --propagation private "$0" "$@"
fi
PATH=$PATH:/usr/sbin

work=$(mktemp -d)
cupsd_pid=
cleanup() {
  [ -n "$cupsd_pid" ] && kill "$cupsd_pid" 2>/dev/null && wait "$cupsd_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work"/{etc,spool,cache,state,log,out,pdfspool,tmp}
chmod 755 "$work"
chmod 1777 "$work/tmp"

cat >"$work/etc/cups-files.conf" <<CONF
ServerRoot $work/etc
RequestRoot $work/spool
CacheDir $work/cache
StateDir $work/state
TempDir $work/tmp
Printcap $work/printcap
AccessLog $work/log/access_log
ErrorLog $work/log/error_log
PageLog $work/log/page_log
User lp
Group lp
SystemGroup root
CONF
cat >"$work/etc/cupsd.conf" <<CONF
Listen $work/cups.sock
LogLevel info
WebInterface No
Browsing Off
<Location />
  Order allow,deny
  Allow all
</Location>
CONF
cat >"$work/etc/cups-pdf.conf" <<CONF
Out $work/out
AnonDirName $work/out
Spool $work/pdfspool
Log $work/log
Grp root
CONF
# The virtual PDF printer reads its configuration from /etc/cups only: in this namespace
# that is the test's directory.
mount --bind "$work/etc" /etc/cups || skip "the test's configuration cannot be put in place"

cupsd -f -c "$work/etc/cupsd.conf" -s "$work/etc/cups-files.conf" &
cupsd_pid=$!
export CUPS_SERVER="$work/cups.sock"
for _ in $(seq 100); do
  [ -S "$CUPS_SERVER" ] && lpstat -r >/dev/null 2>&1 && break
  kill -0 "$cupsd_pid" 2>/dev/null || skip "the scheduler did not start: $(tail -3 "$work/log/error_log" 2>/dev/null)"
  sleep 0.1
done
lpstat -r >/dev/null 2>&1 || skip "the scheduler does not answer"
lpadmin -p "$queue" -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null ||
  fail "the PDF printer could not be added"

"$mkpayroll" "$work/company" --employees 40 --seed 3 >/dev/null
(cd "$work/company/PROG" &&
  PAYROLL_CONSOLE=headless PAYROLL_CLOCK=virtual PAYROLL_KEYS=Y PAYROLL_SCREEN_DUMP="$work/screen.txt" \
  PAYROLL_PRINT_FORMAT=pdf PAYROLL_LPT1="|lp -d $queue" "$kt20" >"$work/kt20.out") ||
  fail "kt20 ended with status $? (screen: $(sed -n 25p "$work/screen.txt" 2>/dev/null))"

for _ in $(seq 300); do
  lpstat -W completed -o "$queue" 2>/dev/null | grep -q "$queue-" && break
  sleep 0.1
done
lpstat -W completed -o "$queue" | grep -q "$queue-1" || fail "the queue did not complete the job"
grep -q "File of type application/pdf queued" "$work/log/error_log" ||
  fail "the queue did not receive a PDF"
pdf=$(ls "$work"/out/*.pdf 2>/dev/null | head -1)
[ -n "$pdf" ] && [ -s "$pdf" ] || fail "the printer made no PDF"
pdfinfo "$pdf" | grep -Eq '^Pages: +1$' || fail "the printed PDF does not have one page"
pdftoppm -r 20 -gray "$pdf" "$work/printed"
inked=$(od -An -tu1 -v "$work"/printed*.pgm | tr -s ' ' '\n' | awk '$1 != "" && $1 < 224' | wc -l)
[ "$inked" -gt 300 ] || fail "the printed page is blank ($inked inked pixels)"

# A queue that does not exist refuses the job: a device fault on the bottom line.
status=0
(cd "$work/company/PROG" &&
  PAYROLL_CONSOLE=headless PAYROLL_CLOCK=virtual PAYROLL_KEYS=Y PAYROLL_SCREEN_DUMP="$work/refused.txt" \
  PAYROLL_PRINT_FORMAT=pdf PAYROLL_LPT1="|lp -d NO-SUCH-QUEUE" "$kt20" >/dev/null 2>&1) || status=$?
[ "$status" = 3 ] || fail "kt20 on a refusing queue ended with status $status, not waiting at the prompt"
sed -n 25p "$work/refused.txt" | grep -q "^ Divice Fault " ||
  fail "a refused job shows: $(sed -n 25p "$work/refused.txt")"
echo "ok: the page went through the queue $queue as a PDF ($inked inked pixels at 20 dpi); a missing queue is a device fault"
