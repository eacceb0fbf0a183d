#!/usr/bin/env bash
# manual_test.sh PROGRAM PAGE: the manual page renders at 80 columns without a warning, and
# it names the same settings (PAYROLL_*, ZEB, the locale's variables) and the same options
# as PROGRAM --help. Exit 77 when man is not installed.
set -euo pipefail
program=$1 page=$2
command -v man >/dev/null || { echo "man is not installed: skipped"; exit 77; }
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "$page: $warnings"; exit 1; }
names() { grep -o -E 'PAYROLL_[A-Z0-9_]*[A-Z0-9]|ZEB|LC_ALL|LC_CTYPE|LANG|--[a-z][a-z-]*' | sort -u; }
help=$("$program" --help | names)
manual=$(MANWIDTH=80 man -l "$page" | names)
if [ "$help" != "$manual" ]; then
  echo "--help and $page name different settings or options (< --help, > manual):"
  diff <(echo "$help") <(echo "$manual") || true
  exit 1
fi
