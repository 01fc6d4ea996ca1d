#!/usr/bin/env bash
# Starts the program on a virtual display with a window manager and saves
# screenshots of what a user sees: the splash, the results window, the
# entry form (also over a clicked results window), a graded child with its
# chart, a save, a long name, the history, the over-age notice over its
# blank grid and the about box; then the same boy again, lighter: the fall
# shown before saving, the chart over the whole 0-7 years, and a line of his
# health booklet typed into the history's form; last, the run graded under
# the WHO standards and under WS/T 423—2022 by either method.
# Usage: scripts/screenshots.sh [build-dir] [out-dir]
set -euo pipefail
build=${1:-build}
out=${2:-screenshots}
mkdir -p "$out"
missing=()
for p in xvfb openbox imagemagick xdotool; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

export DISPLAY=:97
Xvfb "$DISPLAY" -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
app=; wm=
trap 'kill $app $wm $xvfb 2>/dev/null || true; rm -rf "${records_home:-}"' EXIT
sleep 1
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
# Records and settings (the set and method chosen) go to a folder of this
# run's own, not the user's: a run leaves the user's choices as they were.
records_home=$(mktemp -d)
XDG_DATA_HOME="$records_home" XDG_CONFIG_HOME="$records_home/config" "$build/app/tovrenal" >/dev/null 2>&1 &
app=$!
shot() { sleep "${2:-0.7}"; import -window root "$out/$1.png"; }
key() { xdotool key --clearmodifiers "$@"; sleep 0.3; }
type() { xdotool type --delay 60 "$1"; sleep 0.3; }

shot splash 0.8
xdotool mousemove 740 430 click 1   # a click on the splash surface, off its labels
shot results 1.5
# The menu bar's first item, "录入", at the top left of the results window.
# The results window is maximised under the window manager's title bar.
menu_item() { xdotool mousemove "$1" 27 click 1; sleep 0.7; }
menu_item 22
shot entry
# A boy of one year weighing the mean: auto-advance carries the focus.
type "XiaoMing"; key Tab; key space; key Tab
type "$(( $(date +%Y) - 1 ))"; type "$(date +%m)"; type "$(date +%d)"
type "10.2"; type "76.0"; type "47.0"; type "46.0"; type "46.0"
shot entry-filled
key Return
shot graded 1
# Saved with Ctrl+S: the status bar says so.
key ctrl+s
shot saved 0.5
# The entry form stays in front of its owner: a click on the results
# window brings it back instead of hiding it.
menu_item 22
xdotool mousemove 900 500 click 1
shot entry-over-clicked-results 1
# A long name (eight characters, the box's limit) and a five-character
# weight-for-height value: elided, never printed over the next caption.
type "爱新觉罗溥仪溥杰"; key Tab; key Tab
type "$(( $(date +%Y) - 6 ))"; type "$(date +%m)"; type "$(date +%d)"
type "22.5"; type "118.5"; type "64.0"; type "51.0"; type "57.0"
key Return
shot long-name 1
# The chart follows the rows: Down five times to weight-for-height.
for _ in 1 2 3 4 5; do key Down; done
shot girl-weight-for-height 0.5
# A click on a row's caption: the head circumference chart.
xdotool mousemove 30 362 click 1
shot girl-head 0.5
key ctrl+s
# 档案 -> 历史记录…: the two saved children.
menu_item 60
key Down; key Down; key Return
sleep 0.7
xdotool mousemove 640 300 click 1   # into the children's list
key Home
shot history 0.7
key Escape
# Over seven: the notice.
menu_item 22
type "Old"; key Tab; key space; key Tab
type "$(( $(date +%Y) - 7 ))"; type "01"; type "01"
key Tab; key Tab; key Tab; key Tab; key Tab; key Return   # Tab to OK, Enter presses it
shot over-age 1
key Return
# The about box ("版本", after "档案" and "选项").
menu_item 136
shot about 1
key Return   # the about box's 确定
# XiaoMing at the mean again, then 档案 -> 历史记录…, XiaoMing, and
# 补录以前的测量… (Alt+A): a line of his health booklet, half a year ago.
menu_item 22
type "XiaoMing"; key Tab; key space; key Tab
type "$(( $(date +%Y) - 1 ))"; type "$(date +%m)"; type "$(date +%d)"
type "10.2"; type "76.0"; type "47.0"; type "46.0"; type "46.0"
key Return
sleep 0.5
menu_item 60
key Down; key Down; key Return
sleep 0.7
xdotool mousemove 640 300 click 1
key Home   # XiaoMing, first by name
key alt+a
sleep 0.7
type "$(date -d '6 months ago' +%Y-%m-%d)"; key Return
type "8.0"; key Return; type "68.0"; key Return; type "44.0"; key Return; type "44.0"
shot booklet-filled 0.5
key Return; type "44.0"; key Return
shot booklet-saved 0.7
key Escape; sleep 0.3; key Escape
# The one-year-old again, much lighter: the fall shows before any save.
menu_item 22
type "XiaoMing"; key Tab; key space; key Tab
type "$(( $(date +%Y) - 1 ))"; type "$(date +%m)"; type "$(date +%d)"
type "7.0"; type "76.0"; type "47.0"; type "46.0"; type "46.0"
key Return
xdotool mousemove 30 217 click 1   # the weight row
shot fall-before-saving 1
key space
shot chart-whole-range 0.5
# 选项 -> 参考标准 -> WHO 2006/2007: the same run graded again at once.
menu_item 98
key Down; key Right; key Down; key Return
shot who 1
# 选项 -> 参考标准 -> WS/T 423—2022: growth levels, printed spans and the
# nutrition line; then 选项 -> 评价方法 -> 百分位数法, and the history under it.
menu_item 98
key Down; key Right; key Down; key Down; key Return
shot wst-sd 1
menu_item 98
key Down; key Down; key Right; key Down; key Return
shot wst-percentiles 1
menu_item 60
key Down; key Down; key Return
sleep 0.7
xdotool mousemove 640 300 click 1
key Home
shot wst-history 0.7
key Escape
# Back on 标准差法 and the built-in tables for the next start.
menu_item 98
key Down; key Down; key Right; key Return
menu_item 98
key Down; key Right; key Return
# 档案 -> 班级体检…: a made-up class of 40 from a workbook, typed into the
# file dialog; the class, then only those who need attention, the summary,
# the rows that could not be read, and a child shown by a double-click.
class_book="$records_home/大一班.xlsx"
/usr/bin/python3 "$(dirname "$0")/sample_class.py" 40 "$class_book" 1 "$(date +%Y-%m-%d)"
menu_item 60
key Down; key Down; key Down; key Return
sleep 1
type "$class_book"; key Return
shot class 1.2
key alt+a
shot class-attention 0.7
key alt+a
key ctrl+Tab
shot class-summary 0.7
key ctrl+Tab
shot class-bad-rows 0.5
key ctrl+Tab
# The third child's name, double-clicked: shown in the results window.
xdotool mousemove 330 190 click --repeat 2 --delay 80 1
shot class-child 1
# Back to the class window, its report as a PDF (Alt+D), typed into the
# save dialog; the first page rendered as it would print.
xdotool search --name "班级体检" windowactivate --sync
sleep 0.5
key alt+d
sleep 1
key ctrl+a; type "$records_home/class-report.pdf"; key Return
sleep 1.5
pdftoppm -r 150 -png -f 1 -l 1 "$records_home/class-report.pdf" "$out/class-report"
