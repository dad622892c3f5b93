#!/usr/bin/env bash
# Builds the demo product's installer, shows it, installs it into a folder standing for a Windows
# machine with one MetaTrader terminal, shows what the install left, and uninstalls it again.
set -euo pipefail
cd "$(dirname "$0")/.."

vqsetup=build/bin/vqsetup
out=build/demo
machine=$out/machine
rm -rf "$out"
mkdir -p "$out"

stub=build/bin/stub-x86.exe
if [ ! -f "$stub" ]; then
  # Without the Windows program any file of at least 140 bytes stands in for it.
  stub=$out/stand-in-stub.exe
  head -c 4096 /dev/zero >"$stub"
  echo "(the Windows program is not built yet: a stand-in stub is used)"
fi

section() { printf '\n== %s\n' "$*"; }

section "vqsetup build examples/demo/product.toml -o $out/Alpha-setup.exe"
"$vqsetup" build examples/demo/product.toml -o "$out/Alpha-setup.exe" --stub "$stub"

section "vqsetup info $out/Alpha-setup.exe"
"$vqsetup" info "$out/Alpha-setup.exe"

terminal="$machine/drive_c/Program Files/MetaTrader 4 Demo"
mkdir -p "$terminal"
: >"$terminal/terminal.exe"

section "vqsetup install $out/Alpha-setup.exe --root $machine"
"$vqsetup" install "$out/Alpha-setup.exe" --root "$machine"

section "The machine after the install"
(cd "$machine" && find . -type f | sort)

section "Its uninstall registry entry"
sed -n '/\\Uninstall\\Alpha\]/,/^$/p' "$machine/registry.reg"

section "vqsetup info of the written uninstaller"
"$vqsetup" info "$machine/drive_c/Program Files/Alpha/Uninstall.exe"

section "vqsetup uninstall 'C:\\Program Files\\Alpha\\Uninstall.exe' --root $machine"
"$vqsetup" uninstall 'C:\Program Files\Alpha\Uninstall.exe' --root "$machine"

section "The machine after the uninstall (the preset is kept on purpose)"
(cd "$machine" && find . -type f | sort)
