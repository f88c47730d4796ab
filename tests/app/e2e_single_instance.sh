#!/usr/bin/env bash
# Two real processes: a second launch brings the running instance forward (also from the
# tray) and ends at once with status 0, touching no stored file; an instance killed outright
# leaves nothing behind that stops the next start.
#   e2e_single_instance.sh <path of the zentrivo executable>
source "$(dirname "$0")/common-e2e.bash"
exe=$1
main_window() { # the id of the visible main window, if any
    local w
    for w in $(xdotool search --onlyvisible --name "^Zentrivo v1.0$" 2>/dev/null); do
        geometry=$(xdotool getwindowgeometry --shell "$w" 2>/dev/null) || continue
        eval "$geometry"
        [ "$WIDTH" -eq 570 ] && echo "$w" && return 0
    done
    return 1
}
no_main_window() { ! main_window >/dev/null; }

cp -r "$(dirname "$exe")" "$work/app"
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/zentrivo"
printf '[Settings]\nAutoDisplay=False\n' >"$XDG_CONFIG_HOME/zentrivo/zentrivo.ini"

start_tray_host

"$work/app/zentrivo" >"$work/first.log" 2>&1 &
first=$!
pids+=($first)
wait_for 15 main_window >/dev/null || fail "the first instance did not open its window"

# Start the show: the window goes to the tray.
win=$(main_window)
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + 335 + 117)) $((Y + HEIGHT - 447 + 412 + 15)) click 1
wait_for 5 no_main_window || fail "starting the show did not send the window to the tray"
sleep 0.5

ini=$XDG_CONFIG_HOME/zentrivo/zentrivo.ini
cp "$ini" "$work/ini.before"
cp "$work/app/FileNames.txt" "$work/selection.before"

# A window over the whole screen, raised before each launch: coming forward means the running
# instance's own window shows above it.
xmessage -name e2e-cover -geometry 1280x960+0+0 cover >/dev/null 2>&1 &
pids+=($!)
wait_for 10 xdotool search --name "^e2e-cover$" >/dev/null || fail "the cover did not open"
cover=$(xdotool search --name "^e2e-cover$" | head -n 1)
in_front() { # the running instance's window is shown, and above the cover
    [ "$(main_window)" = "$win" ] || return 1
    xwininfo -root -children | awk -v w="$(printf '0x%x' "$win")" \
        -v c="$(printf '0x%x' "$cover")" '$1 == w { found = 1; exit } $1 == c { exit }
        END { exit !found }'
}

# First from the tray, then with the window already on screen.
for switch in "" "/STARTUP"; do
    xdotool windowraise "$cover"
    ! in_front || fail "the cover did not come over the main window"
    start=$(date +%s%N)
    status=0
    # The launch has to end by itself and hand over. How long it takes is printed, not
    # judged: the bound only tells a launch that never ends from one on a busy machine.
    timeout 60 "$work/app/zentrivo" $switch >"$work/second.log" 2>&1 || status=$?
    elapsed_ms=$((($(date +%s%N) - start) / 1000000))
    [ "$status" -ne 124 ] || fail "the second launch ($switch) did not end by itself"
    [ "$status" -eq 0 ] || fail "the second launch ($switch) ended with status $status"
    wait_for 15 in_front || fail "the running instance did not come forward ($switch)"
    cmp -s "$ini" "$work/ini.before" || fail "the second launch changed the settings file"
    cmp -s "$work/app/FileNames.txt" "$work/selection.before" ||
        fail "the second launch changed FileNames.txt"
    echo "second launch '$switch': ended in ${elapsed_ms} ms, status 0, first instance in front"
done

# A crashed instance leaves its socket behind; the next start must not be stopped by it.
kill -9 "$first"
wait "$first" 2>/dev/null || true
# A file of one key: the session's end stores the keys the program did not read from it, which
# shows below that it stored.
printf '[Settings]\nAutoDisplay=False\n' >"$ini"
"$work/app/zentrivo" >"$work/third.log" 2>&1 &
third=$!
pids+=($third)
# The press that started the show stored the state from before it (off), so the window opens.
wait_for 15 main_window >/dev/null || fail "a start after a crash did not open its window"
kill -0 "$third" 2>/dev/null || fail "a start after a crash did not keep running"

# The end of the desktop session (SIGTERM) leaves as the program's own exit does: settings
# stored, status 0.
! grep -q '^DispInterval=' "$ini" || fail "the settings were stored before the session's end"
kill -TERM "$third"
status=0
wait "$third" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status on SIGTERM"
grep -q '^AutoDisplay=False$' "$ini" && grep -q '^DispInterval=1$' "$ini" ||
    fail "the settings were not stored at the session's end"
echo "PASS: one instance only; a stale server after a crash does not block the next start; SIGTERM saves and ends"
