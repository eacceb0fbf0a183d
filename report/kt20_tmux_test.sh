#!/bin/sh
# Runs kt20 on a real terminal (a tmux of its own, on its own socket) on the sample company
# from mkpayroll: checks the title screen, answers Y, and checks the finished page.
set -eu
kt20=$1
mkpayroll=$2
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed"; exit 77; }

work=$(mktemp -d)
socket="kt20-test-$$"
tm() { tmux -u -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

screen() { tm capture-pane -p -t kt20; }
expect() {
  tries=0
  while ! screen | grep -qF -- "$1"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 300 ]; then
      echo "the screen never showed: $1"
      screen
      exit 1
    fi
    sleep 0.1
  done
}

"$mkpayroll" "$work/company" --employees 60 --seed 7 >/dev/null
cat >"$work/run" <<RUN
#!/bin/sh
cd "$work/company/PROG"
PAYROLL_CONSOLE=terminal PAYROLL_LPT1="$work/page.prn" "$kt20"
echo \$? >"$work/status"
sleep 600
RUN
chmod +x "$work/run"

LC_ALL=C.UTF-8 tm new-session -d -s kt20 -x 80 -y 25 "$work/run"
expect "สรุปข้อมูลสำหรับ กท20"
expect "เครื่องพิมพ์พร้อมแล้วให้กด <Y/N>"
expect "..\\Y2554M12\\"
expect "F1 = อธิบาย"
tm send-keys -t kt20 Y
tries=0
while [ ! -s "$work/status" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 600 ]; then
    echo "kt20 did not finish after Y"
    screen
    exit 1
  fi
  sleep 0.1
done
status=$(cat "$work/status")
[ "$status" = 0 ] || { echo "kt20 ended with status $status"; exit 1; }

page=$(iconv -f TIS-620 -t UTF-8 "$work/page.prn")
lines=$(printf '%s\n' "$page" | wc -l)
[ "$lines" = 22 ] || { echo "the page has $lines lines instead of 22"; printf '%s\n' "$page"; exit 1; }
for text in "ข้อมูลสำหรับรายงานค่าจ้างตามแบบ กท.20" "ม.ค." "ธ.ค" "ยอดรวมทั้งสิ้น"; do
  printf '%s\n' "$page" | grep -qF "$text" || { echo "the page lacks $text"; exit 1; }
done
tail -c 3 "$work/page.prn" | od -An -tx1 | grep -q "0c 0d 0a" || { echo "the page does not end with a form feed"; exit 1; }
echo "ok"
