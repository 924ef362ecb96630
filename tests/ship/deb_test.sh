#!/usr/bin/env bash
# Builds the source package in a copy of the tree as a packager does
# (dpkg-buildpackage, without the test suite: this is it), and checks what
# comes out: lintian at its most detailed has nothing to report on the
# source and binary packages; each package holds its files and no other;
# unpacked into temporary roots, the programs run with the hardening flags,
# man finds every page, zsh finds the completion with its stock fpath,
# programs build against talvenik-dev in both the library's forms
# (consume.sh), and one built on the shared library runs with
# libtalvenik-dialogue1 alone.
#   deb_test.sh SOURCE_DIR PROGRAM...
set -euo pipefail
# shellcheck source=tests/support/need_tool.sh
. "$(dirname "$0")/../support/need_tool.sh"
source_dir=$1
shift
programs=("$@")
need_tool dpkg-buildpackage dpkg-dev
need_tool dh debhelper
need_tool lintian lintian
need_tool man man-db
need_tool zsh zsh
unmet=$(cd "$source_dir" && dpkg-checkbuilddeps -P nocheck 2>&1) ||
  missing_tool "the build dependencies (${unmet##*: })" "${unmet##*: }"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -SVersion)
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
status=0
fail() { echo "$*"; status=1; }

# In the folder name dpkg-source expects.
tree=$work/talvenik-$version
"$(dirname "$0")/../support/copy_source.sh" "$source_dir" "$tree"
if ! (cd "$tree" && DEB_BUILD_OPTIONS="nocheck parallel=4" dpkg-buildpackage -us -uc --build-profiles=nocheck \
  >"$work/build.log" 2>&1); then
  tail -40 "$work/build.log"
  echo "dpkg-buildpackage failed"
  exit 1
fi

deb() { echo "$work/$1_${version}_${arch}.deb"; }
for package in talvenik libtalvenik-dialogue1 talvenik-dev talvenik-dbgsym libtalvenik-dialogue1-dbgsym; do
  [ -f "$(deb "$package")" ] || { echo "no $(basename "$(deb "$package")") among: $(ls "$work")"; exit 1; }
done

# No tag at any level, pedantic and experimental ones too, that
# debian/*lintian-overrides does not explain.
report=$(lintian --pedantic --info --display-experimental --fail-on error,warning,info,pedantic,experimental \
  "$work/talvenik_${version}_${arch}.changes" 2>&1) || fail "lintian reports:"
grep -v 'running with root privileges' <<<"$report" || true

# The description names every saver (the arguments after the front door),
# as the build reads them from the roster.
savers=("${programs[@]:1}")
described=$(printf '%s, ' "${savers[@]:0:${#savers[@]}-1}")
described="The savers: ${described%, } and ${savers[-1]}."
dpkg-deb -f "$(deb talvenik)" Description | tr '\n' ' ' | tr -s ' ' | grep -qF " $described " ||
  fail "talvenik's description does not say '$described'"

