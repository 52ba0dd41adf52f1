#!/usr/bin/env bash
# Checks that every tracked C++ file is formatted as the root .clang-format says, with Debian's
# clang-format-14 (installed by scripts/install-deps.sh): another version formats some
# constructs differently. Lists the files that differ and fails; formats nothing.
# To fix a file: clang-format-14 -i <file>
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=clang-format-14
if ! command -v "$formatter" >/dev/null; then
    echo "check-format: $formatter is missing; scripts/install-deps.sh installs it" >&2
    exit 2
fi

differ=()
while IFS= read -r -d '' file; do
    if ! "$formatter" --style=file "$file" | cmp -s - "$file"; then
        differ+=("$file")
    fi
done < <(git ls-files -z -- '*.cpp' '*.h')

if [ ${#differ[@]} -gt 0 ]; then
    echo "check-format: ${#differ[@]} files differ from .clang-format ($formatter):" >&2
    printf '  %s\n' "${differ[@]}" >&2
    exit 1
fi
echo "check-format: every tracked C++ file is formatted"
