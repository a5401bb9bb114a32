#!/usr/bin/env bash
# Installs what is missing, builds, brings the demo workspace into one scratch folder,
# runs the whole suite of calculators there (so every result follows from the
# workspace's input files, changed or not) and starts Quellin there. Without a
# display it says so and runs the headless path on the same workspace: the suite and
# the chart export.
#
# The scratch folder is the same at every run, ${XDG_CACHE_HOME:-~/.cache}/quellin-demo/workspace.
# Beside it, pristine/ holds the demo files as this script last put them there: a
# workspace file that still equals its pristine copy is refreshed from the demo of
# this build; one the user has changed is kept, and listed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
cmake --install build --prefix build/prefix >/dev/null

demo="$PWD/build/prefix/share/quellin/demo"
bin="$PWD/build/prefix/bin"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/quellin-demo"
work="$cache/workspace"
pristine="$cache/pristine"
mkdir -p "$work"

kept=()
while IFS= read -r -d '' name; do
  target="$work/$name"
  if [ ! -e "$target" ]; then
    mkdir -p "$(dirname "$target")"
    cp "$demo/$name" "$target"
  elif cmp -s "$target" "$demo/$name"; then
    :  # the demo's already
  elif [ -e "$pristine/$name" ] && cmp -s "$target" "$pristine/$name"; then
    cp "$demo/$name" "$target"  # as this script left it: the demo of this build
  else
    kept+=("$name")
  fi
done < <(cd "$demo" && find . -type f -printf '%P\0' | sort -z)

# What the workspace now holds of the demo, for the next run to compare against.
rm -rf "$pristine.new"
cp -r "$demo" "$pristine.new"
rm -rf "$pristine"
mv "$pristine.new" "$pristine"

echo "Demo workspace: $work"
if ((${#kept[@]})); then
  echo "Kept as you changed them (the demo's own version is in $pristine):"
  printf '  %s\n' "${kept[@]}"
fi
cd "$work"

echo
echo "== quellin-suite: every calculator, from the workspace's input files =="
"$bin/quellin-suite" .
echo

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin/quellin"
fi

echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): running the headless path instead."
echo "It writes the seven chart images into the workspace."
echo
echo "== quellin-chart: the seven charts as PNG images =="
for f in output_app_1_cdp output_app_2_cdn output_app_3_gcpw output_app_4_gddia \
         output_app_5_gc output_app_5_gr output_app_6_gcpw; do
  "$bin/quellin-chart" "$f.txt" "$f.png" && echo "$work/$f.png"
done
