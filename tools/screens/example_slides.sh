#!/usr/bin/env bash
# Renders the presentation's six label design examples with the program's own
# label drawing (lumora-cli preview) from the stored templates and the test good:
#   tools/screens/example_slides.sh build resources/help/slides
set -euo pipefail
build=${1:-build}
out=${2:-resources/help/slides}
account=$(mktemp -d)
trap 'rm -rf "$account"' EXIT
# A first start writes the edition's empty project, which carries the templates.
XDG_DATA_HOME=$account QT_QPA_PLATFORM=offscreen timeout 10 "$build/lumora" -2 >/dev/null 2>&1 || true
project=$account/Tarvik/LumoraDesignIntegration/Data.mdb
n=1
# Main templates Э-30/3, Э-40/3, Э-40/5, Э-60/3, Э-60/5 and the total template ИЭ-30/3.
for format in 6 11 13 16 18 21; do
  "$build/lumora-cli" preview "$project" "$out/example$n.png" --format "$format" --sample \
    --time 2026-12-01T10:00:00
  n=$((n + 1))
done
