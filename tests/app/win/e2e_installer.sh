#!/usr/bin/env bash
# The Windows installer and portable zip, as a user meets them, under Wine in a prefix of their
# own: a silent install puts the program, its shortcut and its uninstall entry where Windows
# looks; the installed program seeds the user's library and stores its first-run settings; a
# message the user edited survives an install over a running copy and a silent uninstall, which
# leaves no program file, shortcut, uninstall entry or Run value behind. The zip's folder runs
# where it is unpacked and keeps its library beside the executable.
# Given the certificate they were signed with, it also checks the signatures of the installer,
# the installed program and its uninstaller.
#   e2e_installer.sh <setup.exe> <portable.zip> [<certificate.pem>]   (on an X server: DISPLAY)
set -euo pipefail
setup=$(realpath "$1")
zip=$(realpath "$2")
certificate=${3:-}
fail() {
    echo "e2e_installer: $*" >&2
    exit 1
}
# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    local seconds=$1
    shift
    for ((i = 0; i < seconds * 5; i++)); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}

export WINEDEBUG=-all
export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/zentrivo-setup.XXXXXX)
trap 'WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
wineboot -i </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f </dev/null >/dev/null 2>&1
unix() { winepath -u "$(wine cmd /c "echo $1" </dev/null 2>/dev/null | tr -d '\r')" 2>/dev/null; }
local_appdata=$(unix '%LOCALAPPDATA%')
start_menu=$(unix '%APPDATA%')/Microsoft/Windows/Start\ Menu/Programs
programs=$local_appdata/Programs/Zentrivo
library=$local_appdata/Zentrivo
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zentrivo'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
settings_key='HKCU\Software\VB and VBA Program Settings\zentrivo\Settings'
query() { wine reg query "$@" </dev/null 2>/dev/null | tr -d '\r'; }

# 1. A silent install.
wine "$setup" /S </dev/null >/dev/null 2>&1 || fail "the silent install failed ($?)"
for f in zentrivo.exe uninstall.exe Qt6Core.dll platforms/qwindows.dll starter/FileNames.txt; do
    [ -e "$programs/$f" ] || fail "not installed: $programs/$f"
done
[ ! -e "$programs/plugins" ] || fail "a library was installed beside the program"
[ -e "$start_menu/Zentrivo.lnk" ] || fail "no Start-menu shortcut"
version=$(sed -n 's/^project(zentrivo VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../../CMakeLists.txt")
entry=$(query "$uninstall_key")
for want in "DisplayName    REG_SZ    Zentrivo" "DisplayVersion    REG_SZ    $version" \
    "Publisher    REG_SZ    Zentrivo" "QuietUninstallString    REG_SZ    \"" "EstimatedSize"; do
    grep -qF "$want" <<<"$entry" || fail "the uninstall entry lacks $want: $entry"
done
echo "installed to $programs, shortcut and uninstall entry in place"
if [ -n "$certificate" ]; then
    for f in "$setup" "$programs/zentrivo.exe" "$programs/uninstall.exe"; do
        osslsigncode verify -CAfile "$certificate" "$f" >/dev/null 2>&1 || fail "not signed: $f"
    done
    echo "the installer, the program and the uninstaller are signed"
fi

# 2. The installed program seeds the user's library, stores its first-run settings and shows
# its messages: the X server sees the same window mapped again and again, as each message comes.
xev -root -event substructure >"$WINEPREFIX/x-events" 2>&1 &
watcher=$!
# The windows mapped at least twice, each with the number of times.
remapped() {
    awk '/^MapNotify/ { map = 1; next }
         map && match($0, /window 0x[0-9a-f]+/) { print substr($0, RSTART + 7, RLENGTH - 7); map = 0 }' \
        "$WINEPREFIX/x-events" | sort | uniq -c | awk '$1 >= 2 { print $2 }'
}
wine "$programs/zentrivo.exe" </dev/null >/dev/null 2>&1 &
program=$!
wait_for 60 test -e "$library/goal2.txt" || fail "the library was not seeded in $library"
wait_for 60 grep -q AutoDisplay <(query "$settings_key") || fail "no first-run settings"
cmp -s "$library/FileNames.txt" "$programs/starter/FileNames.txt" || fail "the seeded list differs"
flashing() {
    local w
    for w in $(remapped); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "Zentrivo v${version%.*}" ] && return 0
    done
    return 1
}
wait_for 60 flashing || fail "no message was flashed"
kill "$watcher" 2>/dev/null || true
first=$(find "$library/plugins" -name '*.txt' | sort | head -1)
[ -n "$first" ] || fail "no program in the seeded library"
printf '"My own message",#TRUE#\r\n' >>"$first"
edited=$(sha256sum <"$first")
wine reg add "$run_key" /v zentrivo /d "C:\\x\\zentrivo.exe /STARTUP" /f </dev/null >/dev/null 2>&1
echo "seeded $library; first-run settings stored; messages flashed"

