#!/usr/bin/env bash
# Sets up, builds, writes the sample company and runs the report on it in this terminal;
# the page is printed as PDF to sample/kt20-page.pdf, the workings to sample/kt20-worksheet.csv.
# Afterwards shows the page's text and where both files are.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
scripts/setup.sh
scripts/build.sh build
rm -rf sample
build/bin/mkpayroll sample
page=$top/sample/kt20-page.pdf
worksheet=$top/sample/kt20-worksheet.csv
cd sample/PROG
if [ ! -t 0 ] || [ ! -t 1 ]; then
  # No terminal to answer on: the report runs headless and the operator's answer is "Y".
  echo "No terminal here: kt20 runs headless, answering Y to print."
  export PAYROLL_CONSOLE=headless PAYROLL_KEYS=Y
fi
PAYROLL_PRINT_FORMAT=pdf PAYROLL_LPT1="$page" PAYROLL_WORKSHEET="$worksheet" \
  "$top/build/bin/kt20" || status=$?
echo "kt20 ended with status ${status:-0}."
if [ -f "$page" ]; then
  echo "The printed page, as its PDF's text:"
  pdftotext -layout "$page" - | tr -d '\f'
  echo "The page:      $page (PDF, A4 landscape)"
  [ -f "$worksheet" ] &&
    echo "The workings:  $worksheet (UTF-8 CSV, one row per employee and month)"
else
  echo "Nothing was printed."
fi
