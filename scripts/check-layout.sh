#!/usr/bin/env bash
# Checks the folder order of src/: a folder includes only folders of a lower
# rank, never another folder of its own rank, and its library links exactly
# the folders it includes (a header-only include is a link dependency too).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# Ranks, lowest first.
declare -A rank=(
  [platform]=0
  [records]=1
  [formats]=2 [jvlink]=2
  [prep]=3
  [download]=4 [conversion]=4 [expanded]=4 [factors]=4
  [alternatives]=5 [category]=5
  [app]=6
)

# The libraries each folder's library links, from CMakeLists.txt.
declare -A links
while read -r name deps; do
  links[$name]=" $deps "
done < <(sed -n 's/^kvl_library(kvl_\([a-z]*\) src\/[a-z]*\(.*\))$/\1\2/p' CMakeLists.txt | sed 's/kvl_//g')
links[app]=" $(sed -n 's/^target_link_libraries(kvl_app PUBLIC \(kvl_.*\))$/\1/p' CMakeLists.txt | sed 's/kvl_//g') "

failures=0
fail() {
  echo "check-layout: $*" >&2
  failures=$((failures + 1))
}

for dir in src/*/; do
  folder=$(basename "$dir")
  used=" "
  [ -n "${rank[$folder]+x}" ] || {
    fail "src/$folder has no place in the folder order"
    continue
  }
  [ -n "${links[$folder]+x}" ] || fail "src/$folder has no library in CMakeLists.txt"
  while IFS=: read -r file included; do
    other=${included%%/*}
    [ "$other" = "$folder" ] && continue
    used+="$other "
    if [ -z "${rank[$other]+x}" ]; then
      fail "$file includes $included, outside the folder order"
    elif [ "${rank[$other]}" -ge "${rank[$folder]}" ]; then
      fail "$file includes $included: src/$other is not below src/$folder"
    elif [[ "${links[$folder]:-}" != *" $other "* ]]; then
      fail "$file includes $included but kvl_$folder does not link kvl_$other"
    fi
  done < <(grep -H -o '^#include "[a-z_]*/[^"]*"' "$dir"*.h "$dir"*.cpp 2>/dev/null | sed 's/#include "\(.*\)"/\1/')
  # A folder without files yet keeps the links of its place.
  compgen -G "$dir*.h" >/dev/null || compgen -G "$dir*.cpp" >/dev/null || continue
  for linked in ${links[$folder]:-}; do
    [[ "$used" == *" $linked "* ]] || fail "kvl_$folder links kvl_$linked, which src/$folder does not include"
  done
done

# Each tool of tools/ ranks above src/app: it includes its own folder and
# folders of src/, never another tool's, and its program links exactly the
# src/ folders it includes.
for dir in tools/*/; do
  [ -d "$dir" ] || continue
  tool=$(basename "$dir")
  used=" "
  linked=" $(sed -n "s/^ *target_link_libraries($tool PRIVATE \(kvl_.*\))$/\1/p" CMakeLists.txt | sed 's/kvl_//g') "
  [ "$linked" != "  " ] || fail "tools/$tool has no program in CMakeLists.txt"
  while IFS=: read -r file included; do
    other=${included%%/*}
    [ "$other" = "$tool" ] && continue
    if [ -z "${rank[$other]+x}" ]; then
      fail "$file includes $included, outside the folder order"
      continue
    fi
    used+="$other "
    [[ "$linked" == *" $other "* ]] || fail "$file includes $included but $tool does not link kvl_$other"
  done < <(grep -H -o '^#include "[a-z_0-9]*/[^"]*"' "$dir"*.h "$dir"*.cpp 2>/dev/null | sed 's/#include "\(.*\)"/\1/')
  for lib in $linked; do
    [[ "$used" == *" $lib "* ]] || fail "$tool links kvl_$lib, which tools/$tool does not include"
  done
done

# formats/files.h names every file and folder of the data folder.
while IFS= read -r hit; do
  fail "$hit: a data-folder path outside formats/files.h"
done < <(grep -rn --include='*.h' --include='*.cpp' 'KVLQM7DPROJECT\\\\' src tools | grep -v '^src/formats/files.h:' |
  grep -v '^[^:]*:[0-9]*: *//' || true)

if [ "$failures" -gt 0 ]; then
  echo "check-layout: $failures problems" >&2
  exit 1
fi
echo "layout ok"