# 3. The same version installed over the running copy: it is asked to end first.
wine "$setup" /S </dev/null >/dev/null 2>&1 || fail "the install over a running copy failed ($?)"
wait_for 20 bash -c "! kill -0 $program 2>/dev/null" || fail "the running copy was not ended"
[ "$(sha256sum <"$first")" = "$edited" ] || fail "the install changed the user's message"
[ -e "$programs/zentrivo.exe" ] || fail "the program is gone after installing again"
echo "installed again over the running copy; the edited message stayed"

# 4. A silent uninstall, which Windows runs from a copy of the uninstaller and does not wait for,
# while the program is still starting: it is asked to end until it has.
wine "$programs/zentrivo.exe" </dev/null >/dev/null 2>&1 &
wine "$programs/uninstall.exe" /S </dev/null >/dev/null 2>&1 || fail "the uninstall failed ($?)"
gone() { [ ! -e "$programs" ] && ! query "$uninstall_key" | grep -q DisplayName; }
wait_for 60 gone || fail "left behind: $(find "$programs" | head -5) $(query "$uninstall_key")"
[ ! -e "$start_menu/Zentrivo.lnk" ] || fail "the shortcut was left"
! grep -q zentrivo <(query "$run_key") || fail "the Run value was left"
[ "$(sha256sum <"$first")" = "$edited" ] || fail "the uninstall changed the user's library"
grep -q AutoDisplay <(query "$settings_key") || fail "the uninstall removed the settings"
echo "uninstalled: no program file, shortcut, entry or Run value; library and settings kept"

# 5. The portable zip, unpacked to a new folder: its library is beside the executable.
stick=$(mktemp -d "$WINEPREFIX/drive_c/stick.XXXXXX")
(cd "$stick" && cmake -E tar xf "$zip")
[ -e "$stick/Zentrivo/zentrivo.exe" ] && [ -e "$stick/Zentrivo/plugins" ] ||
    fail "the zip does not hold Zentrivo/zentrivo.exe with its library"
before=$(find "$library" | sort | sha256sum)
wine "$stick/Zentrivo/zentrivo.exe" </dev/null >/dev/null 2>&1 &
portable=$!
wait_for 60 test -e "$stick/Zentrivo/goal2.txt" || fail "the portable copy did not start in its folder"
sleep 2
wine "$stick/Zentrivo/zentrivo.exe" /EXIT </dev/null >/dev/null 2>&1 || fail "the portable copy did not end"
wait_for 20 bash -c "! kill -0 $portable 2>/dev/null" || fail "the portable copy is still running"
[ "$(find "$library" | sort | sha256sum)" = "$before" ] || fail "the portable copy wrote into $library"
echo "the portable folder ran where it was unpacked, its library beside it"

# 6. /D= chooses another folder, as with any NSIS installer; its uninstaller removes it there.
# (A folder without spaces: Wine quotes an argument that has them, and NSIS reads /D= unquoted.)
other=$(unix 'C:\\Apps')/Zentrivo
wine "$setup" /S '/D=C:\Apps\Zentrivo' </dev/null >/dev/null 2>&1 || fail "the install to /D= failed"
[ -e "$other/zentrivo.exe" ] || fail "/D= did not install to $other"
grep -qF 'C:\Apps\Zentrivo' <(query "$uninstall_key") || fail "the entry names another folder"
wine "$other/uninstall.exe" /S </dev/null >/dev/null 2>&1 || fail "the uninstall from /D= failed"
wait_for 60 test ! -e "$other/zentrivo.exe" || fail "the uninstall left $other"
echo "installed to and removed from a folder of the user's choice"
