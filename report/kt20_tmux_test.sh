#!/bin/sh
# Runs kt20 on a real terminal (a tmux of its own, on its own socket) on the sample company
# from mkpayroll: checks the title screen, answers Y, and checks the finished page.
set -eu
kt20=$1
mkpayroll=$2
session=kt20
. "$(dirname "$0")/../scripts/tmux_session.sh"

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
await_file "$work/status" "kt20 did not finish after Y"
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
