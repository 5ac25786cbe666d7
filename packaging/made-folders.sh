#!/bin/bash
# Which folders an install made, so that `make uninstall` can take them away again once empty.
#   made-folders.sh before PREFIX          the folders that exist now at and above PREFIX, and in it
#   made-folders.sh made BEFORE FILES      the folders of the installed FILES (and above them) that
#                                          BEFORE does not list
set -euo pipefail
case "${1:-}" in
  before)
    dir=$(realpath -m "$2")
    while :; do
      [ -d "$dir" ] && echo "$dir"
      [ "$dir" = / ] && break
      dir=$(dirname "$dir")
    done
    [ -d "$2" ] && find "$(realpath "$2")" -type d
    exit 0 ;;
  made)
    while IFS= read -r file; do
      dir=$(dirname "$(realpath -m "$file")")
      while [ "$dir" != / ]; do
        echo "$dir"
        dir=$(dirname "$dir")
      done
    done < "$3" | LC_ALL=C sort -u | grep -vxF -f "$2" || true ;;
  *) echo "usage: made-folders.sh before PREFIX | made BEFORE FILES" >&2; exit 2 ;;
esac
