#!/usr/bin/env bash
# Builds the Debian package from the working tree, as `dpkg-buildpackage -us -uc -b` does in the
# archive, into build/package/tolvar_<version>_<arch>.deb, and prints the package's path.
#
# The package is built in a copy of the tree (the files git tracks or would track, changes
# included), so that neither the build folders nor debhelper's files land in the tree, and the
# results land in build/package/ rather than in the tree's parent folder.
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
out=build/package
rm -rf "$out"
mkdir -p "$out/tolvar-$version"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do
            # A file deleted in the tree but still tracked is left out.
            [ -e "$file" ] && printf '%s\0' "$file"
        done |
        tar --null -T - -cf - | tar -xf - -C "$out/tolvar-$version"
else
    # An unpacked source archive: everything but the build folders.
    tar --exclude=./build --exclude='./build-*' --exclude='./obj-*' -cf - . |
        tar -xf - -C "$out/tolvar-$version"
fi

(cd "$out/tolvar-$version" && dpkg-buildpackage -us -uc -b -j"${TOLVAR_PACKAGE_JOBS:-2}")

deb=$out/tolvar_${version}_${arch}.deb
[ -f "$deb" ] || { echo "build-package.sh: no $deb" >&2; exit 1; }
rm -rf "$out/tolvar-$version"
echo "$(pwd)/$deb"
