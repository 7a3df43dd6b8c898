#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package, checks it with lintian as Debian checks its own (no error or warning
# but those overridden, each override with its reason), checks its dependencies, unpacks it into
# a scratch root, finds the program stripped and its debug information in the debug package,
# validates its desktop entry and AppStream metadata, and starts the installed program under
# Xvfb the way the desktop entry says (its Exec in its Path): the main window comes up with no
# error box.
#   package.sh CPACK BUILD_DIR
cpack=$1
build=$2
# shellcheck source=xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

xs_step="packing"
(cd "$work" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg") \
  >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; xs_fail "cpack failed"; }
deb=$(ls "$work"/pkg/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || xs_fail "cpack made no package"

xs_step="lintian"
# Every override says why, in the comment lines right above it.
overrides=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/lintian/overrides/quelvaro 2>/dev/null) ||
  overrides=""
bare=$(awk '/^#/ { reason = 1; next } /^[[:space:]]*$/ { reason = 0; next }
  !reason { print }' <<<"$overrides")
[ -z "$bare" ] || xs_fail "lintian overrides without a reason above them: $bare"
lintian --no-cfg --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || {
  cat "$work/lintian.log"
  xs_fail "lintian finds errors or warnings in $(basename "$deb")"
}

xs_step="dependencies"
# Debian 13 renamed the libraries whose interface holds a time_t (libqt6core6t64): a library
# is needed under either name. The program uses Qt's public API alone, so the package names
# none of Qt's private ABIs (qt6-base-abi on Debian 12, qt6-base-private-abi on Debian 13),
# which would tie it to the one Qt release it was built with.
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libgstreamer1.0-0 gstreamer1.0-plugins-good \
  gstreamer1.0-plugins-base qt6-qpa-plugins; do
  grep -qE "(^|[ ,|])$needed(t64)?( |,|$)" <<<"$depends" ||
    xs_fail "the package does not depend on $needed: $depends"
done
if grep -qE "qt6-base-(private-)?abi" <<<"$depends"; then
  xs_fail "the package depends on a private Qt ABI: $depends"
fi

xs_step="unpacking"
root="$work/root"
dpkg -x "$deb" "$root"
entry=$(ls "$root"/usr/share/applications/*.desktop 2>/dev/null | head -n 1)
[ -n "$entry" ] || xs_fail "the package holds no desktop entry"
desktop-file-validate "$entry" || xs_fail "the desktop entry is not valid"
for m in "$root"/usr/share/metainfo/*.metainfo.xml; do
  appstreamcli validate --no-net "$m" || xs_fail "the AppStream metadata is not valid"
done
for size in 16 22 32 48 64 128 256; do
  [ -s "$root/usr/share/icons/hicolor/${size}x$size/apps/$(basename "$entry" .desktop).png" ] ||
    xs_fail "no $size px icon"
done
[ -s "$root/usr/share/doc/quelvaro/copyright" ] || xs_fail "the package holds no copyright file"
for page in usr/share/man/man1/quelvaro.1.gz usr/share/man/it/man1/quelvaro.1.gz; do
  [ -s "$root/$page" ] || xs_fail "the package holds no manual page $page"
done

xs_step="debug symbols"
# The program carries no symbols; the debug package holds them, and the debug information, for
# the very build of it (its build ID).
[ -z "$(readelf -S --wide "$root/usr/bin/quelvaro" | grep -E ' \.(symtab|debug_info) ')" ] ||
  xs_fail "usr/bin/quelvaro is not stripped"
build_id=$(readelf -n "$root/usr/bin/quelvaro" | sed -n 's/^ *Build ID: *//p')
ddeb=$(ls "$work"/pkg/*.ddeb 2>/dev/null | head -n 1)
[ -n "$ddeb" ] || xs_fail "cpack made no debug package"
dpkg -x "$ddeb" "$work/dbgsym"
debug=$work/dbgsym/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
[ -n "$build_id" ] && [ -f "$debug" ] ||
  xs_fail "the debug package holds nothing for build ID '$build_id'"
readelf -S --wide "$debug" | grep ' \.debug_info ' >/dev/null ||
  xs_fail "the debug package's file for the program has no debug information"

exec_path=$(sed -n 's/^Exec=//p' "$entry")
folder=$(sed -n 's/^Path=//p' "$entry")
[ -x "$root$exec_path" ] || xs_fail "Exec=$exec_path is not in the package"
# The manual page tells how to start the program from a terminal: in the entry's folder.
for page in usr/share/man/man1/quelvaro.1.gz usr/share/man/it/man1/quelvaro.1.gz; do
  zcat "$root/$page" | grep -F "cd $folder && quelvaro" >/dev/null ||
    xs_fail "$page does not start the program in $folder, where the desktop entry does"
done
xs_need_content "$root$folder"

xs_step="starting the installed program"
xs_start_server
# Any error box means the installed program did not find what it needs.
error_box() { [ -n "$(xs_windows_named "^(quelvaro|Warning)$")" ]; }
no_error_then_answer() {
  if error_box; then xs_fail "the installed program showed an error box"; fi
  xs_answer_windows
}
xs_poll=no_error_then_answer
xs_start_program "$root$exec_path" "$root$folder"
xs_wait "the main window" 30 xs_find_main
# The music opens and page 1 shows at start-up: give their failures time to come up.
end=$((SECONDS + 3))
later() { [ "$SECONDS" -ge "$end" ]; }
xs_until 10 later || true
error_box && xs_fail "the installed program showed an error box"
echo "package: $(basename "$deb") installs, validates and starts from its desktop entry"
