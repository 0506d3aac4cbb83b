#!/bin/sh
# Runs a test program on an X display of its own, with a window manager, for
# what an offscreen run cannot show: focus that comes with activation, frames,
# transient windows. Usage: under-window-manager.sh PROGRAM [ARGUMENTS...]
# Exits 77 (skipped) when Xvfb, openbox or xprop is missing.
set -u

for tool in Xvfb openbox xprop; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is not installed: skipped"
        exit 77
    fi
done

dir=$(mktemp -d)
server=
manager=
cleanup() {
    [ -n "$manager" ] && kill "$manager" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# A free display: the server writes its number when it is ready.
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$dir/display" >"$dir/server.log" 2>&1 &
server=$!
i=0
while [ ! -s "$dir/display" ] && [ $i -lt 200 ]; do
    sleep 0.05
    i=$((i + 1))
done
if [ ! -s "$dir/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$dir/server.log" >&2
    exit 1
fi
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY

openbox >"$dir/manager.log" 2>&1 &
manager=$!
# Ready once it announces itself on the root window.
i=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if [ $i -ge 200 ] || ! kill -0 "$manager" 2>/dev/null; then
        echo "openbox did not start:" >&2
        cat "$dir/manager.log" >&2
        exit 1
    fi
    sleep 0.05
    i=$((i + 1))
done

# Under the sanitizers: what the X libraries are known to do.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    ASAN_OPTIONS="$ASAN_OPTIONS:suppressions=$(cd "$(dirname "$0")" && pwd)/xcb-asan.supp"
    export ASAN_OPTIONS
fi

QT_QPA_PLATFORM=xcb "$@"
