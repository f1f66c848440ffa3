#!/bin/bash
# The bash completion of tessel, against the real program: commands, options,
# option values and file names, case by case.
# usage: completion.sh COMPLETION_FILE BIN_DIR
set -u
completion=$1
PATH=$2:$PATH
export TESSEL_SERIAL_PORTS=/dev/ttyFAKE0:/dev/ttyFAKE1
export XDG_CONFIG_HOME=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$work" "$XDG_CONFIG_HOME"' EXIT
shopt -s extglob
# shellcheck source=/dev/null
source "$completion"

cd "$work" || exit 1
mkdir sites
touch a.par b.par c.bin notes.txt old.PAR

failures=0
# expect "LINE TYPED SO FAR" "sorted candidates, space-separated"
expect()
{
    local line=$1 want=$2 got
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _tessel
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort -u | tr '\n' ' ')
    got=${got% }
    if [[ $got != "$want" ]]; then
        echo "FAIL: '$line' gave [$got], expected [$want]"
        failures=$((failures + 1))
    fi
}

expect "tessel " "diff identify logo logs monitor ports read report scan update watch write"
expect "tessel w" "watch write"
expect "tessel --lang pt " "diff identify logo logs monitor ports read report scan update watch write"
expect "tessel --" "--help --lang --version"
expect "tessel --lang " "en es pt"
expect "tessel scan --" "--help --json --lang --max-seconds --timeout-ms --wait-ms"
expect "tessel read --o" "--out"
expect "tessel read --out " "a.par b.par sites"
expect "tessel write " "a.par b.par sites"
expect "tessel write a" "a.par"
expect "tessel --lang en write a.par --port " "/dev/ttyFAKE0 /dev/ttyFAKE1"
expect "tessel update " "c.bin sites"
expect "tessel update --port /dev/ttyFAKE1 " "c.bin sites"
expect "tessel scan --timeout-ms " ""
expect "tessel ports " ""
expect "tessel frobnicate " ""

# Every command the program lists completes its own options.
for command in $(tessel --help | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z0-9-]*\).*/\1/p'); do
    options=$(tessel "$command" --help | sed -n '/^Options:/,/^$/s/^  \(-[a-z], \)\{0,1\}\(--[a-z0-9-]*\).*/\2/p' | sort | tr '\n' ' ')
    expect "tessel $command --" "${options% }"
done

((failures == 0)) && echo "all cases pass"
exit $((failures > 0))
