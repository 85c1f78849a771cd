# End-to-end cases against a real sound server: a private PulseAudio with one null sink, which the
# program plays to through SDL's pulseaudio driver while it renders; parec records the sink's monitor.
# Sourced by driver.sh; TOVRIN_RECORDING_CHECK names the recording_matches_ambience helper.

sound_server_dir=""
sound_server_pid=""
sound_server_watch_pid=""
recording_seconds=30
recording_rate=44100  # the null sink's default rate: recorded as the sink plays it, unconverted

# Starts a PulseAudio of the case's own: no default script, one null sink, a native socket in the
# working directory with anonymous access, a debug log; then points SDL and the client library at
# it. As root it needs --system=no and a home and runtime folder of its own.
start_sound_server() {
  sound_server_dir="$work/pulse"
  mkdir -p "$sound_server_dir/home" "$sound_server_dir/runtime" "$sound_server_dir/state"
  HOME="$sound_server_dir/home" XDG_RUNTIME_DIR="$sound_server_dir/runtime" \
    PULSE_RUNTIME_PATH="$sound_server_dir/runtime" PULSE_STATE_PATH="$sound_server_dir/state" \
    pulseaudio -n --system=no --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
      --log-target="file:$sound_server_dir/server.log" --log-level=debug \
      --load="module-null-sink sink_name=tovrin_test" \
      --load="module-native-protocol-unix socket=$sound_server_dir/native auth-anonymous=1" \
      > "$sound_server_dir/console.txt" 2>&1 &
  sound_server_pid=$!
  # Should the driver itself be killed (a CTest timeout), the server still goes with it.
  (while kill -0 $$ 2>/dev/null; do sleep 1; done; kill "$sound_server_pid" 2>/dev/null) &
  sound_server_watch_pid=$!
  export PULSE_SERVER="unix:$sound_server_dir/native" SDL_AUDIODRIVER=pulseaudio
  local tick
  for ((tick = 0; tick < 100; tick++)); do
    pactl info > /dev/null 2>&1 && return 0
    kill -0 "$sound_server_pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "the private PulseAudio did not answer; its console:"
  sed 's/^/    | /' "$sound_server_dir/console.txt" >&2
  stop_sound_server
  return 1
}

# Stops the server (by its PID) and its watcher.
stop_sound_server() {
  [ -n "$sound_server_pid" ] && kill "$sound_server_pid" 2>/dev/null && wait "$sound_server_pid" 2>/dev/null
  [ -n "$sound_server_watch_pid" ] && kill "$sound_server_watch_pid" 2>/dev/null
  sound_server_pid=""
  sound_server_watch_pid=""
}

# Waits up to $1 seconds for a stream of the program's process on the null sink.
wait_for_program_stream() {
  local seconds="${1:-30}" tick
  for ((tick = 0; tick < seconds * 5; tick++)); do
    pactl list sink-inputs 2>/dev/null | grep -qF "application.process.id = \"$tovrin_pid\"" && return 0
    sleep 0.2
  done
  fail "no stream of the program (pid $tovrin_pid) appeared on the sink within $seconds s"
  return 1
}

# Underruns the server has logged so far for its clients' streams.
underruns_logged() {
  grep -c "underrun of '" "$sound_server_dir/server.log"
}

# The ambience reaches the server while the program renders: $recording_seconds s of the sink's
# monitor follow the decode of the ambience. A busy machine starves the player now and then (six
# underruns at load 14); the check cuts the recording at those gaps and wants most of its time in
# stretches that follow the loop in order, so that silence, noise or another sound still fail.
# How many underruns a load brings is the benchmark's business: they are counted here, not judged.
case_pulse_ambience_plays_through_the_sound_server() {
  setup_run_dir_copy
  start_sound_server || return
  start_tovrin
  if wait_for_title "$fps_title" 180 && wait_for_program_stream 30; then
    local before after underruns
    before="$(underruns_logged)"
    timeout "$recording_seconds" parec --device=tovrin_test.monitor --format=s16le --rate="$recording_rate" \
      --channels=2 --raw > heard.s16
    after="$(underruns_logged)"
    underruns=$((after - before))
    echo "underruns in $recording_seconds s of rendering: $underruns; load average $(cut -d ' ' -f 1-3 /proc/loadavg)"
    grep -m 3 "Requested tlength\|Final latency" "$sound_server_dir/server.log" | sed 's/^/    server: /'
    "${TOVRIN_RECORDING_CHECK:?TOVRIN_RECORDING_CHECK must name the recording check}" heard.s16 "$recording_rate" 2 \
      sounds/jungleNoise.mp3 heard-part.s16 || fail "the recording does not follow the ambience"
    quit_with_esc
  fi
  stop_sound_server
  expect_status 0
  expect_file_text stdout.txt ""
  expect_no_gl_errors
  expect_quiet_end
}

# The server goes away under the program: it keeps rendering and ends normally on Esc.
case_pulse_program_outlives_the_sound_server() {
  setup_run_dir_copy
  start_sound_server || return
  start_tovrin
  if wait_for_title "$fps_title" 180 && wait_for_program_stream 30; then
    kill -KILL "$sound_server_pid"
    wait "$sound_server_pid" 2>/dev/null
    sleep 3
    kill -0 "$tovrin_pid" 2>/dev/null || fail "the program ended when the sound server was killed"
    # Frames go on: the flight moves the view, so a later look differs. Watched, not timed: on a
    # busy machine a frame may take seconds.
    local changed="" start=$SECONDS
    screenshot after_kill_1.png
    while ((SECONDS - start < 180)) && kill -0 "$tovrin_pid" 2>/dev/null; do
      sleep 0.5
      screenshot after_kill_2.png
      # compare prints the number of differing pixels (awk also reads it in exponent form).
      changed="$(compare -metric AE after_kill_1.png after_kill_2.png null: 2>&1)"
      awk -v n="${changed%% *}" 'BEGIN { exit !(n + 0 > 1000) }' && break
      changed=""
    done
    [ -n "$changed" ] || fail "the picture stood still for $((SECONDS - start)) s after the sound server was killed"
    rm -f after_kill_1.png after_kill_2.png
    quit_with_esc
  fi
  stop_sound_server
  expect_status 0
  expect_file_text stdout.txt ""
  expect_no_gl_errors
  expect_quiet_end
}
