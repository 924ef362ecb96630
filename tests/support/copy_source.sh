#!/usr/bin/env bash
# Copies the source tree as a clone has it, without the build folders and
# what a package build in the tree leaves, into DEST (created), for a
# package build of its own.
#   copy_source.sh SOURCE_DIR DEST
set -euo pipefail
source_dir=$1 dest=$2
mkdir -p "$dest"
tar -C "$source_dir" --exclude=./.git --exclude=./build --exclude='./build-*' --exclude='./obj-*' \
  --exclude=./debian/.debhelper --exclude=./debian/tmp -cf - . | tar -C "$dest" -xf -
