#!/usr/bin/env bash
# Sets up, builds, writes the sample company and runs the report on it in this terminal;
# afterwards shows the printed page.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
scripts/setup.sh
scripts/build.sh build
rm -rf sample
build/bin/mkpayroll sample
cd sample/PROG
"$top/build/bin/kt20" || status=$?
echo "kt20 ended with status ${status:-0}."
if [ -f LPT1.PRN ]; then
  echo "The printed page (the printer file is $top/sample/PROG/LPT1.PRN, TIS-620):"
  iconv -f TIS-620 -t UTF-8 LPT1.PRN | tr -d '\r\f'
else
  echo "Nothing was printed."
fi