# Each package holds exactly these files, besides its copyright and changelog.
# Listed once each: a `grep -q` that stops reading a listing pipe early
# would fail the pipe under pipefail.
files_of() { dpkg-deb -c "$(deb "$1")" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|' | sort; }
expect_files() {  # package, expected files (one a line)
  local got
  got=$(files_of "$1" | grep -Ev "^/usr/share/doc/$1/(copyright|changelog.gz)$")
  [ "$got" = "$(sort <<<"$2")" ] || {
    fail "$1 holds other files than expected:"
    diff <(sort <<<"$2") <(echo "$got") || true
  }
}
lock_program=/usr/libexec/talvenik/talvenik-lock
talvenik_files=/etc/pam.d/talvenik$'\n'/usr/share/zsh/vendor-completions/_talvenik$'\n'$lock_program
for program in "${programs[@]}"; do
  talvenik_files+=$'\n'/usr/games/$program$'\n'/usr/share/man/man6/$program.6.gz
  talvenik_files+=$'\n'/usr/share/bash-completion/completions/$program
  talvenik_files+=$'\n'/usr/share/fish/vendor_completions.d/$program.fish
done
expect_files talvenik "$talvenik_files"
lib=/usr/lib/$multiarch
expect_files libtalvenik-dialogue1 "$lib/libtalvenik-dialogue.so.1
$lib/libtalvenik-dialogue.so.$version"
headers=$(cd "$source_dir/include" && find talvenik -type f | sed 's|^|/usr/include/|')
expect_files talvenik-dev "$headers
/usr/include/talvenik/version.hpp
$lib/libtalvenik-dialogue.so
$lib/libtalvenik_dialogue.a
$lib/libtalvenik_output.a
$lib/libtalvenik_services.a
$lib/cmake/talvenik/talvenikConfig.cmake
$lib/cmake/talvenik/talvenikConfigVersion.cmake
$lib/cmake/talvenik/talvenikTargets-none.cmake
$lib/cmake/talvenik/talvenikTargets.cmake
$lib/pkgconfig/talvenik-dialogue-static.pc
$lib/pkgconfig/talvenik-dialogue.pc
$(find "$source_dir/examples" -maxdepth 1 \( -name '*.cpp' -o -name CMakeLists.txt \) \
  -printf '/usr/share/doc/talvenik-dev/examples/%f\n')
/usr/share/man/man3/talvenik-dialogue.3.gz"
for package in talvenik libtalvenik-dialogue1; do
  grep -q '^/usr/lib/debug/.build-id/.*\.debug$' <<<"$(files_of "$package-dbgsym")" ||
    fail "$package-dbgsym holds no debug symbols"
done

field() { dpkg-deb -f "$(deb "$1")" "$2"; }
[ "$(field talvenik Section)" = games ] || fail "talvenik is in section $(field talvenik Section)"
[ "$(field libtalvenik-dialogue1 Section)" = libs ] || fail "libtalvenik-dialogue1 is not in section libs"
[ "$(field talvenik-dev Section)" = libdevel ] || fail "talvenik-dev is not in section libdevel"
grep -q "libtalvenik-dialogue1 (= $version)" <<<"$(field talvenik-dev Depends)" ||
  fail "talvenik-dev does not depend on libtalvenik-dialogue1 (= $version): $(field talvenik-dev Depends)"
# The savers link the archives: the programs need no library of ours.
if grep -q talvenik <<<"$(field talvenik Depends)"; then
  fail "talvenik depends on $(field talvenik Depends)"
fi
# The lock program alone links PAM, and dpkg-shlibdeps sees it there.
grep -q 'libpam0g' <<<"$(field talvenik Depends)" ||
  fail "talvenik does not depend on libpam0g: $(field talvenik Depends)"
# The programs carry no copy of the C++ run-time: a fix to it reaches them
# through libstdc++6.
grep -q 'libstdc++6' <<<"$(field talvenik Depends)" ||
  fail "talvenik does not depend on libstdc++6: $(field talvenik Depends)"
# The lock's PAM service is the administrator's to change: a conffile.
conffiles=$(dpkg-deb --ctrl-tarfile "$(deb talvenik)" | tar -xOf - ./conffiles)
[ "$conffiles" = /etc/pam.d/talvenik ] || fail "talvenik's conffiles are: $conffiles"
# Programs built against the library depend on the version that brought
# each symbol they use.
symbols=$(dpkg-deb --ctrl-tarfile "$(deb libtalvenik-dialogue1)" | tar -xOf - ./symbols)
grep -q '^libtalvenik-dialogue.so.1 libtalvenik-dialogue1 #MINVER#$' <<<"$symbols" ||
  fail "libtalvenik-dialogue1 has no symbols file"

root=$work/root
for package in talvenik libtalvenik-dialogue1 talvenik-dev; do
  dpkg-deb -x "$(deb "$package")" "$root"
done
# pkg-config knows the system's folders when they are spelt as such.
for pc in talvenik-dialogue talvenik-dialogue-static; do
  grep -qx 'prefix=/usr' "$root$lib/pkgconfig/$pc.pc" || fail "$pc.pc's prefix is not /usr"
done
# The archives carry no debug information (it would be most of their size).
for archive in "$root$lib"/libtalvenik_*.a; do
  sections=$(objdump -h "$archive")
  if grep -q '\.debug_' <<<"$sections"; then fail "$(basename "$archive") carries debug information"; fi
done
for program in "${programs[@]}"; do
  out=$("$root/usr/games/$program" --version)
  [ "$out" = "$program (talvenik) $version" ] || fail "$program --version says '$out'"
done
# talvenik loads PAM only in the lock program, which --lock finds where the
# package puts it: its refusal of an input that is no terminal is the lock
# program's.
needed() { readelf -dW "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
if grep -q libpam <<<"$(needed "$root/usr/games/talvenik")"; then fail "talvenik links libpam"; fi
for program in "${programs[@]}"; do
  grep -q 'libstdc++\.so' <<<"$(needed "$root/usr/games/$program")" ||
    fail "$program carries its own copy of the C++ run-time"
done
grep -q libpam <<<"$(needed "$root$lock_program")" || fail "the lock program does not link libpam"
out=$("$root/usr/games/talvenik" --lock </dev/null 2>&1) && fail "talvenik --lock from /dev/null ran"
grep -q 'standard input is not a terminal' <<<"$out" || fail "talvenik --lock from /dev/null said: $out"
for page in "${programs[@]}" talvenik-dialogue; do
  MANPATH=$root/usr/share/man man -w "$page" >/dev/null 2>&1 || fail "man does not find $page"
done

# zsh finds the completion in the package through its stock fpath: each
# folder of it is looked in inside the unpacked root too.
got=$(root=$root zsh -fc 'fpath=($fpath "${fpath[@]/#/$root}"); autoload -U compinit; compinit -D
                           print ${_comps[talvenik]}')
[ "$got" = _talvenik ] || fail "zsh's stock fpath does not find the completion of talvenik"

# Built with every hardening flag: position-independent, relro and bindnow,
# the stack protector, and every compile with _FORTIFY_SOURCE (a program
# whose calls leave the compiler no size to check, as the savers', calls no
# __*_chk function however it was built, so the build's commands show it).
compiles=$(grep -E '/c\+\+ .* -c ' "$work/build.log" || true)
[ -n "$compiles" ] || fail "the build log shows no compile command"
unfortified=$(grep -v -- '-D_FORTIFY_SOURCE=' <<<"$compiles" || true)
[ -z "$unfortified" ] || fail "compiled without _FORTIFY_SOURCE: $(head -1 <<<"$unfortified")"
for file in "${programs[@]/#/$root/usr/games/}" "$root$lock_program" \
  "$root$lib/libtalvenik-dialogue.so.1"; do
  name=$(basename "$file")
  header=$(readelf -h "$file")
  grep -q 'Type:.*DYN' <<<"$header" || fail "$name is not position-independent"
  segments=$(readelf -lW "$file")
  grep -q GNU_RELRO <<<"$segments" || fail "$name has no relro"
  dynamic=$(readelf -dW "$file")
  grep -Eq 'BIND_NOW|FLAGS.*NOW' <<<"$dynamic" || fail "$name is not bound now"
  symbols=$(readelf --dyn-syms -W "$file")
  grep -q __stack_chk_fail <<<"$symbols" || fail "$name has no stack protector"
done

"$(dirname "$0")/../package/consume.sh" "$root/usr" "$work/consume" "$root" || status=1
# A program built on the shared library needs only libtalvenik-dialogue1.
alone=$work/alone
dpkg-deb -x "$(deb libtalvenik-dialogue1)" "$alone"
consumer=$work/consume/shared/pkg-config
loaded=$(LD_LIBRARY_PATH=$alone$lib ldd "$consumer")
grep -q "libtalvenik-dialogue.so.1 => $alone$lib/" <<<"$loaded" ||
  fail "the consumer does not load libtalvenik-dialogue1's library: $loaded"
out=$(LD_LIBRARY_PATH=$alone$lib "$consumer" </dev/null | od -An -c | tr -s ' ')
[ "$out" = "$(printf 'data.txt\r\n' | od -An -c | tr -s ' ')" ] ||
  fail "with libtalvenik-dialogue1 alone, the consumer printed:$out"

[ $status = 0 ] && echo "the source package builds, passes lintian, and its packages hold, run and link as they should"
exit $status
