#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/spdx on a small tree, as a folder and as a git checkout: it names exactly the source
# files that lack the licence line (not the test data, the licence texts, a build folder, a
# file git ignores, nor a file that only mentions the identifier), fails for them, and --add
# writes each the line of its kind in its place and nothing else, once; the script marks its
# own copy in the tree while it runs from there.
#   spdx.sh SCRIPT
set -euo pipefail
script=$1
fail() {
  echo "spdx: $*" >&2
  exit 1
}

make_tree() {
  local t=$1
  mkdir -p "$t"/src "$t"/packaging "$t"/content/gen/music/scores "$t"/tests/rtf/corpus \
    "$t"/tests/toolkit/fuzz/riff/crashes "$t"/LICENSES "$t"/build "$t"/.ci "$t"/scripts
  grep -v '^# SPDX-License-Identifier:' "$script" >"$t/scripts/spdx"
  printf 'int a;\n' >"$t/src/a.cpp"
  printf 'int d;' >"$t/src/no-newline.cpp"
  printf '// SPDX-License-Identifier: GPL-3.0-or-later\n#pragma once\n' >"$t/src/b.h"
  printf 'const char *c = "// SPDX-License-Identifier: MIT";\n' >"$t/src/c.cpp"
  printf '#!/bin/sh\necho run\n' >"$t/.ci/run"
  chmod +x "$t/.ci/run"
  printf '' >"$t/src/empty.sh"
  printf 'add_library(x a.cpp)\n' >"$t/src/CMakeLists.txt"
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<component/>\n' >"$t/packaging/x.metainfo.xml.in"
  printf '[Desktop Entry]\nType=Application\n' >"$t/packaging/x.desktop.in"
  printf '.TH X 1\n.SH NAME\n' >"$t/packaging/x.1.in"
  printf 'title Pavana\n' >"$t/content/gen/music/scores/s.txt"
  # Not source: data, texts, others' files, what a build or git leaves.
  printf 'no script\n' >"$t/src/data"
  printf '# notes\n' >"$t/README.md"
  printf '{\\rtf1 x}\n' >"$t/tests/rtf/corpus/x.rtf"
  printf 'int crash;\n' >"$t/tests/toolkit/fuzz/riff/crashes/seed.cpp"
  printf 'GNU\n' >"$t/LICENSES/GPL-3.0-or-later.txt"
  printf 'int built;\n' >"$t/build/moc.cpp"
}
expected_lacking=".ci/run
scripts/spdx
packaging/x.1.in
packaging/x.desktop.in
packaging/x.metainfo.xml.in
src/CMakeLists.txt
src/a.cpp
src/c.cpp
src/empty.sh
src/no-newline.cpp
content/gen/music/scores/s.txt"

# File $1 of the tree holds exactly the bytes $2 (printf format).
holds() {
  local want
  want=$(printf "$2" | od -An -c)
  [ "$(od -An -c <"$tree/$1")" = "$want" ] || fail "$1 after --add: $(od -An -c <"$tree/$1")"
}

for kind in folder git; do
  tree=$(mktemp -d)
  trap 'rm -rf "$tree"' EXIT
  make_tree "$tree"
  if [ "$kind" = git ]; then
    command -v git >/dev/null || {
      echo "spdx: no git here; the checkout case is not run"
      continue
    }
    git -C "$tree" init -q
    printf 'build/\nsrc/generated.cpp\n' >"$tree/.gitignore"
    printf 'int generated;\n' >"$tree/src/generated.cpp"
  fi

  status=0
  out=$(bash "$script" "$tree" 2>&1) || status=$?
  [ "$status" = 1 ] || fail "$kind: the check ended with $status on a tree with unmarked files: $out"
  listed=$(sed -n 's/^  //p' <<<"$out" | sort)
  [ "$listed" = "$(sort <<<"$expected_lacking")" ] ||
    fail "$kind: the check listed
$listed
instead of
$(sort <<<"$expected_lacking")"

  before=$(cd "$tree" && find . -type f ! -path './.git/*' -exec md5sum {} + | sort)
  bash "$tree/scripts/spdx" --add "$tree" || fail "$kind: --add failed"
  out=$(bash "$script" "$tree" 2>&1) || fail "$kind: the check fails after --add: $out"
  holds src/a.cpp '// SPDX-License-Identifier: GPL-3.0-or-later\nint a;\n'
  holds src/b.h '// SPDX-License-Identifier: GPL-3.0-or-later\n#pragma once\n'
  holds src/c.cpp '// SPDX-License-Identifier: GPL-3.0-or-later\nconst char *c = "// SPDX-License-Identifier: MIT";\n'
  holds .ci/run '#!/bin/sh\n# SPDX-License-Identifier: GPL-3.0-or-later\necho run\n'
  [ -x "$tree/.ci/run" ] || fail "$kind: --add lost a script's mode"
  [ "$(sed -n 2p "$tree/scripts/spdx")" = "# SPDX-License-Identifier: GPL-3.0-or-later" ] &&
    [ "$(sed 2d "$tree/scripts/spdx")" = "$(grep -v '^# SPDX-License-Identifier:' "$script")" ] ||
    fail "$kind: the script marked its own copy wrongly"
  holds src/no-newline.cpp '// SPDX-License-Identifier: GPL-3.0-or-later\nint d;'
  holds src/empty.sh '# SPDX-License-Identifier: GPL-3.0-or-later\n'
  holds src/CMakeLists.txt '# SPDX-License-Identifier: GPL-3.0-or-later\nadd_library(x a.cpp)\n'
  holds packaging/x.metainfo.xml.in '<?xml version="1.0" encoding="UTF-8"?>\n<!-- SPDX-License-Identifier: CC0-1.0 -->\n<component/>\n'
  holds packaging/x.desktop.in '# SPDX-License-Identifier: GPL-3.0-or-later\n[Desktop Entry]\nType=Application\n'
  holds packaging/x.1.in '.\\" SPDX-License-Identifier: GPL-3.0-or-later\n.TH X 1\n.SH NAME\n'
  holds content/gen/music/scores/s.txt '# SPDX-License-Identifier: CC-BY-SA-4.0\ntitle Pavana\n'
  # Only the listed files changed.
  after=$(cd "$tree" && find . -type f ! -path './.git/*' -exec md5sum {} + | sort)
  changed=$({ diff <(echo "$before") <(echo "$after") || true; } | sed -n 's/^> [0-9a-f]*  \.\///p' | sort)
  [ "$changed" = "$(sort <<<"$expected_lacking")" ] || fail "$kind: --add changed
$changed"
  # A second run has nothing left to do.
  bash "$script" --add "$tree"
  again=$(cd "$tree" && find . -type f ! -path './.git/*' -exec md5sum {} + | sort)
  [ "$again" = "$after" ] || fail "$kind: a second --add changed the tree"
  rm -rf "$tree"
  trap - EXIT
done
echo "spdx: the check names the unmarked source files, and --add marks them, in place, once"
