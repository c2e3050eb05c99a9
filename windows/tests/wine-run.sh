#!/usr/bin/env bash
# Runs a Windows program through Wine, as ctest's emulator for the
# cross-built tests. Wine hands no QT_* variable to a Windows program (those
# are meant for the desktop's own Qt) but hands WINEQT_* on as QT_*, so each
# QT_* setting (the offscreen platform, its screen file, its fonts) is passed
# on that way.
#   windows/tests/wine-run.sh PROGRAM.exe [ARGUMENT...]
source "$(dirname "$0")/../../tools/lib/usage.sh"
needs_arguments "windows/tests/wine-run.sh PROGRAM.exe [ARGUMENT...]" 1 "" $#
while IFS='=' read -r -d '' name value; do
    [[ $name == QT_* ]] && export "WINE$name=$value"
done < <(env -0)
exec wine "$@"
