#!/usr/bin/env bash
# The menu entry's launcher, quellin-desktop, run as the menu runs it: from an
# installed tree (a copy of it with a stand-in quellin that records where it was
# started), with HOME a scratch folder.
# Usage: launcher-test.sh PATH-TO-CONFIGURED-quellin-desktop
set -uo pipefail

launcher=${1:?usage: launcher-test.sh QUELLIN-DESKTOP}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quellin-launcher-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
passed=0
failed=0

# An installed tree: bin/ with the launcher and the stand-in, share/quellin/demo.
root=$scratch/usr
mkdir -p "$root/bin" "$root/share/quellin/demo"
cp "$launcher" "$root/bin/quellin-desktop"
chmod +x "$root/bin/quellin-desktop"
cat >"$root/bin/quellin" <<'STUB'
#!/bin/sh
{ pwd -P; printf '%s\n' "$@"; } >"$STUB_LOG"
STUB
chmod +x "$root/bin/quellin"
cat >"$root/bin/quellin-suite" <<'STUB'
#!/bin/sh
{ pwd -P; echo suite; } >"$STUB_LOG"
[ -e fail-the-suite ] && { echo "Ошибка: something" >&2; exit 1; }
echo "11 quellin-medium: Записаны ..."
STUB
chmod +x "$root/bin/quellin-suite"
demo=$root/share/quellin/demo
printf 'demo about text\r\n' >"$demo/Text_ins.txt"
printf '100\r\n16\r\n' >"$demo/input_app_2.txt"

# A listing with contents of everything under a folder, to tell that it was left alone.
snapshot() { (cd "$1" && find . -printf '%y %p\n' | sort && find . -type f -exec md5sum {} + | sort); }

# Runs the launcher for one case in a fresh HOME; sets status, err, started (the
# stand-in's record, empty when it did not run).
run() {
    home=$scratch/case$((passed + failed))/home
    mkdir -p "$home"
    log=$scratch/case$((passed + failed))/started
    "$@"
}
launch() {
    local -a env_args=(HOME="$home" STUB_LOG="$log" PATH=/usr/bin:/bin)
    [ -n "${workspace_env:-}" ] && env_args+=(QUELLIN_WORKSPACE="$workspace_env")
    err=$(env -i "${env_args[@]}" "$root/bin/quellin-desktop" "$@" 2>&1 >/dev/null)
    status=$?
    started=$(cat "$log" 2>/dev/null)
}

check() {
    local name=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
        echo "ok - $name"
    else
        failed=$((failed + 1))
        echo "FAILED - $name"
        echo "  status: $status"
        echo "  stderr: $err"
        echo "  quellin started: ${started:-no}"
    fi
}

first_start() {
    launch one two
    [ "$status" -eq 0 ] && diff -r "$demo" "$home/Quellin" &&
        [ "$started" = "$(cd "$home/Quellin" && pwd -P)"$'\none\ntwo' ] &&
        [ -z "$(find "$home" -mindepth 1 -maxdepth 1 -name '.Quellin*')" ]
}
run check "the first start makes ~/Quellin from the demo workspace and starts quellin there" first_start

existing_workspace() {
    mkdir "$home/Quellin"
    printf 'my own about text\r\n' >"$home/Quellin/Text_ins.txt"
    printf 'my results\r\n' >"$home/Quellin/output_app_1_ddp.txt"
    local before
    before=$(snapshot "$home/Quellin")
    launch
    [ "$status" -eq 0 ] && [ "$(snapshot "$home/Quellin")" = "$before" ] &&
        [ "$started" = "$(cd "$home/Quellin" && pwd -P)" ]
}
run check "an existing workspace is used as it is, nothing overwritten or added" existing_workspace

without_about_text() {
    mkdir "$home/Quellin"
    printf 'my input\r\n' >"$home/Quellin/input_app_2.txt"
    local before
    before=$(snapshot "$home/Quellin")
    launch
    [ "$status" -eq 0 ] && [ "$(snapshot "$home/Quellin")" = "$before" ] &&
        [[ "$err" == *Text_ins.txt* ]] && [ "$started" = "$(cd "$home/Quellin" && pwd -P)" ]
}
run check "a workspace without Text_ins.txt is pointed out, not filled in, and quellin starts there" \
    without_about_text

named_workspace() {
    workspace_env=$home/projects/line/ws launch
    [ "$status" -eq 0 ] && diff -r "$demo" "$home/projects/line/ws" && [ ! -e "$home/Quellin" ] &&
        [ "$started" = "$(cd "$home/projects/line/ws" && pwd -P)" ]
}
run check "QUELLIN_WORKSPACE names the workspace, made with its parents" named_workspace

# Whatever stands in the workspace's way stays as it is, and quellin is not started.
file_in_the_way() {
    printf 'not a folder\n' >"$home/Quellin"
    launch
    [ "$status" -eq 1 ] && [ "$(cat "$home/Quellin")" = "not a folder" ] && [[ "$err" == *"$home/Quellin"* ]] &&
        [ -z "$started" ]
}
run check "a file named like the workspace is left alone and reported" file_in_the_way

dangling_link_in_the_way() {
    ln -s "$home/gone" "$home/Quellin"
    launch
    [ "$status" -eq 1 ] && [ -L "$home/Quellin" ] && [ ! -e "$home/gone" ] && [ -z "$started" ]
}
run check "a dangling symbolic link named like the workspace is not followed" dangling_link_in_the_way

cannot_be_made() {
    printf 'a file\n' >"$home/blocker"
    workspace_env=$home/blocker/ws launch
    [ "$status" -eq 1 ] && [[ "$err" == *"$home/blocker/ws"* ]] && [ -z "$started" ]
}
run check "a workspace that cannot be made is reported and quellin is not started" cannot_be_made

# The menu entry's action: the whole suite, run in the workspace, made if need be.
suite_action() {
    launch --suite
    [ "$status" -eq 0 ] && diff -r "$demo" "$home/Quellin" &&
        [ "$started" = "$(cd "$home/Quellin" && pwd -P)"$'\nsuite' ]
}
run check "--suite runs quellin-suite in the workspace, made from the demo the first time" suite_action

suite_action_fails() {
    mkdir "$home/Quellin"
    printf 'x\n' >"$home/Quellin/fail-the-suite"
    launch --suite
    [ "$status" -eq 1 ] && [[ "$err" == *something* ]] && [ "$started" = "$(cd "$home/Quellin" && pwd -P)"$'\nsuite' ]
}
run check "--suite reports the suite's error and fails with it" suite_action_fails

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
