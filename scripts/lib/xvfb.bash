# Sourced: starts an X server of the script's own and exports DISPLAY, on a display number the
# server picks itself once it can take connections; the server ends with the script. -noreset:
# by default the server resets whenever its last client leaves, and refuses a client that
# connects at that moment.
xvfb_dir=$(mktemp -d)
mkfifo "$xvfb_dir/display"
Xvfb -displayfd 3 -noreset -screen 0 1280x960x24 -nolisten tcp \
    3>"$xvfb_dir/display" >"$xvfb_dir/log" 2>&1 &
xvfb_pid=$!
at_exit+=("kill $xvfb_pid 2>/dev/null || true; rm -rf '$xvfb_dir'")
read -r n <"$xvfb_dir/display" || true
[ -n "$n" ] || { echo "Xvfb did not start:"; cat "$xvfb_dir/log"; exit 1; }
export DISPLAY=:$n
