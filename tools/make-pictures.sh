#!/usr/bin/env bash
# Makes the README's pictures from the programs' own output:
#   docs/pictures/menus-screen.png  screen 1 of examples/MENUS.SCR, written by
#                                   VXSHOW as an ANSI file (DOS_ANSI=cp437)
#                                   and drawn by ansilove, a real ANSI renderer
#   docs/pictures/vxmenu.png        VXMENU's frame of examples/VxMenu.dta
#                                   (DOS_GRAPHICS=png:FILE)
# Run from the repository after a build: tools/make-pictures.sh [BUILD-DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
out=$(realpath docs/pictures)
command -v ansilove >/dev/null || { echo "ansilove is missing: apt-get install ansilove" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/* "$work"
cd "$work"
DOS_ANSI=cp437 "$build/vxshow" 1 MENUS.SCR > menus.ans
ansilove -i -o "$out/menus-screen.png" menus.ans > /dev/null
echo "" | DOS_GRAPHICS="png:$out/vxmenu.png" "$build/vxmenu" > /dev/null
echo "wrote $out/menus-screen.png and $out/vxmenu.png"
