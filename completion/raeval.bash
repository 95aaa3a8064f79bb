# bash completion for raeval: its options, the values of --result and --dialect, and file names.
# The record of --why and the pattern of --why-not are the user's to write: nothing is offered.
# raeval takes options only before the file names, so none is offered after the first file name
# or after "--". Needs bash alone, not the bash-completion package's helpers.

_raeval()
{
    local current=${COMP_WORDS[COMP_CWORD]} previous=""
    ((COMP_CWORD > 1)) && previous=${COMP_WORDS[COMP_CWORD - 1]}
    local options="--help --version --result --check --compare --budget --counterexample --sql
        --dialect --sql-query-only --why --why-not --bag --explain --trace --threads"
    # "--result=c" arrives as the words "--result", "=" and "c", and "--result=" as "--result"
    # and "=".
    if [[ $current == = ]]; then
        current=""
    elif [[ $previous == = ]] && ((COMP_CWORD > 2)); then
        previous=${COMP_WORDS[COMP_CWORD - 2]}
    fi

    COMPREPLY=()
    case $previous in
        --result)
            mapfile -t COMPREPLY < <(compgen -W "csv tsv json markdown text" -- "$current")
            return
            ;;
        --dialect)
            mapfile -t COMPREPLY < <(compgen -W "sqlite postgresql duckdb" -- "$current")
            return
            ;;
        --budget | --threads | --why | --why-not)
            return
            ;;
        --counterexample)
            mapfile -t COMPREPLY < <(compgen -f -- "$current")
            return
            ;;
    esac

    local i word options_ended=0 value_next=0
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if ((value_next)); then
            value_next=0
            [[ $word == = ]] && value_next=1
            continue
        fi
        case $word in
            --) options_ended=1 ;;
            --result | --dialect | --budget | --threads | --counterexample | --why | --why-not)
                value_next=1
                ;;
            -?*) ;;
            *) options_ended=1 ;;
        esac
        ((options_ended)) && break
    done

    if ((!options_ended)) && [[ $current == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$current")
    else
        mapfile -t COMPREPLY < <(compgen -f -- "$current")
    fi
}
complete -o filenames -F _raeval raeval
