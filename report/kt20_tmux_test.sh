#!/bin/sh
# Runs kt20 on real terminals (a tmux of its own, on its own socket) on the sample company
# from mkpayroll: checks the title screen and the columns its texts stand at, answers Y, and
# checks the finished page. Then the
# same title screen on a larger terminal (at its top left, nothing else), on a terminal too
# small for it (the size notice until the window grows, a key typed meanwhile still
# answering the prompt), and a locale that is not UTF-8 (refused).
set -eu
kt20=$1
mkpayroll=$2
session=kt20
. "$(dirname "$0")/../scripts/tmux_session.sh"

"$mkpayroll" "$work/company" --employees 60 --seed 7 >/dev/null

# start NAME COLUMNS ROWS [LOCALE]: kt20 on a terminal of its own of that size; its exit
# status goes to $work/NAME.status, its standard error to $work/NAME.err.
start() {
  cat >"$work/run-$1" <<RUN
#!/bin/sh
cd "$work/company/PROG"
LC_ALL=${4:-C.UTF-8} PAYROLL_CONSOLE=terminal PAYROLL_LPT1="$work/$1.prn" "$kt20" 2>"$work/$1.err"
echo \$? >"$work/$1.status"
sleep 600
RUN
  chmod +x "$work/run-$1"
  LC_ALL=C.UTF-8 tm new-session -d -s "$1" -x "$2" -y "$3" "$work/run-$1"
  session=$1
}

# The screen once it stays the same for a moment.
settled() {
  before=$(screen)
  while sleep 0.3; after=$(screen); [ "$after" != "$before" ]; do before=$after; done
  printf '%s\n' "$after"
}

# Waits (up to 30 s) until the screen's first 25 lines are the 80x25 title screen.
shows_title() { [ "$(screen | head -n 25)" = "$title" ]; }
expect_title() { wait_for 300 "$1" shows_title; }

check_page() {  # NAME: the run ended with status 0 and printed the whole page
  await_file "$work/$1.status" "kt20 ($1) did not finish after Y"
  status=$(cat "$work/$1.status")
  [ "$status" = 0 ] || { echo "kt20 ($1) ended with status $status"; cat "$work/$1.err"; exit 1; }
  page=$(iconv -f TIS-620 -t UTF-8 "$work/$1.prn")
  lines=$(printf '%s\n' "$page" | wc -l)
  [ "$lines" = 22 ] || { echo "the page ($1) has $lines lines instead of 22"; printf '%s\n' "$page"; exit 1; }
  for text in "ข้อมูลสำหรับรายงานค่าจ้างตามแบบ กท.20" "ม.ค." "ธ.ค" "ยอดรวมทั้งสิ้น"; do
    printf '%s\n' "$page" | grep -qF "$text" || { echo "the page ($1) lacks $text"; exit 1; }
  done
  tail -c 3 "$work/$1.prn" | od -An -tx1 | grep -q "0c 0d 0a" || { echo "the page ($1) does not end with a form feed"; exit 1; }
}

# 1. A terminal of 80x25: the title screen, Y, the page.
start kt20 80 25
expect "สรุปข้อมูลสำหรับ กท20"
expect "เครื่องพิมพ์พร้อมแล้วให้กด <Y/N>"
expect "..\\Y2554M12\\"
expect "F1 = อธิบาย"
title=$(settled)
[ "$(printf '%s\n' "$title" | wc -l)" = 25 ] || { echo "the title screen is not 25 lines"; screen; exit 1; }
# Each text stands at the column it was written at, however many Thai marks stand before it.
row() { printf '%s\n' "$title" | sed -n "$1p"; }
expect_column "$(row 2)" "..\\Y2554M12\\" 1
expect_column "$(row 2)" "โปรแกรมบัญชีเงินเดือน" 31  # the label at 26 begins with five blanks
expect_column "$(row 2)" "โทร 02-123-4567" 63
expect_column "$(row 3)" "บริษัท ทองไทยการค้า จำกัด" 28
expect_column "$(row 4)" "สรุปข้อมูลสำหรับ กท20" 29
expect_column "$(row 21)" "เครื่องพิมพ์พร้อมแล้วให้กด <Y/N>" 28
expect_column "$(row 25)" "F1 = อธิบาย" 3
expect_column "$(row 25)" "Esc = ออก" 70
tm send-keys -t kt20 Y
check_page kt20

# 2. A terminal of 120x40: the same screen at its top left, the rest of it blank.
start large 120 40
expect_title "the 120x40 terminal does not show the title screen at its top left"
rest=$(screen | tail -n +26 | tr -d ' \n')
[ -z "$rest" ] || { echo "the 120x40 terminal shows more than the screen"; screen; exit 1; }
tm kill-session -t large

# 3. A terminal of 80x24: the notice, and no part of the screen, until the window grows.
start small 80 24
expect "The terminal is too small: it needs 80 x 25 (columns x rows), it has 80 x 24."
expect "หน้าจอเล็กเกินไป ต้องการอย่างน้อย 80 x 25 (คอลัมน์ x บรรทัด) ขณะนี้มี 80 x 24"
if screen | grep -qF "F1 = อธิบาย"; then echo "the 80x24 terminal shows part of the screen"; screen; exit 1; fi
tm resize-window -t small -x 80 -y 25
expect_title "after growing to 80x25 the terminal does not show the whole title screen"
# Made too small while the prompt waits: Y typed under the notice answers it once the
# window is large enough again.
tm resize-window -t small -x 80 -y 24
expect "it has 80 x 24."
tm send-keys -t small Y
sleep 1
[ ! -e "$work/small.status" ] || { echo "kt20 went on while the terminal was too small"; exit 1; }
expect "it has 80 x 24."
tm resize-window -t small -x 80 -y 25
check_page small

# 4. A locale that is not UTF-8: one line on standard error, status 2, the terminal untouched.
start posix 80 25 C
await_file "$work/posix.status" "kt20 did not end in the C locale"
[ "$(cat "$work/posix.status")" = 2 ] || { echo "kt20 in the C locale ended with status $(cat "$work/posix.status")"; exit 1; }
[ "$(wc -l <"$work/posix.err")" = 1 ] && grep -qF "needs a UTF-8 locale" "$work/posix.err" ||
  { echo "kt20 in the C locale said:"; cat "$work/posix.err"; exit 1; }
echo "ok"
