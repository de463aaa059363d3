#!/usr/bin/env bash
# Makes a new drive folder: DIR/KVLQM7DPROJECT/ with the twelve subfolders
# that the steps write into and never create. What is already there is kept.
set -euo pipefail
if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: scripts/new-drive.sh DIR   (then: kvlfetch --drive-c DIR ..., or KVL_DRIVE_C=DIR)" >&2
  exit 2
fi
data=$1/KVLQM7DPROJECT
for sub in OPTION1N UMAGOTOSETUP UMAGOTOEXSETUP KISHUGOTOSETUP KISHUFUKUSHO HAHAHAN HAHA HAHAN KYOSOBA KYOSOBAN \
  SHUBOBA SHUBOBAN; do
  mkdir -p "$data/$sub"
done
echo "new-drive: $data and its twelve subfolders are ready"
