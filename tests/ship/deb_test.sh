#!/usr/bin/env bash
# Makes the Debian packages as the package preset does, checks what they
# hold, unpacks them into a temporary root and uses them from there: the
# programs run, man finds their pages, a program builds against the library.
# lintian, where installed, must report no error.
#   deb_test.sh SOURCE_DIR SAVER...
set -euo pipefail
# shellcheck source=tests/support/need_tool.sh
. "$(dirname "$0")/../support/need_tool.sh"
source_dir=$1
shift
savers=("$@")
need_tool dpkg-deb dpkg-dev
need_tool dpkg-shlibdeps dpkg-dev
need_tool man man-db
need_tool pkg-config pkgconf
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$source_dir" && cmake --preset package -B "$work/build" >/dev/null)
# At most 4 jobs, as the test declares to ctest (PROCESSORS).
cmake --build "$work/build" --parallel 4 >/dev/null
(cd "$work/build" && cpack -B "$work/out" >/dev/null)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$work/build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
programs=$work/out/talvenik_${version}_${arch}.deb
dev=$work/out/talvenik-dev_${version}_${arch}.deb
status=0
fail() { echo "$*"; status=1; }

for deb in "$programs" "$dev"; do
  [ -f "$deb" ] || { echo "no $(basename "$deb") among: $(ls "$work/out")"; exit 1; }
done
# Listed once each: a `grep -q` that stops reading a listing pipe early would
# fail the pipe under pipefail.
contents() { dpkg-deb -c "$1" | awk '{print $6}' | sed 's|^\./|/|'; }
programs_contents=$(contents "$programs")
dev_contents=$(contents "$dev")
paths=(/usr/share/zsh/vendor-completions/_talvenik /usr/share/doc/talvenik/copyright
  /etc/pam.d/talvenik)
for saver in "${savers[@]}"; do
  paths+=("/usr/games/$saver" "/usr/share/man/man6/$saver.6.gz"
    "/usr/share/bash-completion/completions/$saver" "/usr/share/fish/vendor_completions.d/$saver.fish")
done
for path in "${paths[@]}"; do
  grep -qx "$path" <<<"$programs_contents" || fail "talvenik lacks $path"
done
for pattern in '/usr/include/talvenik/dialogue.hpp' \
  '/usr/include/talvenik/compat/dialogue/dialogue.hpp' '/usr/lib/.*/libtalvenik_dialogue.a' \
  '/usr/lib/.*/cmake/talvenik/talvenikConfig.cmake' '/usr/lib/.*/pkgconfig/talvenik-dialogue.pc' \
  '/usr/share/man/man3/talvenik-dialogue.3.gz' '/usr/share/doc/talvenik-dev/copyright'; do
  grep -qx "$pattern" <<<"$dev_contents" || fail "talvenik-dev lacks $pattern"
done

# The lock's PAM service is the administrator's to change: a conffile.
conffiles=$(dpkg-deb --info "$programs" conffiles 2>/dev/null || true)
grep -qx /etc/pam.d/talvenik <<<"$conffiles" || fail "/etc/pam.d/talvenik is not a conffile"

root=$work/root
dpkg -x "$programs" "$root"
dpkg -x "$dev" "$root"
out=$("$root/usr/games/saver1" --version)
[ "$out" = "saver1 (talvenik) $version" ] || fail "saver1 --version says '$out'"
"$root/usr/games/saver1" --seed 1 --steps 10 >"$work/steps" </dev/null ||
  fail "saver1 --seed 1 --steps 10 failed"
[ -s "$work/steps" ] || fail "saver1 --seed 1 --steps 10 wrote nothing"
for page in saver1 talvenik-dialogue; do
  MANPATH=$root/usr/share/man man -w "$page" >/dev/null 2>&1 || fail "man does not find $page"
done

# zsh finds the completion in the package through its stock fpath: each
# folder of it is looked in inside the unpacked root too.
if command -v zsh >/dev/null; then
  got=$(root=$root zsh -fc 'fpath=($fpath "${fpath[@]/#/$root}"); autoload -U compinit; compinit -D
                             print ${_comps[talvenik]}')
  [ "$got" = _talvenik ] || fail "zsh's stock fpath does not find the completion of talvenik"
else
  echo "zsh not found (Debian: zsh): the completion's folder is not checked by it"
fi

# Built with Debian's hardening flags: position-independent, relro and
# bindnow, the stack protector and fortified functions.
for program in talvenik "${savers[@]}"; do
  file=$root/usr/games/$program
  header=$(readelf -h "$file")
  grep -q 'Type:.*DYN' <<<"$header" || fail "$program is not position-independent"
  segments=$(readelf -lW "$file")
  grep -q GNU_RELRO <<<"$segments" || fail "$program has no relro"
  dynamic=$(readelf -dW "$file")
  grep -Eq 'BIND_NOW|FLAGS.*NOW' <<<"$dynamic" || fail "$program is not bound now"
  symbols=$(readelf --dyn-syms -W "$file")
  grep -q __stack_chk_fail <<<"$symbols" || fail "$program has no stack protector"
  grep -Eq '__[a-z_]+_chk' <<<"$(grep -v __stack_chk_fail <<<"$symbols")" ||
    fail "$program calls no fortified function"
done

pc_dir=$(dirname "$(find "$root" -name talvenik-dialogue.pc)")
# shellcheck disable=SC2046  # the flags are words
c++ -std=c++20 -o "$work/consumer" "$source_dir/tests/package/consumer/main.cpp" \
  $(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs talvenik-dialogue) ||
  fail "a program does not build against talvenik-dev through pkg-config"

if command -v lintian >/dev/null; then
  report=$(lintian --fail-on error "$programs" "$dev" 2>&1) || fail "lintian reports errors:"
  grep -v 'running with root privileges' <<<"$report" || true
elif [ -n "${CI:-}" ]; then
  fail "lintian not found (Debian: lintian), and CI is set: failing instead of skipping its check"
else
  echo "lintian not found (Debian: lintian): the packages are not checked by it"
fi
[ $status = 0 ] && echo "the packages install, run and pass lintian"
exit $status
