#!/usr/bin/env bash
# Makes the Debian package of a build tree, unpacks it into a scratch root and checks what it
# installs: the layout, the package's dependencies and scripts, the desktop entry and AppStream
# file (validated), and the installed programs run from there (vorlynctl config and pointer
# with the product data and module found through the install layout; vorlyn offscreen against
# the installed vorlyn-devsim until the mouse is connected, then ended with its exit save).
# Usage: install-test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$work"
cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >cpack.log 2>&1 || { cat cpack.log; fail "cpack"; }
deb=$(ls pkg/*.deb)
dpkg-deb -x "$deb" root
dpkg-deb -e "$deb" control
root="$work/root"

# The layout.
for f in usr/bin/vorlyn usr/bin/vorlynctl usr/bin/vorlyn-devsim usr/lib/vorlyn/vorlyn-pointer.so \
         usr/share/vorlyn/cfg.ini usr/share/vorlyn/text.xml usr/share/vorlyn/Text/German/text.xml \
         usr/share/vorlyn/skins/pickfundlg.png usr/share/vorlyn/skins_ember/pickfundlg.png \
         usr/share/applications/org.vorlyn.Vorlyn.desktop \
         usr/share/metainfo/org.vorlyn.Vorlyn.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/org.vorlyn.Vorlyn.svg \
         usr/lib/udev/rules.d/70-vorlyn.rules usr/share/man/man1/vorlyn.1 \
         usr/share/man/man1/vorlynctl.1 usr/share/bash-completion/completions/vorlynctl; do
    [ -f "$root/$f" ] || fail "$f is not installed"
done
for n in 16 22 24 32 48 64 128 256; do
    icon="$root/usr/share/icons/hicolor/${n}x${n}/apps/org.vorlyn.Vorlyn.png"
    [ -f "$icon" ] || fail "no ${n}x${n} icon"
    [ "$(identify -format '%wx%h' "$icon")" = "${n}x${n}" ] || fail "the ${n}x${n} icon has another size"
done
cmp -s "$root/usr/lib/udev/rules.d/70-vorlyn.rules" "$build/bin/udev/70-vorlyn.rules" ||
    fail "the installed udev rule is not the one the build wrote"
grep -q '<modalias>usb:v258Ap1042d\*</modalias>' "$root/usr/share/metainfo/org.vorlyn.Vorlyn.metainfo.xml" ||
    fail "the AppStream file does not name the mouse"

# The package: computed dependencies, udev reloaded after install and removal.
grep -q '^Depends: .*libqt6widgets6' control/control || fail "Depends lacks Qt Widgets: $(grep Depends control/control)"
grep -q '^Depends: .*libhidapi-hidraw0' control/control || fail "Depends lacks hidapi"
for s in postinst postrm; do
    [ -x "control/$s" ] || fail "$s is not executable"
    grep -q 'udevadm control --reload-rules' "control/$s" || fail "$s does not reload the udev rules"
done

desktop-file-validate "$root/usr/share/applications/org.vorlyn.Vorlyn.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.vorlyn.Vorlyn.metainfo.xml" ||
    fail "appstreamcli validate"

# The installed programs find the product data and the pointer module by the install layout.
unset VORLYN_DATA_DIR VORLYN_USER_DIR VORLYN_SIMULATE
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
config=$("$root/usr/bin/vorlynctl" config --json) || fail "vorlynctl config"
echo "$config" | grep -q "\"$root/usr/share/vorlyn/\"" || fail "vorlynctl config did not use share/vorlyn: $config"
pointer=$(XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland "$root/usr/bin/vorlynctl" pointer get 2>&1) || true
echo "$pointer" | grep -q "KDE" || fail "vorlynctl pointer did not load the KDE backend: $pointer"

sim="$work/run/sim"
mkdir -p "$sim"
"$root/usr/bin/vorlyn-devsim" --dir "$sim" --name mouse1 --set sensor=15 >devsim.log 2>&1 &
pids+=($!)
for _ in $(seq 100); do ls "$sim"/* >/dev/null 2>&1 && break; sleep 0.1; done
QT_QPA_PLATFORM=offscreen VORLYN_UI_TRACE=1 VORLYN_SIM_DIR="$sim" \
    "$root/usr/bin/vorlyn" --simulate >vorlyn.out 2>vorlyn.err &
app=$!
pids+=($app)
for _ in $(seq 300); do grep -q "status connected" vorlyn.out && break; sleep 0.1; done
grep -q "status connected" vorlyn.out || { cat vorlyn.out vorlyn.err; fail "vorlyn did not connect to the simulated mouse"; }
kill -TERM "$app"
rc=0
wait "$app" || rc=$?
[ "$rc" = 0 ] || { cat vorlyn.err; fail "vorlyn ended with $rc"; }
[ -s "$XDG_DATA_HOME/Vorlyn/pro.dct" ] || fail "vorlyn did not save the profiles in $XDG_DATA_HOME/Vorlyn"
echo "package install test passed: $(basename "$deb")"
