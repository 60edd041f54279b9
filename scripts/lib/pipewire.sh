#!/usr/bin/env bash
# Shell functions for a private, headless PipeWire (with WirePlumber) whose JACK library the
# tests run on through pw-jack. Source this file inside a D-Bus session (dbus-run-session), then:
#
#   tarnombi_pipewire_start FOLDER   start PipeWire and WirePlumber with FOLDER as their runtime
#                                    folder (logs beside it) and wait until PipeWire accepts
#                                    clients; exports XDG_RUNTIME_DIR and PIPEWIRE_RUNTIME_DIR
#   tarnombi_pipewire_stop           stop both
#
# No sound card is needed: PipeWire's own dummy driver runs the graph, at its default quantum
# (1 024 frames at 48 kHz), as on a desktop.

TARNOMBI_PIPEWIRE_PACKAGES=(pipewire pipewire-bin pipewire-jack wireplumber dbus-daemon)

tarnombi_pipewire_start() {
    local folder="$1" tries=0
    mkdir -p "$folder/run"
    chmod 700 "$folder/run"
    export XDG_RUNTIME_DIR="$folder/run"
    export PIPEWIRE_RUNTIME_DIR="$folder/run"
    pipewire >"$folder/pipewire.log" 2>&1 &
    TARNOMBI_PIPEWIRE_PID=$!
    while [ ! -S "$XDG_RUNTIME_DIR/pipewire-0" ]; do
        if ! kill -0 "$TARNOMBI_PIPEWIRE_PID" 2>/dev/null || [ "$tries" -ge 200 ]; then
            echo "PipeWire did not start; its log:" >&2
            tail -n 20 "$folder/pipewire.log" >&2 || true
            return 1
        fi
        sleep 0.05
        tries=$((tries + 1))
    done
    wireplumber >"$folder/wireplumber.log" 2>&1 &
    TARNOMBI_WIREPLUMBER_PID=$!
    # The session manager has set the graph up once PipeWire's JACK lists what it holds.
    tries=0
    until pw-jack jack_lsp >/dev/null 2>&1; do
        if [ "$tries" -ge 100 ]; then
            echo "PipeWire's JACK does not answer" >&2
            return 1
        fi
        sleep 0.1
        tries=$((tries + 1))
    done
}

tarnombi_pipewire_stop() {
    local pid
    for pid in "${TARNOMBI_WIREPLUMBER_PID:-}" "${TARNOMBI_PIPEWIRE_PID:-}"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    TARNOMBI_WIREPLUMBER_PID=
    TARNOMBI_PIPEWIRE_PID=
}
