#!/usr/bin/env bash
# Runs a test program on a private session bus where nothing can be auto-started, so no real
# notification server (or other desktop service) of the machine takes part.
# Exit 77 (skipped) when dbus-run-session is not installed.
set -u
program="$1"; shift
if ! command -v dbus-run-session >/dev/null; then
  echo "SKIPPED: dbus-run-session is not installed"
  exit 77
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat > "$dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$dir</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
export QT_QPA_PLATFORM=offscreen
dbus-run-session --config-file="$dir/bus.conf" -- "$program" "$@"
