#!/bin/sh
# Runs suitedemo on a real terminal (a tmux of its own, on its own socket), sends keys as
# a person would and reads the screen back: the Thai line with its marks, and the codes
# the keys arrived as.
set -eu
demo=$1
session=demo
. "$(dirname "$0")/../../scripts/tmux_session.sh"

cat >"$work/run" <<RUN
#!/bin/sh
PAYROLL_CONSOLE=terminal PAYROLL_CLOCK=real "$demo"
echo \$? >"$work/status"
sleep 600
RUN
chmod +x "$work/run"

LC_ALL=C.UTF-8 tm new-session -d -s demo -x 100 -y 30 "$work/run"
expect "Press keys"
expect "ภาษาไทย ที่นี่ มีน้ำใจ|"
expect "สวัสดีครับ ปู่ กิ่ง น้ำ ปั๊ม"

# The marks take no cell of their own: the frame's right edge on the Thai line (column 60
# in bytes) is drawn six cells to the left, one for each mark before it.
line=$(screen | grep -F "ภาษาไทย")
# Cells: UTF-8 characters (bytes other than continuation bytes) less the Thai marks.
cells=$(printf '%s' "$line" | LC_ALL=C sed 's/\xe0\xb8[\xb1\xb4-\xba]//g; s/\xe0\xb9[\x87-\x8e]//g' |
  LC_ALL=C tr -d '\200-\277' | wc -c)
cells=$((cells))
if [ "$cells" != 54 ]; then
  echo "the Thai line takes $cells cells instead of 54: $line"
  exit 1
fi

n=0
send() {  # tmux key, codes expected
  n=$((n + 1))
  tm send-keys -t demo "$1"
  expect -E "key $n: $2\$"
}
send F1 "0 59"
send M-F2 "0 105"
send C-Home "0 119"
send NPage "0 81"
send Home "0 71"
send BTab "0 15"
send BSpace "8"
send Enter "13"
send F5 "0 63"
send S-F3 "0 86"
send C-F1 "0 94"
send Up "0 72"
send DC "0 83"
send C-n "14"
n=$((n + 1))
tm send-keys -t demo -l "ก"
expect -E "key $n: 161\$"
n=$((n + 1))
tm send-keys -t demo -l "่"
expect -E "key $n: 232\$"

tm send-keys -t demo Escape
expect -E "key $((n + 1)): 27\$"
tm send-keys -t demo Escape
await_file "$work/status" "Esc twice did not end the demo"
status=$(cat "$work/status")
if [ "$status" != 0 ]; then
  echo "suitedemo ended with status $status"
  exit 1
fi
echo "ok"
