#!/usr/bin/env bash
# Installs tolvar for the current user, without root, following the XDG base directories, or
# removes it again.
#
#   scripts/install.sh install BUILD_DIR    installs from the CMake build folder BUILD_DIR
#   scripts/install.sh uninstall            removes what install put there
#
# It takes what `cmake --install` lays out (into a staging folder, removed afterwards), so the
# per-user install and a distribution's package hold the same files; only the places differ.
#
# What goes where ($XDG_DATA_HOME defaults to ~/.local/share):
#   $XDG_DATA_HOME/tolvar/                    the program folder: the executable and, only
#                                             where none are there, the sample tolvar.csv and
#                                             read.txt; the program reads its files from here
#   $XDG_DATA_HOME/tolvar/installed-files     the list of what was installed, for uninstall
#   ~/.local/bin/tolvar                       a symbolic link to the executable (the program
#                                             finds its folder through the link's target)
#   $XDG_DATA_HOME/applications/APPID.desktop the menu entry, with the action that opens the
#                                             program folder
#   $XDG_DATA_HOME/icons/hicolor/NxN/apps/APPID.png   the icon, one per size
#   $XDG_DATA_HOME/metainfo/APPID.metainfo.xml        AppStream metainfo for software centres
#
# Installing again replaces the executable by a rename, so a running copy does not stop it,
# and keeps the user's files. Uninstall works from the list alone, without the build folder.
set -euo pipefail

die() {
    echo "install.sh: $*" >&2
    exit 1
}

