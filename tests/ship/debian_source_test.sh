#!/usr/bin/env bash
# What debian/ says of this release agrees with the build: the changelog's
# last entry has the project's version and the release date the manual
# pages carry, and the description of the talvenik package names the
# savers the build makes from the roster, and the front door. The README's
# install command installs the packages of this version.
#   debian_source_test.sh SOURCE_DIR VERSION RELEASE_DATE FRONT_DOOR
set -euo pipefail
# shellcheck source=tests/support/need_tool.sh
. "$(dirname "$0")/../support/need_tool.sh"
need_tool dpkg-parsechangelog dpkg-dev
readme=$1/README.md debian=$1/debian version=$2 date=$3 front_door=$4
status=0
fail() { echo "$*"; status=1; }

got=$(dpkg-parsechangelog -l "$debian/changelog" -SVersion)
[ "$got" = "$version" ] || fail "debian/changelog's last entry is $got, the project's version $version"
got=$(dpkg-parsechangelog -l "$debian/changelog" -STimestamp)
[ "$got" = "$date" ] ||
  fail "debian/changelog's last entry is dated $(date -u -R -d "@$got"), the release $(date -u -R -d "@$date") (TALVENIK_RELEASE_DATE)"

# shellcheck disable=SC2016 # a substitution variable of debhelper's, not the shell's
grep -qxF ' ${talvenik:Savers}' "$debian/control" ||
  fail "debian/control's description does not name the savers through \${talvenik:Savers}, which debian/rules fills in from the roster"
grep -q "^ $front_door runs any of them" "$debian/control" ||
  fail "debian/control's description does not name the front door, $front_door"

install=$(grep '^    apt install --reinstall ' "$readme")
expected="    apt install --reinstall ../talvenik_${version}_*.deb ../libtalvenik-dialogue1_${version}_*.deb ../talvenik-dev_${version}_*.deb"
[ "$install" = "$expected" ] || fail "README.md installs with '$install', expected '$expected'"
exit $status
