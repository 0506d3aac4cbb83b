# bash completion for glyphcut, glyphcut-convert and glyphcut-export.
# The options and what they take are read from the program's own --help,
# so an option that a program gains is completed without a change here:
#   "  -o, --output=FILE   ..."  completes -o and --output=, then file names
#   "Usage: PROGRAM ... INPUT.bmp"  completes .bmp files and folders as input

# Fills the arrays of _glyphcut with what "$1 --help" lists.
_glyphcut_read_help()
{
    local line optcol item name value items
    while IFS= read -r line; do
        if [[ $line =~ ^Usage:.*\.([A-Za-z0-9]+)\]?$ ]]; then
            input_extension=${BASH_REMATCH[1]}
            continue
        fi
        [[ $line =~ ^[[:space:]]+(-[^[:space:]].*)$ ]] || continue
        # The option column ends where two blanks start the description.
        optcol=${BASH_REMATCH[1]%%  *}
        value=
        [[ $optcol =~ [=\ ]([A-Z][A-Z0-9_]*)$ ]] && value=${BASH_REMATCH[1]}
        IFS=, read -ra items <<<"$optcol"
        for item in "${items[@]}"; do
            item=${item# }
            name=${item%%[= ]*}
            [[ $name == -?* ]] || continue
            if [[ -n $value ]]; then
                takes[$name]=$value
                [[ $name == --* ]] && name+==
            fi
            options+=("$name")
        done
    done < <(LC_ALL=C "$1" --help 2>/dev/null)
}

_glyphcut()
{
    local cur prev words cword split
    _init_completion -s || return

    local -a options=()
    local -A takes=()
    local input_extension=
    _glyphcut_read_help "$1"

    if [[ -n ${takes[$prev]-} ]]; then
        # A value: file names where the help says FILE or DIR, else nothing.
        case ${takes[$prev]} in
        *FILE*) _filedir ;;
        *DIR*) _filedir -d ;;
        esac
        return
    fi
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "${options[*]}" -- "$cur"))
        [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
        return
    fi
    _filedir "$input_extension"
}
complete -F _glyphcut glyphcut glyphcut-convert glyphcut-export
