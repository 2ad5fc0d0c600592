#!/usr/bin/env bash
# Checks the built Debian package as a Debian developer would before
# sponsoring it, and installs it in a root of its own:
#   package-checks.sh CHANGES [BUILD_DIR]
# CHANGES is the .changes file dpkg-buildpackage wrote beside the tree
# (../belvor_<version>_<arch>.changes); the .deb is taken from beside it.
# BUILD_DIR is the package's build folder (BELVOR_DEB_BUILDDIR; default the
# one debhelper makes, obj-<triplet>).
#
#   build-depends  debian/control's Build-Depends are scripts/deps/build-*.txt
#   lintian        lintian --fail-on error,warning on the .changes and the .deb
#   appstream      appstreamcli validate --no-net, on the file and the tree
#   desktop        desktop-file-validate on both desktop entries
#   hardening      hardening-check: PIE, stack protector, fortify, relro, bind-now
#                  (and the build's compile commands, where fortify cannot tell)
#   manuals        every manual page renders (man -l) without a warning
#   options        --help and the manual pages list the same options
#   version        --version says debian/changelog's version
#   cycle          install, upgrade from the previous build (this package
#                  repacked with a lower version and another autostart entry),
#                  remove and purge, in a private root (dpkg --root)
# Each check says whether it passed; exits non-zero when any failed. Needs no
# root: the private root is a folder, and nothing runs as another user.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 1 ] || [ $# -eq 2 ] || { echo "usage: $0 CHANGES [BUILD_DIR]" >&2; exit 2; }
changes=$(readlink -f "$1")
build=$(readlink -f "${2:-$root/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)}")
[ -f "$changes" ] || { echo "package-checks: no file $1" >&2; exit 2; }
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
deb="$(dirname "$changes")/belvor_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "package-checks: no $deb beside $changes" >&2; exit 2; }

