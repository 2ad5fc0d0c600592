#!/bin/sh
# Starts belvor as the applications menu does: in the user's own working
# folder under the XDG data home, where belvor finds its store and sounds by
# name. Files missing there are copied from the shipped ones; a file that is
# there is never touched, so a school's own times and recordings stay.
# Installed as <prefix>/bin/belvor; the program itself lives in
# <prefix>/lib/belvor and the shipped files in <prefix>/share/belvor/workdir.
set -eu

self=$(readlink -f "$0")
prefix=$(dirname "$(dirname "$self")")
program=$prefix/lib/belvor/belvor
shipped=$prefix/share/belvor/workdir

# The XDG rule: an unset, empty or relative XDG_DATA_HOME means ~/.local/share.
case ${XDG_DATA_HOME:-} in
/*) data=$XDG_DATA_HOME ;;
*)
    if [ -z "${HOME:-}" ]; then
        echo "belvor: neither XDG_DATA_HOME nor HOME is set; no place for the working folder" >&2
        exit 1
    fi
    data=$HOME/.local/share
    ;;
esac
work=$data/belvor
if ! mkdir -p "$work"; then
    echo "belvor: cannot create the working folder $work" >&2
    exit 1
fi

# Copied under a temporary name and linked into place, so that two copies of
# belvor started at once never see half a file and never overwrite each other.
mode=$(printf '%o' $((0666 & ~0$(umask))))
for f in "$shipped"/*; do
    [ -f "$f" ] || continue
    target=$work/${f##*/}
    if [ -e "$target" ] || [ -L "$target" ]; then
        continue
    fi
    tmp=$(mktemp "$work/.belvor-copy.XXXXXX")
    if cp "$f" "$tmp" && chmod "$mode" "$tmp"; then
        ln "$tmp" "$target" 2>/dev/null || true
    else
        echo "belvor: cannot copy $f into $work" >&2
    fi
    rm -f "$tmp"
done

cd "$work"
# What a session's autostart entry should run: this launcher, not the program.
BELVOR_LAUNCHER=$self
export BELVOR_LAUNCHER
exec "$program" "$@"
