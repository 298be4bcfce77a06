#!/bin/sh
# The real binary refuses bad numbers on its command line: the reason and the
# usage line on stderr, exit status 2, no level played.
tumble="$1"
fail=0
for args in "--level 4294967298" "--level 2147483648" "--frames -1" "--level 3x"; do
  # shellcheck disable=SC2086
  err=$("$tumble" --headless $args 2>&1 >/dev/null)
  status=$?
  if [ "$status" -ne 2 ] || ! printf '%s\n' "$err" | grep -q '^usage: tumble'; then
    echo "tumble $args: exit $status, stderr: $err"
    fail=1
  fi
done
exit $fail
