#!/usr/bin/env bash
# Checks which room of platform/ includes which, as the README's layout section allows:
# rooms_test.sh SOURCE_DIR. Prints each include that crosses a wall it may not; exit 1 then.
set -euo pipefail
cd "$1"

# The headers of one room that another room may include, by the room that includes them.
allowed() {
  case $1 in
    machine) echo "files/files.h files/faults.h files/system_calls.h screen/screen.h screen/start.h
                   screen/console_backend.h screen/key_script.h printer/printer.h printer/start.h" ;;
    screen) echo "files/system_calls.h thai/thai_marks.h thai/thai_columns.h" ;;
    printer) echo "files/system_calls.h files/replacing_file.h files/faults.h thai/thai_marks.h
                   thai/thai_columns.h" ;;
    files) echo "thai/thai_marks.h" ;;
    thai) echo "" ;;
  esac
}
public="machine/machine.h files/files.h screen/screen.h printer/printer.h"
every_room="machine/machine.h machine/failure.h machine/rooms.h"
test_helpers="machine/command_test_support.h screen/test_support.h"

bad=0
while IFS=: read -r file header; do
  header=${header#*\"platform/}
  header=${header%\"*}
  room=${header%%/*}
  case $file in
    platform/*/*)
      from=$(echo "$file" | cut -d/ -f2)
      [ "$from" = "$room" ] && continue
      # A room's tests may start the whole machine.
      case $file in *_test.cpp) [[ " $public $test_helpers " == *" $header "* ]] && continue ;; esac
      [[ " $every_room $(allowed "$from" | tr -s " \n" " ") " == *" $header "* ]] && continue
      ;;
    *)
      [[ " $public $test_helpers " == *" $header "* ]] && continue
      ;;
  esac
  echo "$file includes platform/$header"
  bad=1
done < <(grep -rH --include='*.cpp' --include='*.h' --exclude-dir='build*' --exclude-dir=.git \
           '^#include "platform/' . | sed 's#^\./##' || true)
exit "$bad"
