#!/usr/bin/env bash
# Runs a program inside a private session bus with an unlocked keyring of its own.
# Exit 77 (skipped) when no D-Bus session can be started on this machine.
# KESTO_KEEP_DISPLAY=1 keeps the caller's display (scripts/run); otherwise Qt runs offscreen.
# KESTO_HOME names a folder that is the home (keyring, documents, settings) and is kept;
# without it a throwaway home is made and removed when the program ends.
set -u
program="$1"; shift
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
  echo "SKIPPED: dbus-run-session or gnome-keyring-daemon is not installed"
  exit 77
fi
if [ -n "${KESTO_HOME:-}" ]; then
  home="$KESTO_HOME"
  mkdir -p "$home"
else
  home=$(mktemp -d)
  # Not exec'd below, so this runs once the program has ended.
  trap 'rm -rf "$home"' EXIT
fi
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$home" "$XDG_RUNTIME_DIR"
# The keyring's file stays in the home, so a kept home keeps its secrets; its password only
# guards this private copy. The daemon runs in the foreground of this session, so that it is
# stopped and waited for once the program ended: one still writing its file into a throwaway
# home would race with the removal of that home.
dbus-run-session -- bash -c '
  echo -n throwaway | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
  keyring=$!
  for _ in $(seq 1 400); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true" && break
    kill -0 "$keyring" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "${KESTO_KEEP_DISPLAY:-}" ]; then export QT_QPA_PLATFORM=offscreen; fi
  "$0" "$@"
  status=$?
  kill "$keyring" 2>/dev/null
  wait "$keyring" 2>/dev/null
  exit "$status"
' "$program" "$@"
status=$?
exit "$status"
