# bash completion for tessel: commands, options, their values and file names.
# Everything is read from `tessel --help` and `tessel COMMAND --help`, so the
# completion always matches the installed program.

# The lines of one section ("Commands:", "Options:") of a help text.
_tessel_section()
{
    local text=$1 title=$2 line inside=0
    while IFS= read -r line; do
        if [[ $line == "$title" ]]; then
            inside=1
        elif ((inside)); then
            [[ -z $line ]] && break
            printf '%s\n' "$line"
        fi
    done <<<"$text"
}

# "name value" for each option of a help text (value empty for a switch).
_tessel_options()
{
    local line
    while IFS= read -r line; do
        [[ $line =~ ^\ \ (-[a-z],\ )?--([a-z][a-z0-9-]*)(\ ([^ ]+))? ]] &&
            printf '%s %s\n' "${BASH_REMATCH[2]}" "${BASH_REMATCH[4]}"
    done < <(_tessel_section "$1" "Options:")
}

# Files with one of the extensions in $2 (e.g. "FILE.par" or "SHEET.pdf|.html"),
# and folders to walk into; any file when the word names no extension.
_tessel_files()
{
    local cur=$1 spec=$2 ext IFS=$'\n'
    compopt -o filenames 2>/dev/null
    if [[ $spec != *.* ]]; then
        COMPREPLY+=($(compgen -f -- "$cur"))
        return
    fi
    COMPREPLY+=($(compgen -d -- "$cur"))
    while [[ $spec =~ \.([A-Za-z0-9]+) ]]; do
        ext=${BASH_REMATCH[1]}
        spec=${spec//".$ext"/}
        COMPREPLY+=($(compgen -f -X "!*.$ext" -- "$cur"))
    done
}

# Completes the value of option $2 taking the value named $3.
_tessel_value()
{
    local cur=$1 option=$2 value=$3 IFS=$'\n'
    if [[ $option == port ]]; then
        COMPREPLY=($(compgen -W "$("${_tessel_program:-tessel}" ports 2>/dev/null)" -- "$cur"))
    elif [[ $value == *\|* && $value != *.* ]]; then
        COMPREPLY=($(compgen -W "${value//|/$'\n'}" -- "$cur"))
    elif [[ $value == *.* || $value == FILE || $value == DIR || $value == PATH || $value == PICTURE ]]; then
        _tessel_files "$cur" "$value"
    fi
}

_tessel()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local program=${COMP_WORDS[0]}
    local _tessel_program=$program
    COMPREPLY=()

    local top command= i word name value
    top=$("$program" --help 2>/dev/null) || return
    local -A takes_value=()
    while read -r name value; do
        [[ -n $value ]] && takes_value[$name]=$value
    done < <(_tessel_options "$top")

    # The command is the first word that is neither an option nor its value.
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $word == --* ]]; then
            [[ -n ${takes_value[${word#--}]-} ]] && ((i++))
        elif [[ $word != -* ]]; then
            command=$word
            break
        fi
    done

    local help=$top
    if [[ -n $command ]]; then
        help=$("$program" "$command" --help 2>/dev/null) || return
        takes_value=()
        while read -r name value; do
            [[ -n $value ]] && takes_value[$name]=$value
        done < <(_tessel_options "$help")
    fi

    if [[ $prev == --* && -n ${takes_value[${prev#--}]-} ]]; then
        _tessel_value "$cur" "${prev#--}" "${takes_value[${prev#--}]-}"
        return
    fi

    if [[ $cur == -* ]]; then
        local options=
        while read -r name value; do
            options+="--$name"$'\n'
        done < <(_tessel_options "$help")
        [[ -z $command ]] && options+="--version"$'\n'
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    if [[ -z $command ]]; then
        local commands=
        while IFS= read -r word; do
            [[ $word =~ ^\ \ ([a-z][a-z0-9-]*) ]] && commands+="${BASH_REMATCH[1]}"$'\n'
        done < <(_tessel_section "$top" "Commands:")
        COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        return
    fi

    # Arguments: the words of the usage line that are neither options nor
    # their values, e.g. FILE.par, SHEET.pdf|.html or faults|events.
    local usage skip=0 words= files=
    usage=$(head -n 1 <<<"$help")
    usage=${usage#*"tessel $command"}
    usage=${usage//[\[\]\(\)]/ }
    for word in $usage; do
        if ((skip)); then
            skip=0
        elif [[ $word == --* ]]; then
            [[ -n ${takes_value[${word#--}]-} ]] && skip=1
        elif [[ $word == "|" || $word == -* ]]; then
            :
        elif [[ $word =~ ^[a-z][a-z0-9|-]*$ ]]; then
            words+=" ${word//|/ }"
        else
            files+="|$word"
        fi
    done
    [[ -n $words ]] && COMPREPLY=($(compgen -W "$words" -- "$cur"))
    [[ -n $files ]] && _tessel_files "$cur" "$files"
}

complete -F _tessel tessel
