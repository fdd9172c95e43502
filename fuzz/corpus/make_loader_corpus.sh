#!/usr/bin/env bash
# Rebuilds the loader fuzz target's seed corpus (fuzz/corpus/loader/*.quib)
# from the JSON sources beside this script, with quibtool.
#   fuzz/corpus/make_loader_corpus.sh [path/to/quibtool]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tool="${1:-$here/../../build/quibtool}"
mkdir -p "$here/loader"
for src in "$here"/sources/*.json; do
  name="$(basename "$src" .json)"
  "$tool" build "$src" -o "$here/loader/$name.quib"
done
