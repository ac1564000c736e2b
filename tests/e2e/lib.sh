# shellcheck shell=bash
# Shared by the end-to-end scripts, which source it: an X display of their
# own, the program started in a folder as a user would start it, and the
# xdotool steps that drive it from outside.
#
# The sourcing script sets program (the binary), out (the screenshot folder)
# and work (a temporary folder that cleanup removes), and installs cleanup
# and fail as its traps.
#
# E2E_SCREEN (default 1280x1024) sets the screen's size; E2E_WM=openbox runs
# openbox on it, which frames, places and maps the windows as on a desktop.

screen=${E2E_SCREEN:-1280x1024}
screen_w=${screen%x*}
screen_h=${screen#*x}
xvfb_pid=""
wm_pid=""
program_pid=""
program_log=""

cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}

step=0
shot() {
    step=$((step + 1))
    import -window root "$(printf '%s/%02d-%s.png' "$out" "$step" "$1")"
}

fail() {
    echo "FAIL: $*" >&2
    shot failure 2>/dev/null || true
    [ -n "$program_pid" ] && windows | sed 's/^/window: /' >&2
    [ -n "$program_log" ] && [ -f "$program_log" ] && sed 's/^/program: /' "$program_log" >&2
    exit 1
}

# A bound on a wait: the seconds given are what an idle machine needs; a busy
# one (a sanitizer build among other builds) gets at least E2E_PATIENCE
# seconds, default 120. Waits end as soon as their condition holds.
patience() {
    local least=${E2E_PATIENCE:-120}
    echo $(($1 > least ? $1 : least))
}

# Polls a command until it succeeds; fails the run after the given seconds.
wait_for() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + $(patience "$seconds")))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out waiting for $what"
        sleep 0.1
    done
}

# The window's outer frame: the ancestor that is a child of the root window,
# the window itself when no window manager framed it.
frame_of() {
    local w=$1 parent root
    root=$(xwininfo -root | awk '/Window id:/ {print $4}')
    while parent=$(xwininfo -children -id "$w" 2>/dev/null | awk '/Parent window id:/ {print $4}') &&
        [ -n "$parent" ] && [ "$((parent))" -ne "$((root))" ]; do
        w=$parent
    done
    echo "$w"
}

# The program's mapped top-level windows, popups (tool tips, menus) left out,
# one per line: id x y width height name, the geometry the outer frame's.
windows() {
    local w geometry
    for w in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: no' || continue
        geometry=$(xdotool getwindowgeometry --shell "$(frame_of "$w")" 2>/dev/null) || continue
        eval "$geometry"
        echo "$w $X $Y $WIDTH $HEIGHT $(xdotool getwindowname "$w" 2>/dev/null)"
    done
}

# Finds a shown window whose name matches an awk pattern, other than the
# windows given after it, and stores its id and geometry in win, win_x, win_y,
# win_w and win_h.
find_window() {
    local pattern=$1 line
    shift
    line=$(windows | awk -v pat="$pattern" -v skip=" $* " '{ name = ""; for (i = 6; i <= NF; i++) name = name (i > 6 ? " " : "") $i;
        if (name ~ pat && index(skip, " " $1 " ") == 0) { print; exit } }')
    [ -n "$line" ] || return 1
    read -r win win_x win_y win_w win_h _ <<<"$line"
}

await_window() {
    wait_for 15 "a window named /$1/" find_window "$@"
}

# Waits for a window named by the pattern to stand at "x y width height",
# its outer frame (a glob: "*" for a value not checked): a window manager
# frames, places and sizes it in steps.
at_place() {
    # shellcheck disable=SC2053
    find_window "$1" && [[ "$win_x $win_y $win_w $win_h" == $2 ]]
}