tmp=$(mktemp -d /tmp/belvor-package-checks.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
tree="$tmp/tree"
dpkg-deb -x "$deb" "$tree"
autostart=etc/xdg/autostart/belvor.desktop

build_depends() {
  # g++ comes with build-essential, which a source package never names.
  local listed declared
  listed=$(sed -e 's/#.*//' "$root"/scripts/deps/build-*.txt | awk 'NF && $1 != "g++" { print $1 }' | sort -u)
  declared=$(awk '/^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, ""); print; next }
                  on && /^#/ { next }
                  on && /^[ \t]/ { print; next }
                  { on = 0 }' "$root/debian/control" |
    tr ',' '\n' | sed -e 's/[[(<].*//' -e 's/[[:space:]]//g' | awk 'NF && $1 != "debhelper-compat"' | sort -u)
  diff <(echo "$listed") <(echo "$declared") >"$tmp/build-depends.diff" && return 0
  echo "scripts/deps/build-*.txt (<) and debian/control's Build-Depends (>) differ:"
  cat "$tmp/build-depends.diff"
  return 1
}

run_lintian() { lintian --fail-on error,warning --display-info "$changes"; }

appstream() {
  appstreamcli validate --no-net "$tree/usr/share/metainfo/org.example.belvor.metainfo.xml" &&
    appstreamcli validate-tree --no-net "$tree"
}

desktop() { desktop-file-validate "$tree/usr/share/applications/belvor.desktop" "$tree/$autostart"; }

# hardening-check answers for fortify "no, only unprotected functions found"
# for a program whose every call of a libc function that has a fortified form
# copies a size known only at run time (Qt's and the standard library's
# inlined copies), with the flag or without. For such a program the build's
# own record must show that every compile had the flag; every other answer
# must be yes.
hardening() {
  local f status=0 found=0 unprotected=0
  while IFS= read -r f; do
    found=$((found + 1))
    hardening-check --nocfprotection "$f" >"$tmp/hardening" || true
    sed 1d "$tmp/hardening"
    if grep -v -e 'Fortify Source functions' -e '(ignored)' "$tmp/hardening" | grep -q ': no'; then status=1; fi
    if grep -q 'Fortify Source functions: no, only unprotected' "$tmp/hardening"; then
      unprotected=$((unprotected + 1))
    elif grep -q 'Fortify Source functions: no' "$tmp/hardening"; then
      status=1
    fi
  done < <(find "$tree" -type f -exec sh -c 'file -b "$1" | grep -q "^ELF"' _ {} \; -print | sort)
  [ "$found" -gt 0 ] || { echo "no binary in the package"; return 1; }
  if [ "$unprotected" -gt 0 ]; then
    local commands=$build/compile_commands.json
    [ -f "$commands" ] || { echo "$unprotected binaries call only unfortified functions, and $commands is missing"; return 1; }
    if ! python3 - "$commands" <<'PY'; then status=1; fi
import json, sys
bad = [c["file"] for c in json.load(open(sys.argv[1]))
       if not all(f in c["command"] for f in ("-D_FORTIFY_SOURCE=", "-fstack-protector-strong", "-O2"))]
for f in bad:
    print("compiled without the hardening flags:", f)
sys.exit(1 if bad else 0)
PY
    echo "$unprotected binaries call only functions fortify cannot check; every compile had -D_FORTIFY_SOURCE"
  fi
  return $status
}

manuals() {
  local page status=0 found=0
  while IFS= read -r page; do
    found=$((found + 1))
    echo "${page#"$tree"}"
    if ! LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >"$tmp/page.txt" 2>"$tmp/page.err" ||
      [ -s "$tmp/page.err" ] || [ "$(wc -l <"$tmp/page.txt")" -lt 20 ]; then
      cat "$tmp/page.err"
      status=1
    fi
  done < <(find "$tree/usr/share/man" -name '*.1.gz' | sort)
  [ "$found" -eq 3 ] || { echo "expected 3 manual pages, found $found"; return 1; }
  return $status
}

# help_options PROGRAM: the options --help lists (lines that begin with one).
help_options() {
  "$1" --help | grep -E '^  -' | grep -oE -- '--?[a-z][a-z-]*' | sort -u
}
# page_options PAGE: the options the page's OPTIONS section describes, one
# .TP item each (the Arabic page's section is "الخيارات").
page_options() {
  zcat "$1" | awk '/^\.SH/ { section = $2 } item && (section == "OPTIONS" || section == "الخيارات") { print } { item = /^\.TP/ }' |
    tr -d '\134' | grep -oE -- '--?[a-z][a-z-]*' | sort -u
}
options() {
  local status=0 program page
  for pair in belvor:man1/belvor.1.gz belvor:ar/man1/belvor.1.gz belvor-store:man1/belvor-store.1.gz; do
    program=$tree/usr/lib/belvor/${pair%%:*}
    page=$tree/usr/share/man/${pair#*:}
    if ! diff <(help_options "$program") <(page_options "$page") >"$tmp/options.diff"; then
      echo "${pair%%:*} --help (<) and ${pair#*:} (>) differ:"
      cat "$tmp/options.diff"
      status=1
    elif [ "$(help_options "$program" | wc -l)" -lt 3 ]; then
      echo "${pair%%:*} --help lists hardly any option"
      status=1
    fi
  done
  return $status
}

version() {
  local program said status=0
  for program in belvor belvor-store; do
    said=$("$tree/usr/lib/belvor/$program" --version)
    echo "$said"
    [ "$said" = "$program $version" ] || { echo "expected \"$program $version\""; status=1; }
  done
  return $status
}

# The cycle in a private root: dpkg's own database and nothing else, no
# chroot (the package has no maintainer script to run in one; the cycle
# fails if it gains one), its dependencies taken as given.
cycle() {
  local r="$tmp/root" prev="$tmp/prev" home_file out
  local -a dpkg_root=(dpkg --root="$r" --log="$tmp/dpkg.log" --force-depends --force-bad-path)
  if dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E '(pre|post)(inst|rm)$'; then
    echo "the package has maintainer scripts: run this cycle in a chroot"
    return 1
  fi
  state() { dpkg-query --admindir="$r/var/lib/dpkg" -W -f='${Status} ${Version}' belvor 2>/dev/null || true; }
  listing() { (cd "$r" && find . -path ./var/lib/dpkg -prune -o -print | sort); }

  # The previous build: this one with a lower version and an autostart entry
  # that says something else, so that the upgrade changes the conffile.
  dpkg-deb -R "$deb" "$prev"
  sed -i "s/^Version: .*/Version: ${version}~previous/" "$prev/DEBIAN/control"
  sed -i 's/^Name=.*/Name=belvor/' "$prev/$autostart"
  (cd "$prev" && find . -path ./DEBIAN -prune -o -type f -printf '%P\n' | sort | xargs md5sum >DEBIAN/md5sums)
  dpkg-deb --root-owner-group -b "$prev" "$tmp/previous.deb" >/dev/null

  mkdir -p "$r/var/lib/dpkg/info" "$r/var/lib/dpkg/updates" "$r/var/lib/dpkg/triggers"
  touch "$r/var/lib/dpkg/status" "$r/var/lib/dpkg/available"
  # What a user made in their home: it outlives the package.
  home_file=home/pupil/.local/share/belvor/db_taim.mdb
  mkdir -p "$r/$(dirname "$home_file")"
  echo "the school's own times" >"$r/$home_file"
  listing >"$tmp/before"

  "${dpkg_root[@]}" -i "$tmp/previous.deb" >"$tmp/dpkg.out" 2>&1 || { cat "$tmp/dpkg.out"; return 1; }
  [ "$(state)" = "install ok installed ${version}~previous" ] || { echo "previous build: $(state)"; return 1; }
  dpkg-query --admindir="$r/var/lib/dpkg" -W -f='${Conffiles}\n' belvor | grep -q " /$autostart " ||
    { echo "/$autostart is not a conffile"; return 1; }

  # The administrator turns the entry on; the upgrade brings another: dpkg
  # asks, the answer keeps the administrator's, the new one lands beside it.
  sed -i 's/^Hidden=true/Hidden=false/' "$r/$autostart"
  out=$(printf 'N\n' | "${dpkg_root[@]}" -i "$deb" 2>&1) || { echo "$out"; return 1; }
  echo "$out" | grep -q "Configuration file '/$autostart'" || { echo "$out"; echo "the upgrade did not ask about /$autostart"; return 1; }
  [ "$(state)" = "install ok installed $version" ] || { echo "after the upgrade: $(state)"; return 1; }
  grep -qx 'Hidden=false' "$r/$autostart" || { echo "the upgrade overwrote the administrator's /$autostart"; return 1; }
  cmp -s "$tree/$autostart" "$r/$autostart.dpkg-dist" || { echo "the new /$autostart is not beside the kept one"; return 1; }
  [ -x "$r/usr/lib/belvor/belvor" ] && [ -f "$r/usr/share/belvor/components.ini" ] || { echo "files missing after the upgrade"; return 1; }

  # Remove keeps the conffile; purge takes everything of the package.
  "${dpkg_root[@]}" -r belvor >"$tmp/dpkg.out" 2>&1 || { cat "$tmp/dpkg.out"; return 1; }
  [ "$(state)" = "deinstall ok config-files $version" ] || { echo "after remove: $(state)"; return 1; }
  grep -qx 'Hidden=false' "$r/$autostart" || { echo "remove took the administrator's /$autostart"; return 1; }
  [ ! -e "$r/usr/lib/belvor" ] || { echo "remove left /usr/lib/belvor"; return 1; }
  "${dpkg_root[@]}" -P belvor >"$tmp/dpkg.out" 2>&1 || { cat "$tmp/dpkg.out"; return 1; }
  [ -z "$(state)" ] || { echo "after purge: $(state)"; return 1; }
  listing >"$tmp/after"
  diff "$tmp/before" "$tmp/after" || { echo "the purge left the lines marked > behind"; return 1; }
  grep -qx "the school's own times" "$r/$home_file" || { echo "the purge touched the user's own file"; return 1; }
}

failed=()
for check in build_depends run_lintian appstream desktop hardening manuals options version cycle; do
  started=$SECONDS
  echo "== $check"
  if (set -e; "$check"); then
    echo "== $check: passed ($((SECONDS - started)) s)"
  else
    echo "== $check: FAILED"
    failed+=("$check")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "package checks failed: ${failed[*]}"
  exit 1
fi
echo "package checks passed"
