#!/usr/bin/env bash
# Checks how the project's C++ code names things (.clang-tidy: clang-tidy's
# readability-identifier-naming) in every file the build in BUILD_DIR (default
# build/) compiles, and in the project's headers they include: a folder added to the
# build is checked with no change here. Needs the build's compile_commands.json.
# Fails, listing every name out of style, when one is.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [[ ! -f "$build/compile_commands.json" ]]; then
  echo "check-naming: no $build/compile_commands.json: configure the build first" >&2
  exit 2
fi

root=$PWD
mapfile -d '' files < <(python3 - "$build/compile_commands.json" "$root" <<'PY'
import json, os, re, sys
entries = json.load(open(sys.argv[1]))
root = sys.argv[2] + "/"
left_out = re.compile(r"^$")
files = set()
for entry in entries:
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if not path.startswith(root):
        continue
    relative = path[len(root):]
    if re.match(r"^(src|tools|tests|bench|fuzz)/", relative) and not left_out.match(relative):
        files.add(path)
sys.stdout.write("".join(f + "\0" for f in sorted(files)))
PY
)
if [[ ${#files[@]} -eq 0 ]]; then
  echo "check-naming: $build compiles none of the project's files" >&2
  exit 2
fi

# One clang-tidy per file, as many at a time as there are processors; each prints
# only what is out of style.
if ! printf '%s\0' "${files[@]}" |
    xargs -0 -n 1 -P "$(nproc)" clang-tidy --quiet -p "$build" 2> >(grep -v -e '^[0-9]* warnings\? generated\.$' -e '^Suppressed ' -e '^Use -header-filter' -e 'warnings treated as errors$' >&2); then
  echo "check-naming: names out of the style of README \"Code style\" above (.clang-tidy says which)" >&2
  exit 1
fi
