# bash completion for raeval: its options, the values of --result, --dialect and --explain, and
# file names. Options may stand anywhere among the file names but after "--", so none is
# offered after "--". The record of --why and the pattern of --why-not are the user's to
# write: nothing is offered. Needs bash alone, not the bash-completion package's helpers.

_raeval()
{
    local current=${COMP_WORDS[COMP_CWORD]} previous=""
    ((COMP_CWORD > 1)) && previous=${COMP_WORDS[COMP_CWORD - 1]}
    local options="--help --version --result --tables --check --compare --budget --counterexample
        --sql --html --shell --dialect --sql-query-only --why --why-not --bag --strict-columns
        --explain --trace --threads"
    # "--result=c" arrives as the words "--result", "=" and "c", and "--result=" as "--result"
    # and "=". --explain takes a value only after "=".
    local after_equals=0
    if [[ $current == = ]]; then
        current=""
        after_equals=1
    elif [[ $previous == = ]] && ((COMP_CWORD > 2)); then
        previous=${COMP_WORDS[COMP_CWORD - 2]}
        after_equals=1
    fi
    if [[ $previous == --explain ]] && ((after_equals)); then
        mapfile -t COMPREPLY < <(compgen -W "auto always never" -- "$current")
        return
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
        --counterexample | --tables | --html)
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
            --result | --dialect | --budget | --threads | --counterexample | --tables | --html | \
                --why | --why-not)
                value_next=1
                ;;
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
