#!/usr/bin/env bash
# Runs a test program inside a private session bus with an unlocked throwaway keyring.
# Exit 77 (skipped) when no D-Bus session can be started on this machine.
# KESTO_KEEP_DISPLAY=1 keeps the caller's display (scripts/run); otherwise Qt runs offscreen.
set -u
program="$1"; shift
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
  echo "SKIPPED: dbus-run-session or gnome-keyring-daemon is not installed"
  exit 77
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
exec dbus-run-session -- bash -c '
  eval "$(echo -n throwaway | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
  if [ -z "${KESTO_KEEP_DISPLAY:-}" ]; then export QT_QPA_PLATFORM=offscreen; fi
  exec "$0" "$@"
' "$program" "$@"
