#!/usr/bin/env bash
# smoothdivide_models_bench on models of a furniture library written by
# other programs (Debian's sweethome3d-furniture): the couches and a few
# chairs, sofas and a table of 2,500 to 12,000 faces, taken out of their
# libraries into a temporary folder.
#
#   furniture_models.sh BENCH [RUNS]
#
# BENCH is the smoothdivide_models_bench program; its exit status is this
# script's.
set -euo pipefail
bench=$1
runs=${2:-5}
library=/usr/share/sweethome3d/furniture
models=(
  BlendSwap-CC-0:blendswap-cc-0/couch/couch.obj
  BlendSwap-CC-BY:blendswap-cc-by/couch3/couch3.obj
  KatorLegaz:katorlegaz/futon-couch/futon-couch.obj
  KatorLegaz:katorlegaz/mid-century-sofa/mid-century-sofa.obj
  Scopia:scopia/clear_sofa/clear_sofa.obj
  BlendSwap-CC-BY:blendswap-cc-by/armchair1/armchair1.obj
  BlendSwap-CC-0:blendswap-cc-0/designChair/designChair.obj
  BlendSwap-CC-0:blendswap-cc-0/oakTable/oakTable.obj
)
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
paths=()
for m in "${models[@]}"; do
  unzip -q -o "$library/${m%%:*}.sh3f" "${m#*:}" -d "$folder"
  paths+=("$folder/${m#*:}")
done
"$bench" "$runs" "${paths[@]}"
