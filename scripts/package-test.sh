#!/usr/bin/env bash
# The installed suite: builds the Debian package (scripts/package.sh, lintian included),
# unpacks it into a scratch root (dpkg -x) and runs the programs from there, as a workstation
# runs them from /usr/bin: every --version gives the package's version, kt20 prints the page
# of a mkpayroll company headless, suitedemo shows its help screen and leaves, each manual
# page renders without a warning, and nothing is written under the installation.
# Exit 77 when Debian's package tools or man are not there.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in dpkg-deb dpkg-shlibdeps dpkg-buildflags man; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: the package test is skipped."; exit 77; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

deb=$(scripts/package.sh "$scratch" | tail -n 1)
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "payroll-suite_${version}_$(dpkg --print-architecture).deb" ] || fail "package named $deb"
root=$scratch/root
dpkg -x "$deb" "$root"
bin=$root/usr/bin
for file in usr/share/payroll-suite/SuiteDemo.THp usr/share/payroll-suite/ListData.EHp \
            usr/share/doc/payroll-suite/copyright usr/share/doc/payroll-suite/changelog.gz; do
  [ -f "$root/$file" ] || fail "$file is not in the package"
done
touch "$scratch/installed"

for program in kt20 inxtool mkpayroll mkhelp suitedemo; do
  [ "$("$bin/$program" --version)" = "$program $version" ] || fail "$program --version: $("$bin/$program" --version)"
  page=$root/usr/share/man/man1/$program.1.gz
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man -l $page: $warnings"
  MANWIDTH=80 man -l "$page" | grep -q "^NAME" || fail "man -l $page shows no page"
done

# kt20 on a sample company, headless, its page as text and as PDF (the Thai font).
export PAYROLL_CONSOLE=headless PAYROLL_CLOCK=virtual
"$bin/mkpayroll" "$scratch/company" --employees 30
(
  cd "$scratch/company/PROG"
  PAYROLL_KEYS=Y PAYROLL_LPT1=page.txt "$bin/kt20" || fail "kt20 ended with status $?"
  grep -q "กท.20" page.txt && grep -q "ยอดรวมทั้งสิ้น" page.txt || fail "kt20 printed no page"
  PAYROLL_KEYS=Y PAYROLL_LPT1=page.pdf "$bin/kt20" || fail "kt20 (PDF) ended with status $?"
  [ "$(head -c 5 page.pdf)" = "%PDF-" ] || fail "kt20 printed no PDF"
)

# suitedemo from a directory of its own: the menu's help from /usr/share/payroll-suite,
# the table where it was started.
mkdir "$scratch/work"
(
  cd "$scratch/work"
  status=0
  PAYROLL_KEYS='<F1>' PAYROLL_SCREEN_DUMP=help.txt "$bin/suitedemo" || status=$?
  [ "$status" = 3 ] || fail "suitedemo on its help screen ended with status $status"
  grep -q "suitedemo: แฟ้มข้อมูลพนักงาน" help.txt || fail "suitedemo showed no help: $(head -n 25 help.txt)"
  PAYROLL_KEYS='<F1><Esc><Esc>' "$bin/suitedemo" || fail "suitedemo ended with status $?"
  [ -f SUITEDEM.INX ] && [ -f SUITEDEM.DAT ] || fail "suitedemo kept no table where it was started"
)

written=$(find "$root" -newer "$scratch/installed")
[ -z "$written" ] || fail "written under the installation: $written"
echo "The installed package $(basename "$deb") works."
