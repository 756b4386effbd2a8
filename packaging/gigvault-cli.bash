# bash completion for gigvault-cli
_gigvault_cli() {
    local cur prev words cword
    _init_completion || return
    local commands="scan make-model create upgrade compact convert make-demo export import
        import-setlistfm undo-import unlinked find stats rebuild-flags report add-recording verify"
    local i cmd="" dir=""
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
        --dir) dir=${words[i + 1]}; ((i++)) ;;
        -*) ;;
        *) cmd=${words[i]}; break ;;
        esac
    done
    if [[ $prev == --dir ]]; then
        _filedir -d
        return
    fi
    if [[ -z $cmd ]]; then
        COMPREPLY=($(compgen -W "$commands --dir --help --version" -- "$cur"))
        return
    fi
    local opts=""
    case $cmd in
    compact) opts="--convert" ;;
    convert) opts="--any" ;;
    import) opts="--log --add-all --skip-all --ask --timeout --sections --live-start --rec-start" ;;
    import-setlistfm) opts="--log --add-all --skip-all --ask" ;;
    undo-import) opts="--yes" ;;
    unlinked) opts="pictures sounds" ;;
    find) opts="--tables" ;;
    stats) opts="songs years tours undated song tour --csv" ;;
    report) opts="--lib --status --issue --source --my-source --include-excluded --all-titles
        --date-list --recordings --all-dates --tours --overwrite" ;;
    add-recording) opts="--concert --per-disc --new-songs --decode --yes" ;;
    verify) opts="--decode" ;;
    esac
    case $prev in
    --dir | --log) _filedir; return ;;
    esac
    if [[ $cur == -* || $cmd == unlinked || $cmd == stats ]]; then
        COMPREPLY=($(compgen -W "$opts" -- "$cur"))
        [[ ${#COMPREPLY[@]} -gt 0 ]] && return
    fi
    _filedir
}
complete -F _gigvault_cli gigvault-cli
