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

# The cells a terminal line takes before TEXT: its characters less the Thai marks, which
# the terminal draws on the letter before them.
cells_before() {
  printf '%s' "${1%%"$2"*}" | LC_ALL=C sed 's/\xe0\xb8[\xb1\xb4-\xba]//g; s/\xe0\xb9[\x87-\x8e]//g' |
    LC_ALL=C tr -d '\200-\277' | wc -c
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
  "$inxtool" find "$prog/SUITEDEM" "$1" | cut -d' ' -f1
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
tries=0
until [ "$(tm display-message -p -t one '#{cursor_x} #{cursor_y}')" = "31 8" ]; do
  tries=$((tries + 1))
  [ "$tries" -le 50 ] || { echo "cursor at $(tm display-message -p -t one '#{cursor_x} #{cursor_y}')"; exit 1; }
  sleep 0.1
done
# The Thai label after the name field stands at its byte column 55: the marks' cells come
# back in the gap before it.
line=$(screen | grep -F "$name")
cells=$(cells_before "$line" "ชื่อ - นามสกุล")
[ "$cells" = 54 ] || { echo "the label after the name starts after $cells cells instead of 54: $line"; exit 1; }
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
key Escape
finish one
[ "$(found T0001)" = 0 ] || { echo "T0001 was not saved"; exit 1; }

# 2. The list: paged, searched for the new employee with F7, the record picked.
start one
key 1
expect "F7 = FIND"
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
