#!/usr/bin/env bash
# no_x87_arithmetic.sh OBJDUMP LIBRARY...: fails, naming each routine, where the code of a
# 32-bit x86 build computes on the x87 unit, which would round to its own precision. Loads,
# stores and integer conversions through st(0) stay: the i386 ABI returns doubles there.
set -o pipefail
objdump=$1
shift
"$objdump" -d -C --no-show-raw-insn "$@" | awk '
  /^[0-9a-f]+ <.*>:$/ { routine = substr($0, index($0, "<")); sub(/:$/, "", routine) }
  /^ *[0-9a-f]+:\t/ {
    split($0, part, "\t")
    split(part[2], word, " ")
    if (word[1] ~ /^f(i?(add|sub|subr|mul|div|divr)p?|sqrt|prem1?|sin|cos|sincos|ptan|patan|2xm1|yl2x|yl2xp1|scale|rndint)[sl]?$/) {
      print routine ": " part[2]; found = 1
    }
  }
  END { exit found }'
