#!/bin/bash
# Removes the files of an install that nobody changed since: SUMS lists them with their checksums
# as sha256sum writes them. A file that changed (someone's edit where the install put a file) is
# named and kept.
#   remove-installed.sh SUMS
set -euo pipefail
sums=${1:?usage: remove-installed.sh SUMS}
if [ ! -f "$sums" ]; then
  echo "make uninstall: $sums is missing (an install by an older version): make install again, then make uninstall" >&2
  exit 1
fi
while IFS= read -r line; do
  sum=${line%%  *}
  file=${line#*  }
  [ -f "$file" ] && [ ! -L "$file" ] || continue
  if [ "$(sha256sum < "$file")" = "$sum  -" ]; then
    rm -f -- "$file"
  else
    echo "make uninstall: kept $file: it changed since the install"
  fi
done < "$sums"
