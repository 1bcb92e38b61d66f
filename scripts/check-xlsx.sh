#!/usr/bin/env bash
# Converts a spreadsheet file to CSV (UTF-8, comma separated, values as shown)
# with LibreOffice without a window and prints the CSV. A file LibreOffice
# cannot read fails.
# usage: scripts/check-xlsx.sh FILE.xlsx
set -euo pipefail
in="$(realpath "${1:?usage: check-xlsx.sh FILE.xlsx}")"
soffice="$(command -v soffice || command -v libreoffice || true)"
[ -n "$soffice" ] || { echo "soffice not found" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A profile of its own: runs in parallel with other LibreOffice instances.
"$soffice" -env:UserInstallation="file://$work/profile" --headless --norestore \
  --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir "$work" "$in" >"$work/log" 2>&1 || true
out="$work/$(basename "${in%.*}").csv"
if [ ! -s "$out" ]; then
  cat "$work/log" >&2
  echo "conversion failed: $in" >&2
  exit 1
fi
cat "$out"
