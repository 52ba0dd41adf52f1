#!/usr/bin/env bash
# Installs tolvar for the current user, without root, following the XDG base directories, or
# removes it again.
#
#   scripts/install.sh install EXECUTABLE   installs the built EXECUTABLE
#   scripts/install.sh uninstall            removes what install put there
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

source_dir=$(cd "$(dirname "$0")/.." && pwd)

die() {
    echo "install.sh: $*" >&2
    exit 1
}

# The application's id, from the one place the program takes it from.
app_id=$(sed -n 's/^inline const QString AppId = QStringLiteral("\([^"]*\)");$/\1/p' \
    "$source_dir/app/Constants.h")
[ -n "$app_id" ] || die "no AppId in app/Constants.h"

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
icon_sizes=(16 24 32 48 64 128 256)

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

desktop_entry() {
    local exe=$1
    cat <<EOF
[Desktop Entry]
Type=Application
Name=TOLVAR Viewer
GenericName=Kurzwellen-Sendeplan
Comment=Den Sendeplan der Kurzwellensender anzeigen und nach Frequenz oder Station durchsuchen
Exec=$(exec_argument "$exe") %f
Icon=$app_id
Terminal=false
Categories=AudioVideo;Audio;HamRadio;
Keywords=Kurzwelle;Sendeplan;Rundfunk;Frequenz;Station;shortwave;schedule;broadcast;radio;
MimeType=text/csv;
StartupWMClass=tolvar
Actions=open-program-folder;

[Desktop Action open-program-folder]
Name=Programmordner öffnen
Exec=xdg-open $(exec_argument "$program_dir")
EOF
}

metainfo() {
    cat <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<component type="desktop-application">
  <id>$app_id</id>
  <metadata_license>CC0-1.0</metadata_license>
  <project_license>GPL-3.0-or-later</project_license>
  <name>TOLVAR Viewer</name>
  <summary>Den Sendeplan der Kurzwellensender anzeigen und durchsuchen</summary>
  <description>
    <p>
      TOLVAR Viewer zeigt den Sendeplan der Kurzwellen-Rundfunksender als Tabelle. Die Suche
      nach einer Frequenz oder einer Station markiert jeden Treffer rot und fett, zwei Knöpfe
      springen zum vorigen und zum nächsten Treffer.
    </p>
    <p>
      Darunter stehen die Erläuterungen des Herausgebers mit einer Suche nach Abkürzungen in
      Großbuchstaben, daneben die Uhrzeit in UTC, die Ortszeit und das Datum.
    </p>
    <p>
      Den Sendeplan als tolvar.csv in den Programmordner kopieren, oder eine CSV-Datei mit
      TOLVAR Viewer öffnen.
    </p>
  </description>
  <launchable type="desktop-id">$app_id.desktop</launchable>
  <developer_name>Zirbelquast</developer_name>
  <provides>
    <binary>tolvar</binary>
    <mediatype>text/csv</mediatype>
  </provides>
  <categories>
    <category>HamRadio</category>
  </categories>
  <keywords>
    <keyword>Kurzwelle</keyword>
    <keyword>Sendeplan</keyword>
    <keyword>shortwave</keyword>
    <keyword>schedule</keyword>
  </keywords>
  <content_rating type="oars-1.1"/>
  <releases>
    <release version="1.0" date="2026-12-13"/>
  </releases>
</component>
EOF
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
    local built=$1
    if [ ! -f "$built" ] || [ ! -x "$built" ]; then
        die "not an executable: $built"
    fi
    for sample in "${samples[@]}"; do
        [ -f "$source_dir/assets/samples/$sample" ] || die "missing assets/samples/$sample"
    done
    for size in "${icon_sizes[@]}"; do
        [ -f "$source_dir/assets/icons/binoculars_$size.png" ] ||
            die "missing assets/icons/binoculars_$size.png"
    done

    local link=$bin_dir/tolvar
    if [ -e "$link" ] && [ ! -L "$link" ]; then
        die "$link exists and is not a link: move it away and install again"
    fi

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
    cp "$built" "$temp"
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
        cp "$source_dir/assets/samples/$sample" "$path"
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
    put_file "$data_home/applications/$app_id.desktop" 644 < <(desktop_entry "$exe")

    for size in "${icon_sizes[@]}"; do
        local icon_dir=$data_home/icons/hicolor/${size}x${size}/apps
        make_dir "$icon_dir"
        put_file "$icon_dir/$app_id.png" 644 <"$source_dir/assets/icons/binoculars_$size.png"
    done

    make_dir "$data_home/metainfo"
    put_file "$data_home/metainfo/$app_id.metainfo.xml" 644 < <(metainfo)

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
                if [ -L "$path" ] && [ "$(readlink "$path")" = "$program_dir/tolvar" ]; then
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
        [ $# -eq 2 ] || die "usage: $0 install EXECUTABLE"
        install_program "$2"
        ;;
    uninstall)
        [ $# -eq 1 ] || die "usage: $0 uninstall"
        uninstall_program
        ;;
    *)
        echo "usage: $0 install EXECUTABLE | uninstall" >&2
        exit 2
        ;;
esac
