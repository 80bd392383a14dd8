#!/usr/bin/env bash
# The wrapper's homes: a throwaway one is gone once the program ended, a named one stays with
# what the program left in it (its keyring too), for the next run.
set -u
here=$(cd "$(dirname "$0")" && pwd)
probe=$(mktemp)
trap 'rm -f "$probe"' EXIT
cat > "$probe" <<'PROBE'
#!/usr/bin/env bash
echo "$HOME"
echo kept > "$HOME/marker"
PROBE
chmod +x "$probe"

out=$("$here/with_keyring.sh" "$probe")
status=$?
[ "$status" = 77 ] && { echo "SKIPPED"; exit 77; }
fresh=$(tail -n1 <<<"$out")
if [ -z "$fresh" ] || [ -e "$fresh" ]; then echo "FAIL: the throwaway home $fresh is still there"; exit 1; fi

kept=$(mktemp -d)
KESTO_HOME="$kept/home" "$here/with_keyring.sh" "$probe" >/dev/null
if [ ! -f "$kept/home/marker" ] || [ ! -d "$kept/home/data/keyrings" ]; then
  echo "FAIL: the named home lost what the program left"; rm -rf "$kept"; exit 1
fi
rm -rf "$kept"
echo "1 passed, 0 failed"
