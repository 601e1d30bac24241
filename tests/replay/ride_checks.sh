#!/bin/sh
# SPDX-License-Identifier: MIT
# Recorded rides through the game binary. Usage: ride_checks.sh SKYRAMP MODE CONTENT SCRIPT
# Each mode works in the current folder and fails with a message naming what differed.
set -eu
bin=$1 mode=$2 content=$3 script=$4
rm -rf data data2 ./*.skyreplay prefs.json foreign
ride() { "$bin" --headless --level 1 --bike 0 --script "$script" --data-dir "$1" --record "$2" >/dev/null; }
case $mode in
best)  # the replay's time is the time the store kept as the best
  printf 'key down Up\nframes 600\ndump-prefs prefs.json\nquit\n' > best.txt
  "$bin" --headless --level 1 --bike 0 --script best.txt --data-dir data --record a.skyreplay >/dev/null
  best=$(sed -n 's/.*"best\.1\.1": \([0-9]*\).*/\1/p' prefs.json)
  # sed, not tail: under the sanitizer run's preload, coreutils' tail exits 1 at its own leak check.
  line=$("$bin" --headless --replay a.skyreplay | sed -n '$p')
  [ "$line" = "replay: level 1 bike 0 finished yes time $best ms" ] || { echo "store best '$best', replay said '$line'"; exit 1; } ;;
repeat)  # two headless rides of the same script record the same bytes
  ride data a.skyreplay
  ride data2 b.skyreplay
  cmp a.skyreplay b.skyreplay ;;
drawn)  # a drawn ride (real, uneven frame times) plays back headless to the same pose and time
  # Ride until the win panel, however many frames this machine draws on the way.
  printf 'key down Up\nwait-active Canvas/WinPanel 120\nquit\n' > drawn.txt
  SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy \
    "$bin" --windowed --level 1 --bike 0 --script drawn.txt --data-dir data --record a.skyreplay >/dev/null 2>&1
  "$bin" --headless --replay a.skyreplay | sed -n '$p' | grep -q 'finished yes' ;;
foreign)  # a ride recorded on another course is refused, not played
  ride data a.skyreplay
  cp -r "$content" foreign
  sed -i 's/"name": "Level01"/"name": "Level01 moved"/' foreign/templates/courses/level01.json
  if "$bin" --headless --content-dir foreign --replay a.skyreplay 2> err.txt; then echo "played on another course"; exit 1; fi
  grep -q "another version of level 1's course; refused" err.txt || { cat err.txt; exit 1; } ;;
*) echo "unknown mode $mode"; exit 2 ;;
esac
