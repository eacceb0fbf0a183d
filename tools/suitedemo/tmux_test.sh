#!/bin/sh
# Runs suitedemo on real terminals (a tmux of its own, on its own socket) from a copy of
# the program in a directory of the test's own, types as a person would and reads the
# terminal back: a new employee typed into the form, Thai name with its marks included;
# the list browsed, searched with F7 and a record picked; and two copies of the program on
# one table, one of which waits with " Please Wait ! " while the other's list is open.
set -eu
demo=$1
inxtool=$(dirname "$demo")/inxtool
session=one
. "$(dirname "$0")/../../scripts/tmux_session.sh"

prog=$work/prog
mkdir -p "$prog"
cp "$demo" "$prog/suitedemo"
for help in ListData.THp ListData.EHp SuiteDemo.THp SuiteDemo.EHp; do
  [ -f "$(dirname "$demo")/$help" ] && cp "$(dirname "$demo")/$help" "$prog/"
done

# start NAME: the program on a terminal of its own, run from another directory; its exit
# status goes to $work/NAME.status.
start() {
  cat >"$work/run-$1" <<RUN
#!/bin/sh
cd "$work"
PAYROLL_CONSOLE=terminal PAYROLL_CLOCK=real "$prog/suitedemo"
echo \$? >"$work/$1.status"
sleep 600
RUN
  chmod +x "$work/run-$1"
  rm -f "$work/$1.status"
  LC_ALL=C.UTF-8 tm new-session -d -s "$1" -x 100 -y 30 "$work/run-$1"
  session=$1
  expect "Employee register"
}

type_text() { tm send-keys -t "$session" -l "$1"; }
key() { tm send-keys -t "$session" "$@"; }

finish() {  # NAME: waits for the program's end and checks its status
  await_file "$work/$1.status" "suitedemo ($1) did not end"
  status=$(cat "$work/$1.status")
  [ "$status" = 0 ] || { echo "suitedemo ($1) ended with status $status"; exit 1; }
  tm kill-session -t "$1"
}

# Each line of the screen that matches the pattern, with the column at which the last match
# of the text stands, as "COLUMN LINE"; the lines must number at least MIN.
columns_of() {  # PATTERN TEXT MIN
  found=$(screen | grep -E -- "$1" | while IFS= read -r line; do
    echo "$(last_column_of "$line" "$2") $line"
  done)
  count=$(printf '%s\n' "$found" | grep -c .)
  [ "$count" -ge "$3" ] || { echo "only $count lines match $1"; screen; exit 1; }
  printf '%s\n' "$found"
}

# in_line PATTERN TEXT MIN: on every line that matches, TEXT stands last in one column.
in_line() {
  found=$(columns_of "$@")
  [ "$(printf '%s\n' "$found" | cut -d' ' -f1 | sort -u | wc -l)" = 1 ] ||
    { echo "\"$2\" is not in line:"; printf '%s\n' "$found"; exit 1; }
}

gone() {  # TEXT: waits (up to 30 s) until the screen no longer shows the text
  tries=0
  while screen | grep -qF -- "$1"; do
    tries=$((tries + 1))
    [ "$tries" -le 300 ] || { echo "the screen kept showing: $1"; screen; exit 1; }
    sleep 0.1
  done
}

found() {  # CODE: the status inxtool finds the code with
  "$inxtool" find "$work/SUITEDEM" "$1" | cut -d' ' -f1
}

name="น้ำใจ ปั๊มทอง"

