# Sourced by tools/test: how the native-x86 programs run here, and their tables against the
# native build's.
#
#   x86_runner PROGRAM      prints native where the kernel executes the 32-bit PROGRAM,
#                           else qemu where qemu-i386 does, else nothing; RUNGE_NO_32BIT=1
#                           skips the kernel
#   x86_tables_compare NATIVE_BIN X86_BIN RUN...   runge-table --hex of both builds for both
#                           node kinds and degrees 1..50, the one of X86_BIN started by RUN
#                           (tools/x86-exec and its probe). Prints one line for the summary,
#                           the details on standard error; fails unless every equidistant
#                           table is identical and every Chebyshev one that differs has nodes
#                           that differ (the 32-bit libm's cosine).

x86_runner() {
  if [ "${RUNGE_NO_32BIT:-0}" = 0 ] && "$1" --help </dev/null >/dev/null 2>&1; then
    echo native
  elif command -v qemu-i386 >/dev/null && qemu-i386 "$1" --help </dev/null >/dev/null 2>&1; then
    echo qemu
  fi
}

x86_tables_compare() {
  local a=$1 b=$2 dir kind n node first="" count=0 bad=0
  shift 2
  dir=$(mktemp -d)
  for kind in equidistant chebyshev; do
    for ((n = 1; n <= 50; n++)); do
      if ! "$a/runge-table" --type "$kind" --degree "$n" --hex >"$dir/a" ||
        ! "$@" "$b/runge-table" --type "$kind" --degree "$n" --hex >"$dir/b"; then
        echo "runge-table --type $kind --degree $n failed" >&2
        bad=1
        continue
      fi
      cmp -s "$dir/a" "$dir/b" && continue
      if [ "$kind" = equidistant ]; then
        echo "equidistant degree $n: tables differ" >&2
        bad=1
        continue
      fi
      if [ ! -f "$dir/nodes" ]; then
        paste -d ' ' <("$a/node_dump") <("$@" "$b/node_dump") >"$dir/nodes"
      fi
      node=$(awk -v n="$n" '$1 == "chebyshev" && $2 == n && $4 != $8 {
        print "node " $3 ", " $4 " (x86-64) against " $8 " (i686)"; exit }' "$dir/nodes")
      if [ -z "$node" ]; then
        echo "chebyshev degree $n: tables differ with the same nodes" >&2
        bad=1
        continue
      fi
      echo "chebyshev degree $n: first differing $node" >&2
      count=$((count + 1))
      [ -n "$first" ] || first="degree $n $node"
    done
  done
  rm -rf "$dir"
  if [ "$bad" -ne 0 ]; then
    echo "i686 and x86-64 runge-table differ beyond the Chebyshev nodes"
    return 1
  elif [ "$count" -eq 0 ]; then
    echo "runge-table --hex identical to native's, both node kinds, degrees 1..50"
  else
    echo "equidistant identical; Chebyshev differs at $count degrees from its nodes (cosine), first: $first"
  fi
}
