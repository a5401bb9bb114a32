#!/usr/bin/env bash
# Installs what is missing, builds, copies the demo workspace to a scratch folder
# and starts Quellin there. Without a display it says so and runs the headless
# path on the same workspace: the noise calculation and the chart export.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
cmake --install build --prefix build/prefix >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/quellin-demo.XXXXXX")
cp -r build/prefix/share/quellin/demo/. "$work"/
bin="$PWD/build/prefix/bin"
cd "$work"
echo "Demo workspace: $work"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin/quellin"
fi

echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): running the headless path instead."
echo
echo "== quellin-noise: noise at the decision device =="
"$bin/quellin-noise" .
echo
echo "== quellin-chart: the seven charts as PNG images =="
for f in output_app_1_cdp output_app_2_cdn output_app_3_gcpw output_app_4_gddia \
         output_app_5_gc output_app_5_gr output_app_6_gcpw; do
  "$bin/quellin-chart" "$f.txt" "$f.png" && echo "$work/$f.png"
done