[ -n "${HOME:-}" ] || die "HOME is not set"
# The XDG base directories ignore a relative path.
data_home=${XDG_DATA_HOME:-}
case "$data_home" in
    /*) ;;
    *) data_home=$HOME/.local/share ;;
esac
program_dir=$data_home/tolvar
bin_dir=$HOME/.local/bin
list=$program_dir/installed-files
samples=(tolvar.csv read.txt)
app_id=

# The list holds one entry a line: KIND CHECKSUM PATH, the path last so that it may hold
# blanks. KIND is file, sample (removed only while its checksum is unchanged), link or dir
# (a folder that install created, removed when it is empty). CHECKSUM is "-" but for samples.
declare -a entries=()

checksum() { sha256sum "$1" | cut -d' ' -f1; }

# Escapes a path for a desktop entry's Exec key: quoted as an argument, then as a string.
exec_argument() {
    local quoted=$1
    quoted=${quoted//\\/\\\\}
    quoted=${quoted//\"/\\\"}
    quoted=${quoted//\`/\\\`}
    quoted=${quoted//\$/\\\$}
    quoted="\"$quoted\""
    quoted=${quoted//\\/\\\\}
    printf '%s' "${quoted//%/%%}"
}

# Creates a folder and its missing parents, and lists each one created.
make_dir() {
    local dir=$1 missing=()
    while [ ! -d "$dir" ]; do
        missing=("$dir" "${missing[@]}")
        dir=$(dirname "$dir")
    done
    for dir in "${missing[@]}"; do
        mkdir "$dir"
        entries+=("dir - $dir")
    done
}

# Writes a file through a temporary one and a rename, so that no half-written file is left.
put_file() {
    local target=$1 mode=$2 temp
    temp=$(mktemp "$(dirname "$target")/.tolvar-install.XXXXXX")
    cat >"$temp"
    chmod "$mode" "$temp"
    mv -f "$temp" "$target"
    entries+=("file - $target")
}

# The desktop entry as staged, its commands pointing at the installed executable: ~/.local/bin
# need not be on the PATH of the session that reads the entry.
desktop_entry() {
    local staged=$1 exe=$2 line
    while IFS= read -r line; do
        case "$line" in
            "Exec=tolvar "*) printf 'Exec=%s %s\n' "$(exec_argument "$exe")" "${line#Exec=tolvar }" ;;
            *) printf '%s\n' "$line" ;;
        esac
    done <"$staged"
}

# Whether a symbolic link leads to the program folder's executable: named so, or resolving to
# the same file.
is_our_link() {
    local target
    target=$(readlink "$1")
    [ "$target" = "$program_dir/tolvar" ] && return 0
    [ -e "$1" ] && [ -e "$program_dir/tolvar" ] && [ "$1" -ef "$program_dir/tolvar" ]
}

# The entries of an earlier install, if any.
# Each entry as three lines, kind, checksum and path, so that a path keeps every blank.
read_list() {
    [ -f "$list" ] || return 0
    local line rest
    while IFS= read -r line; do
        [ -n "$line" ] || continue
        rest=${line#* }
        printf '%s\n%s\n%s\n' "${line%% *}" "${rest%% *}" "${rest#* }"
    done <"$list"
}

install_program() {
    local build=$1
    [ -f "$build/CMakeCache.txt" ] || die "not a CMake build folder: $build"
    local link=$bin_dir/tolvar
    if [ -e "$link" ] && [ ! -L "$link" ]; then
        die "$link exists and is not a link: move it away and install again"
    fi
    # A link there is ours only while it leads to the program folder's executable; one that
    # leads elsewhere (to the user's own build, say) is the user's.
    if [ -L "$link" ] && ! is_our_link "$link"; then
        die "$link is a link to $(readlink "$link"), not to $program_dir/tolvar: move it away and install again"
    fi

    local stage
    stage=$(mktemp -d "${TMPDIR:-/tmp}/tolvar-stage.XXXXXX")
    # shellcheck disable=SC2064 # the folder is known now
    trap "rm -rf '$stage'" EXIT
    cmake --install "$build" --prefix "$stage" >/dev/null || die "cmake --install $build failed"

    local staged_exe=$stage/bin/tolvar
    [ -f "$staged_exe" ] && [ -x "$staged_exe" ] || die "the build installs no bin/tolvar"
    local desktop_files=("$stage"/share/applications/*.desktop)
    [ ${#desktop_files[@]} -eq 1 ] && [ -f "${desktop_files[0]}" ] ||
        die "the build installs no desktop entry"
    local staged_desktop=${desktop_files[0]}
    # The application's id is the name of its desktop entry.
    app_id=$(basename "$staged_desktop" .desktop)
    local staged_metainfo=$stage/share/metainfo/$app_id.metainfo.xml
    [ -f "$staged_metainfo" ] || die "the build installs no metainfo"
    for sample in "${samples[@]}"; do
        [ -f "$stage/share/tolvar/$sample" ] || die "the build installs no share/tolvar/$sample"
    done
    local icon_dirs=("$stage"/share/icons/hicolor/*/apps)

    # What an earlier install created stays listed: its folders, and its samples while the
    # user has not replaced them.
    local kind sum path
    local -A earlier_sample=()
    while IFS= read -r kind && IFS= read -r sum && IFS= read -r path; do
        case "$kind" in
            dir) [ -d "$path" ] && entries+=("dir - $path") ;;
            sample) earlier_sample[$path]=$sum ;;
        esac
    done < <(read_list)

    make_dir "$program_dir"
    local exe=$program_dir/tolvar
    # A copy and a rename: a running program keeps its old file, and the new one takes the
    # name at once ("Text file busy" comes only from writing into a running executable).
    local temp
    temp=$(mktemp "$program_dir/.tolvar-install.XXXXXX")
    cp "$staged_exe" "$temp"
    chmod 755 "$temp"
    mv -f "$temp" "$exe"
    entries+=("file - $exe")

    local installed=() kept=()
    for sample in "${samples[@]}"; do
        path=$program_dir/$sample
        if [ -e "$path" ] || [ -L "$path" ]; then
            if [ -n "${earlier_sample[$path]:-}" ]; then
                entries+=("sample ${earlier_sample[$path]} $path")
            fi
            kept+=("$sample")
            continue
        fi
        cp "$stage/share/tolvar/$sample" "$path"
        chmod 644 "$path"
        entries+=("sample $(checksum "$path") $path")
        installed+=("$sample")
    done

    make_dir "$bin_dir"
    # A symbolic link: the program's folder is its target's, not ~/.local/bin.
    ln -sfn "$exe" "$link"
    entries+=("link - $link")

    make_dir "$data_home/applications"
    # (Redirected, not piped: a function at the end of a pipe would list into a subshell.)
    put_file "$data_home/applications/$app_id.desktop" 644 < <(desktop_entry "$staged_desktop" "$exe")

    local icon_dir size_dir
    for icon_dir in "${icon_dirs[@]}"; do
        size_dir=$data_home/icons/hicolor/$(basename "$(dirname "$icon_dir")")/apps
        make_dir "$size_dir"
        put_file "$size_dir/$app_id.png" 644 <"$icon_dir/$app_id.png"
    done

    make_dir "$data_home/metainfo"
    put_file "$data_home/metainfo/$app_id.metainfo.xml" 644 <"$staged_metainfo"

    put_file "$list" 644 < <(printf '%s\n' "${entries[@]}")
    echo "Installed tolvar in $program_dir"
    [ ${#installed[@]} -eq 0 ] || echo "  with the sample files: ${installed[*]}"
    [ ${#kept[@]} -eq 0 ] || echo "  files already there, left as they are: ${kept[*]}"
    echo "The command: $link"
    case ":${PATH:-}:" in
        *":$bin_dir:"*) ;;
        *) echo "  ($bin_dir is not on your PATH yet: it is added at the next login where it exists)" ;;
    esac
    echo "Copy the season's schedule as tolvar.csv into $program_dir"
}

uninstall_program() {
    [ -f "$list" ] || die "tolvar is not installed in $program_dir (no $list)"
    local kind sum path dirs=() left=()
    while IFS= read -r kind && IFS= read -r sum && IFS= read -r path; do
        case "$kind" in
            file) rm -f "$path" ;;
            link)
                # Only the link to our program, not what the user put in its place.
                if [ -L "$path" ] && is_our_link "$path"; then
                    rm -f "$path"
                fi
                ;;
            sample)
                if [ -f "$path" ] && [ "$(checksum "$path")" = "$sum" ]; then
                    rm -f "$path"
                fi
                ;;
            dir) dirs=("$path" "${dirs[@]}") ;;
        esac
    done < <(read_list)
    rm -f "$list"
    # The folders install created, deepest first, where nothing else is in them.
    for path in "${dirs[@]}"; do
        rmdir "$path" 2>/dev/null || true
    done

    echo "Removed tolvar from $program_dir"
    if [ -d "$program_dir" ]; then
        while IFS= read -r -d '' path; do
            left+=("${path#"$program_dir"/}")
        done < <(find "$program_dir" -mindepth 1 -maxdepth 1 -print0 | sort -z)
        if [ ${#left[@]} -gt 0 ]; then
            echo "Left in $program_dir, since they are yours or you changed them:"
            printf '  %s\n' "${left[@]}"
        fi
    fi
}

case "${1:-}" in
    install)
        [ $# -eq 2 ] || die "usage: $0 install BUILD_DIR"
        install_program "$2"
        ;;
    uninstall)
        [ $# -eq 1 ] || die "usage: $0 uninstall"
        uninstall_program
        ;;
    *)
        echo "usage: $0 install BUILD_DIR | uninstall" >&2
        exit 2
        ;;
esac
