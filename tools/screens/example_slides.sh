#!/usr/bin/env bash
# Renders the presentation's six label design examples with the program's own
# label drawing (lumora-cli preview) from the stored templates and the test good:
#   tools/screens/example_slides.sh build resources/help/slides
set -euo pipefail
build=${1:-build}
out=${2:-resources/help/slides}
account=$(mktemp -d)
trap 'rm -rf "$account"' EXIT
# Numbers are drawn the way the window draws them for a Russian desktop
# ("2,000", not "2.000").
export LC_ALL=ru_RU.UTF-8
# A first start writes the plain edition's empty project, which keeps every
# template of every label size.
XDG_DATA_HOME=$account QT_QPA_PLATFORM=offscreen timeout 10 "$build/lumora" -0 >/dev/null 2>&1 || true
project=$account/Tarvik/Vagora/Data.mdb
n=1
# Six different designs: main templates Э-30/3, Э-30/5, Э-40/3, Э-40/5, Э-60/3, Э-60/5.
# (The total templates repeat the main ones.)
for format in 6 8 11 13 16 18; do
  "$build/lumora-cli" preview "$project" "$out/example$n.png" --format "$format" --sample \
    --time 2026-12-01T10:00:00
  n=$((n + 1))
done
