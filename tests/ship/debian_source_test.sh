#!/usr/bin/env bash
# What debian/ says of this release agrees with the build: the changelog's
# last entry has the project's version and the release date the manual
# pages carry, and the description of the talvenik package names the
# savers of the roster, in its order, and the front door. The README's
# install command installs the packages of this version.
#   debian_source_test.sh SOURCE_DIR VERSION RELEASE_DATE FRONT_DOOR SAVER...
set -euo pipefail
# shellcheck source=tests/support/need_tool.sh
. "$(dirname "$0")/../support/need_tool.sh"
need_tool dpkg-parsechangelog dpkg-dev
readme=$1/README.md debian=$1/debian version=$2 date=$3 front_door=$4
shift 4
status=0
fail() { echo "$*"; status=1; }

got=$(dpkg-parsechangelog -l "$debian/changelog" -SVersion)
[ "$got" = "$version" ] || fail "debian/changelog's last entry is $got, the project's version $version"
got=$(dpkg-parsechangelog -l "$debian/changelog" -STimestamp)
[ "$got" = "$date" ] ||
  fail "debian/changelog's last entry is dated $(date -u -R -d "@$got"), the release $(date -u -R -d "@$date") (TALVENIK_RELEASE_DATE)"

savers=("$@")
last=${savers[-1]}
unset 'savers[-1]'
list=$(printf '%s, ' "${savers[@]}")
expected="The savers: ${list%, } and $last."
got=$(grep '^ The savers: ' "$debian/control" | sed 's/^ //')
[ "$got" = "$expected" ] || fail "debian/control says '$got', the roster '$expected'"
grep -q "^ $front_door runs any of them" "$debian/control" ||
  fail "debian/control's description does not name the front door, $front_door"

install=$(grep '^    apt install --reinstall ' "$readme")
expected="    apt install --reinstall ../talvenik_${version}_*.deb ../libtalvenik-dialogue1_${version}_*.deb ../talvenik-dev_${version}_*.deb"
[ "$install" = "$expected" ] || fail "README.md installs with '$install', expected '$expected'"
exit $status
