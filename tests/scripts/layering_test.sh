#!/usr/bin/env bash
# Each layer includes only itself and the layers below it: platform at the bottom, then the
# paths, the utilities, the data files, the network engine and the imaging core (no widgets),
# RTSP streams above the imaging core, the camera feed on them (no widgets), then the controls,
# then the window floors: dialogs, the camera window, the monitor (beside the camera window, not
# above it), the main window, start-up. Every folder of viewer/ has its line.
set -uo pipefail

src=${1:?usage: layering_test.sh SOURCE_DIR}
cd "$src" || exit 1

below_windows="platform/ viewer/paths/ viewer/util/ viewer/storage/ viewer/net/ viewer/imaging/ viewer/rtsp/ viewer/video/ viewer/feed/ viewer/controls/"
# folder -> the include prefixes it may use
declare -A allowed=(
    [platform]="platform/"
    [viewer/paths]="viewer/paths/"
    [viewer/util]="platform/ viewer/paths/ viewer/util/"
    [viewer/storage]="platform/ viewer/paths/ viewer/util/ viewer/storage/"
    [viewer/net]="platform/ viewer/paths/ viewer/util/ viewer/net/"
    [viewer/imaging]="platform/ viewer/paths/ viewer/util/ viewer/imaging/"
    [viewer/rtsp]="platform/ viewer/paths/ viewer/util/ viewer/imaging/ viewer/rtsp/"
    [viewer/video]="platform/ viewer/paths/ viewer/util/ viewer/imaging/ viewer/video/"
    [viewer/feed]="platform/ viewer/paths/ viewer/util/ viewer/storage/ viewer/net/ viewer/imaging/ viewer/rtsp/ viewer/video/ viewer/feed/"
    [viewer/controls]="platform/ viewer/paths/ viewer/util/ viewer/controls/"
    [viewer/dialogs]="$below_windows viewer/dialogs/"
    [viewer/camera]="$below_windows viewer/dialogs/ viewer/camera/"
    [viewer/monitor]="$below_windows viewer/dialogs/ viewer/monitor/"
    [viewer/mainwindow]="$below_windows viewer/dialogs/ viewer/camera/ viewer/monitor/ viewer/mainwindow/"
    [viewer/startup]="$below_windows viewer/dialogs/ viewer/camera/ viewer/monitor/ viewer/mainwindow/ viewer/startup/"
)
# platform/ itself: only the gui part may include the gui part.
gui_only="platform/gui/"

failures=0
for dir in viewer/*/; do
    dir=${dir%/}
    if [ -z "${allowed[$dir]+set}" ]; then
        echo "FAIL: $dir has no place among the layers"
        failures=$((failures + 1))
    fi
done
for dir in "${!allowed[@]}"; do
    while IFS=: read -r file line include; do
        ok=0
        for prefix in ${allowed[$dir]}; do
            [[ "$include" == "$prefix"* ]] && ok=1
        done
        if [ "$dir" = platform ] && [[ "$include" == "$gui_only"* ]] && [[ "$file" != platform/gui/* ]]; then
            ok=0
        fi
        if [ "$ok" = 0 ]; then
            echo "FAIL: $file:$line includes \"$include\", above its layer"
            failures=$((failures + 1))
        fi
    done < <(grep -rnoE '^#include "[^"]+"' "$dir" --include='*.h' --include='*.cpp' |
        sed -E 's/^([^:]+):([0-9]+):#include "([^"]+)"/\1:\2:\3/')
done
[ "$failures" -eq 0 ] && echo "every layer includes only what lies below it"
exit "$((failures > 0))"
