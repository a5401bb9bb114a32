#!/usr/bin/env bash
# Every man page of the package as groff reads it: no warning of any kind (-ww),
# the UTF-8 of the Russian quotations passed through preconv (-k); and no
# multiplication sign glued to a letter, "\(mul", which prints "×l" where a
# product a0·L was meant (\(md is the dot).
# Usage: man-pages-test.sh FOLDER-OF-MAN-PAGES
set -uo pipefail
folder=${1:?usage: man-pages-test.sh FOLDER}
failed=0
for page in "$folder"/*.1; do
    warnings=$(groff -k -ww -z -Tutf8 -man "$page" 2>&1)
    if [ -n "$warnings" ]; then
        echo "FAILED - $page: $warnings"
        failed=1
    fi
    if grep -n '\\(mu[A-Za-z]' "$page"; then
        echo "FAILED - $page: a multiplication sign glued to a letter"
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "ok - $(ls "$folder"/*.1 | wc -l) man pages"
exit "$failed"