# The complex search dialog's first place: at the top, left at the given x or
# moved left to end at the screen's edge, as wide as its rows need and never
# narrower than 560. Sets search, search_w and wider (what the rows gained
# over 560 goes to the key boxes; the option column stands at the right).
search_first_place() {
    find_window '^$' && [ "$win_w" -ge 560 ] && [ "$win_y" -eq 0 ] &&
        [ "$win_x" -eq $((screen_w - win_w < $1 ? screen_w - win_w : $1)) ]
}
await_search_first_place() {
    wait_for 5 "the search dialog at its first place" search_first_place "$1"
    settle
    search_first_place "$1" || fail "search dialog moved on to $win_x,$win_y size ${win_w}x$win_h"
    search=$win
    search_w=$win_w
    wider=$((search_w - 560))
}

# Fails with what was found when it never gets there.
await_place() {
    local pattern=$1 expected=$2 what=$3 deadline=$((SECONDS + $(patience 5)))
    await_window "$pattern"
    until at_place "$pattern" "$expected"; do
        [ "$SECONDS" -lt "$deadline" ] ||
            fail "$what at $win_x,$win_y size ${win_w}x$win_h, not $expected"
        sleep 0.1
    done
}

# The window's outer frame seen from outside: its inside as the X server has
# it and the frame extents its manager announced. Sets frame_x, frame_y,
# frame_w and frame_h; true when the whole frame lies on the screen (and,
# under a window manager, once the manager has framed it).
frame_on_screen() {
    local w=$1 x y cw ch extents left=0 right=0 top=0 bottom=0
    read -r x y cw ch < <(xwininfo -id "$w" 2>/dev/null | awk '/Absolute upper-left X:/ {x = $4}
        /Absolute upper-left Y:/ {y = $4} /^  Width:/ {w = $2} /^  Height:/ {h = $2} END {print x, y, w, h}')
    [ -n "$ch" ] || return 1
    extents=$(xprop -id "$w" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
    if [ -n "$extents" ]; then
        IFS=, read -r left right top bottom <<<"$extents"
    elif [ "${E2E_WM:-}" = openbox ]; then
        return 1
    fi
    frame_x=$((x - left)) frame_y=$((y - top)) frame_w=$((cw + left + right)) frame_h=$((ch + top + bottom))
    [ "$frame_x" -ge 0 ] && [ "$frame_y" -ge 0 ] &&
        [ $((frame_x + frame_w)) -le "$screen_w" ] && [ $((frame_y + frame_h)) -le "$screen_h" ]
}

# Fails with the frame found when the window's frame does not come to lie
# whole on the screen: a manager frames and places a window in steps.
await_frame_on_screen() {
    local w=$1 what=$2 deadline=$((SECONDS + $(patience 5)))
    frame_x="" frame_y="" frame_w="" frame_h=""
    until frame_on_screen "$w"; do
        [ "$SECONDS" -lt "$deadline" ] ||
            fail "$what: frame at $frame_x,$frame_y size ${frame_w}x$frame_h, not inside the ${screen_w}x$screen_h screen"
        sleep 0.1
    done
}

window_gone() {
    ! windows | awk '{print $1}' | grep -qx "$1"
}

# The program is this script's child: once it ends it stays a zombie until
# waited for, or the shell reaps it and its entry goes.
program_ended() {
    local state
    state=$(awk '{print $3}' "/proc/$program_pid/stat" 2>/dev/null) || return 0
    [ "$state" = Z ]
}

# A click at a point of a window, given from its top-left corner; the pointer
# then rests in the screen's corner, where it opens no tool tip and enters no
# window (entering the record list or the search dialog moves the focus).
click() {
    xdotool mousemove --sync --window "$1" "$2" "$3" click 1
    xdotool mousemove --sync $((screen_w - 1)) $((screen_h - 1))
}

# The list takes selections only after a short pause at the start, which a
# window manager's placement need not outlast: clicks the first row until a
# window named by the pattern shows, as a user would click again.
click_row_until() {
    local main=$1 pattern=$2 deadline=$((SECONDS + $(patience 15))) i
    until find_window "$pattern"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out waiting for a window named /$pattern/ after a click on the list"
        focus "$main"
        click "$main" 300 178
        for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
            find_window "$pattern" && return 0
            sleep 0.1
        done
    done
}

# The width inside a window's frame; clicks are given from its top-left.
client_width() {
    local WIDTH
    eval "$(xdotool getwindowgeometry --shell "$1" | grep '^WIDTH=')"
    echo "$WIDTH"
}

focus() {
    xdotool windowfocus --sync "$1"
}

# xdotool types a character missing from the keyboard map by binding it to a
# spare key for the moment; slower typing gives the program time to read the
# map before it changes back.
type_text() {
    local delay=30
    LC_ALL=C grep -q '[^ -~]' <<<"$1" && delay=150
    xdotool type --delay "$delay" "$1"
}

keys() {
    xdotool key --delay 30 "$@"
}

# True while no thread of the process runs or waits for the processor or the
# disk: it has handled what it was sent. A process that is gone counts.
asleep() {
    local task state
    for task in /proc/"$1"/task/*/stat; do
        state=$(sed 's/.*) //' "$task" 2>/dev/null | cut -d' ' -f1) || continue
        case $state in R | D) return 1 ;; esac
    done
    return 0
}

# Lets the program finish what it was asked (a search, a repaint, a placement
# with its window manager): the program, the X server and the manager all
# asleep at three checks in a row. On a busy machine that takes its time;
# nothing outside the program shows when it is done.
settle() {
    sleep 0.2
    local quiet=0 deadline=$((SECONDS + 60)) pid
    while [ "$quiet" -lt 3 ] && [ "$SECONDS" -lt "$deadline" ]; do
        quiet=$((quiet + 1))
        for pid in $program_pid $xvfb_pid $wm_pid; do
            asleep "$pid" || quiet=0
        done
        sleep 0.1
    done
}

# Own display: -displayfd picks a free number, so parallel runs never share one.
start_xvfb() {
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    wait_for 10 "the X server" test -s "$work/display"
    export DISPLAY=":$(head -n1 "$work/display")"
    xdotool mousemove $((screen_w - 1)) $((screen_h - 1))
    [ "${E2E_WM:-}" = openbox ] && start_openbox
    return 0
}

wm_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# openbox with its default configuration, kept out of the caller's home.
start_openbox() {
    XDG_CONFIG_HOME="$work/wm-config" openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    wait_for 10 "the window manager" wm_running
}

# Starts the program in a folder, where it finds Vorlisk.ini. The toolkit's
# own settings and recent-file list stay inside that folder.
start_program() {
    local dir=$1
    program_log="$dir/program.log"
    mkdir -p "$dir/home"
    (
        cd "$dir"
        export HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" XDG_DATA_HOME="$dir/home/.local/share"
        export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
        exec "$program" >"$program_log" 2>&1
    ) &
    program_pid=$!
}

# The toolkit's complaints about the program's windows (a control given less
# room than it needs, a size below zero) fail the run.
check_log() {
    local complaints
    complaints=$(grep -E 'Gtk-(CRITICAL|WARNING)' "$program_log" 2>/dev/null) || return 0
    echo "$complaints" | sed 's/^/toolkit: /' >&2
    fail "the program wrote $(echo "$complaints" | wc -l) Gtk-CRITICAL or Gtk-WARNING lines"
}

# Close: the main window's quit button asks first; Return answers with the
# default, Yes. The program ends with status 255.
close_with_yes() {
    local main=$1 shot_name=${2:-close-confirmation}
    click "$main" $(($(client_width "$main") - 52)) 109
    await_window '^終了確認$'
    focus "$win"
    settle
    shot "$shot_name"
    keys Return
    wait_for 15 "the program to end" program_ended
    local status=0
    wait "$program_pid" || status=$?
    program_pid=""
    [ "$status" -eq 255 ] || fail "exit status $status, not 255"
    check_log
}