# 1. The form: a new employee, typed in.
start one
key 2
expect "Add an employee"
type_text "T0001"
key Enter
type_text "$name"
expect "$name"
# Three of the name's thirteen bytes are marks: the cursor, after the name's last letter
# (field column 22 + 13 bytes), stands in terminal column 22 + 13 - 3 (x counts from 0).
# On a mark it stands on the mark's letter, where the mark is drawn.
cursor_at() {  # X Y AFTER: waits until the terminal's cursor is there
  tries=0
  until [ "$(tm display-message -p -t one '#{cursor_x} #{cursor_y}')" = "$1 $2" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 50 ] ||
      { echo "after $3 the cursor is at $(tm display-message -p -t one '#{cursor_x} #{cursor_y}'), not $1 $2"; exit 1; }
    sleep 0.1
  done
}
cursor_at 31 8 "typing the name"
key Home
cursor_at 21 8 Home
key Right
cursor_at 21 8 "Right onto the mark of น้"
key Right
cursor_at 22 8 "Right onto ำ"
key End
cursor_at 31 8 End
key Left
cursor_at 30 8 Left
# The Thai label after the name field stands at its byte column 55: the marks' cells come
# back in the gap before it. The frame's right edge is straight at column 77, Thai labels or
# not, as are the labels' own columns.
expect_column "$(screen | grep -F "$name")" "ชื่อ - นามสกุล" 55
expect_column "$(screen | grep -F "Code")" "รหัสพนักงาน" 33
expect_column "$(screen | grep -F "Start date")" "วันที่เริ่มงาน" 35
expect_column "$(screen | grep -F "Pay group")" "ประเภทการจ่าย" 35
for piece in │ ┐ ┘; do
  edges=$(screen | grep -F -- "$piece" | while IFS= read -r line; do last_column_of "$line" "$piece"; done | sort -u)
  [ "$edges" = 77 ] || { echo "the form's right edge ($piece) stands at columns $edges"; screen; exit 1; }
done
key Enter
type_text "01022554"
expect "01-02-2554"
key Enter
type_text "0830"
key Enter
type_text "15000"
expect "15000.00"
key Enter
type_text "8"
key Enter Right Enter
gone "$name"  # saved: the next new form is empty
key Escape
expect "Employee register"
# The monthly hours grid: every hour of a month stands under the month, names with marks or
# not.
key 3
expect "Monthly hours"
expect "A0001"
rows=$(screen | grep -cE '^ [A-Z][0-9]{4} (.*[0-9]:[0-9]){7}')
[ "$rows" -ge 14 ] || { echo "the grid shows $rows rows of hours"; screen; exit 1; }
for month in 1 2 3 4 5 6 7; do
  ends=$(screen | grep -E '^ [A-Z][0-9]{4} (.*[0-9]:[0-9]){7}' | while IFS= read -r line; do
    rest=$line
    i=7
    while [ "$i" -gt "$month" ]; do rest=${rest%:*}; i=$((i - 1)); done
    last_column_of "$rest" ":"
  done | sort -u)
  [ "$(printf '%s\n' "$ends" | wc -l)" = 1 ] || { echo "month $month's hours are not in line: $ends"; screen; exit 1; }
done
key Escape
expect "Employee register"
key Escape
finish one
[ "$(found T0001)" = 0 ] || { echo "T0001 was not saved"; exit 1; }

# 2. The list: its start dates in one column whatever marks the names hold; paged,
# searched for the new employee with F7, the record picked.
start one
key 1
expect "F7 = FIND"
in_line '[0-9]{2}-[0-9]{2}-[0-9]{4}' '-' 14
key NPage
key F7
expect "FIND / ค้นหา"
type_text "T0001"
key Enter
expect -E "[0-9]+\. +T0001"
key Enter
expect "Change an employee"
expect "$name"
screen | grep -q "Code *T0001" || { echo "the form does not show T0001"; screen; exit 1; }
key Escape
expect "F7 = FIND"
key Escape
expect "Employee register"
key Escape
finish one

# 3. Two workstations: the second one's save waits while the first one's list is open.
start two
key 2
expect "Add an employee"
type_text "T0002"
key Enter
type_text "$name"
key Enter
type_text "01022554"
key Enter
type_text "0830"
key Enter
start one
key 1
expect "F7 = FIND"
session=two
key F10
expect "Please Wait !"
session=one
key Escape
expect "Employee register"
session=two
# Six attempts in a row make the program ask; R tries again.
tries=0
while screen | grep -qF "$name"; do
  if screen | grep -qF "[R]etry"; then key r; fi
  tries=$((tries + 1))
  [ "$tries" -le 300 ] || { echo "the save never went through"; screen; exit 1; }
  sleep 0.1
done
key Escape
expect "Employee register"
key Escape
finish two
session=one
key Escape
finish one
[ "$(found T0002)" = 0 ] || { echo "T0002 was not saved"; exit 1; }
echo "ok"
