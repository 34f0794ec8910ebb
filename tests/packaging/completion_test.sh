#!/usr/bin/env bash
# The bash completion of kelvix and brevan, called as bash calls it: the words
# of a command line as bash splits them (at '=' too), the cursor in the last.
#   completion_test.sh COMPLETION_FILE
set -uo pipefail
completion=$1
source /usr/share/bash-completion/bash_completion || exit 1
source "$completion" || exit 1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir logs
touch run.jsonl script.keys roll.png

# compopt works only inside a completion bash started; here it is noted.
compopt() { :; }

failed=0
# check EXPECTED LINE: the completions at the end of LINE as typed, sorted and
# joined by blanks. Bash splits the line at blanks and around '='.
check() {
    local expected=$1 line=$2 word
    COMP_WORDS=()
    for word in $line; do
        while [[ $word == *=* ]]; do
            [[ -n ${word%%=*} ]] && COMP_WORDS+=("${word%%=*}")
            COMP_WORDS+=("=")
            word=${word#*=}
        done
        [[ -n $word ]] && COMP_WORDS+=("$word")
    done
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _kelvix "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs)
    if [[ $got != "$expected" ]]; then
        echo "FAIL: '$line': expected '$expected', got '$got'"
        failed=1
    else
        echo "ok: '$line' -> '$got'"
    fi
}

check "--display= --frames --help --keys --pixels= --record --version" "kelvix --"
check "--display= --frames --help --keys --pixels= --record --version" "brevan --display=headless --"
check "-h" "kelvix -h"
check "--pixels=" "brevan --pi"
check "headless" "kelvix --display=h"
check "headless terminal window" "kelvix --display="
check "headless terminal window" "kelvix --display "
check "sixel symbols" "brevan --pixels=s"
check "auto iterm2 kitty sixel symbols" "brevan --pixels "
check "logs roll.png run.jsonl script.keys" "kelvix --frames "
check "logs roll.png" "kelvix --record "
check "roll.png" "brevan --record=r"
check "run.jsonl" "kelvix --frames=ru"
check "@logs/ @roll.png @run.jsonl @script.keys" "kelvix --keys @"
check "@script.keys" "kelvix --keys=@s"
check "" "kelvix --keys Down"
check "" "kelvix --version "
check "" "kelvix --keys Enter wai"

exit $failed
