#!/usr/bin/env bash
# Brings the translations in translations/ up to date with the texts marked in the sources
# (lupdate): new texts come in unfinished, texts no longer in the sources go. With language
# codes as arguments ("fr"), their translations are started. Translate the unfinished texts with
# Qt Linguist (package linguist-qt6: linguist translations/quillon_en.ts) or in the file.
set -euo pipefail
cd "$(dirname "$0")/.."
LUPDATE=/usr/lib/qt6/bin/lupdate
shopt -s nullglob
files=(translations/quillon_*.ts)
for language in "$@"; do
  files+=("translations/quillon_${language}.ts")
done
for ts in "${files[@]}"; do
  language="$(basename "$ts" .ts)"
  language="${language#quillon_}"
  "$LUPDATE" -silent -no-obsolete -locations none -source-language de \
    -target-language "$language" src -ts "$ts"
done
