#!/usr/bin/env bash
# Sets up, builds, writes the sample company and runs the report on it in this terminal;
# the page is printed as PDF to sample/kt20-page.pdf, the workings to sample/kt20-worksheet.csv;
# a second run, headless, writes the workings as a workbook to sample/kt20-worksheet.xlsx.
# Afterwards shows the page's text and where the files are.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
scripts/setup.sh
scripts/build.sh build
rm -rf sample
build/bin/mkpayroll sample
page=$top/sample/kt20-page.pdf
worksheet=$top/sample/kt20-worksheet.csv
workbook=$top/sample/kt20-worksheet.xlsx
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
  # The same report once more for the workbook; its page goes nowhere.
  PAYROLL_CONSOLE=headless PAYROLL_KEYS=Y PAYROLL_PRINT_FORMAT=raw PAYROLL_LPT1=/dev/null \
    PAYROLL_WORKSHEET="$workbook" "$top/build/bin/kt20" || echo "The workbook's run ended with status $?."
  echo "The printed page, as its PDF's text:"
  pdftotext -layout "$page" - | tr -d '\f'
  echo "The page:      $page (PDF, A4 landscape)"
  [ -f "$worksheet" ] &&
    echo "The workings:  $worksheet (UTF-8 CSV, one row per employee and month)"
  [ -f "$workbook" ] &&
    echo "               $workbook (workbook: the same rows, and the months in formulas)"
else
  echo "Nothing was printed."
fi
