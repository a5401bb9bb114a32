#!/usr/bin/env bash
# Installs what is missing, checks the layout and the names of the code, builds and
# runs every test: once plainly, then checks the Debian package of that build, then
# once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# Every C++ file of the project as clang-format (the repository's .clang-format)
# writes it.
if ! git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror; then
  echo "clang-format would change the files above: run clang-format -i on them" >&2
  exit 1
fi

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

# The package strips its programs, so this build leaves out the debug information
# (a third of the compile time); the sanitizer build below keeps it for its reports.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
  -DQUELLIN_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
# Names as README "Code style" says, in every file that build compiles (after the
# build, so the generated sources it includes are there).
bash scripts/check-naming.sh build
ctest --test-dir build -j "$jobs" --timeout 300

# The Debian package from the same build, and what it holds.
rm -f build/quellin_*.deb
cmake --build build --target package
bash scripts/check-package.sh build/quellin_*.deb

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUELLIN_SANITIZE=ON -DQUELLIN_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -j "$jobs" --timeout 600
