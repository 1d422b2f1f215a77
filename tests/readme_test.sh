#!/bin/bash
# The README opens with a one-line title and then the two set-up commands,
# the first commands in the file; CI runs the second one as it stands.
set -euo pipefail
readme=$1/README.md ci=$1/.ci/run
[[ $(sed -n 1p "$readme") == "# "* ]] || { echo "line 1 is no title"; exit 1; }
[ -z "$(sed -n 2p "$readme")" ] || { echo "the title is longer than one line"; exit 1; }
first=$(awk '/^```/ {if (inside) exit; inside = 1; next} inside' "$readme")
want='bash scripts/install-deps.sh && bash scripts/demo.sh
bash scripts/install-deps.sh && bash scripts/test.sh'
[ "$first" = "$want" ] || { printf 'the first commands are:\n%s\n' "$first"; exit 1; }
[ "$(awk '/^```/ {print NR; exit}' "$readme")" = 3 ] || { echo "the commands do not follow the title"; exit 1; }
grep -qxF 'bash scripts/install-deps.sh && bash scripts/test.sh' "$ci" || { echo "CI runs another command"; exit 1; }
echo "README: title, then the two set-up commands"
