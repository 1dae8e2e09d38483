#!/usr/bin/env bash
# Fails when a text a user reads is not marked for translation (and is not one of the texts that
# stay German on purpose, translations/untranslated.txt), or when a translation in translations/
# lacks a text marked in the sources or has one unfinished.
#   scripts/check-translations.sh [LUPDATE]
set -euo pipefail
cd "$(dirname "$0")/.."
LUPDATE="${1:-/usr/lib/qt6/bin/lupdate}"
status=0
python3 scripts/texts-de.py unmarked translations/untranslated.txt || status=1
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
shopt -s nullglob
for ts in translations/quillon_*.ts; do
  copy="$work/$(basename "$ts")"
  cp "$ts" "$copy"
  language="$(basename "$ts" .ts)"
  language="${language#quillon_}"
  # What lupdate would make of the file now: a text new in the sources comes in unfinished.
  "$LUPDATE" -silent -no-obsolete -locations none -source-language de \
    -target-language "$language" src -ts "$copy"
  unfinished="$(grep -c 'type="unfinished"' "$copy" || true)"
  if [ "$unfinished" != 0 ]; then
    echo "$ts: $unfinished texts not translated (scripts/update-translations.sh, then translate):"
    grep -B2 'type="unfinished"' "$copy" | grep '<source>' | sed 's/^ */  /'
    status=1
  else
    echo "$ts: every marked text translated"
  fi
done
exit "$status"
