# Completion of tarnwick-convert's options and file names (bash).      -*- shell-script -*-

# Offers folders and the files that match a pattern. $1: what stands before
# the name in the word (-I when the name is glued to its letter); $2: the
# name so far; $3: the pattern of the files offered.
_tarnwick_convert_files() {
  local prefix=$1 name=$2 pattern=$3 p q
  local IFS=$'\n'
  for p in $(compgen -d -- "$name"); do
    printf -v q '%q' "$p"
    COMPREPLY+=("$prefix$q/")
  done
  for p in $(compgen -f -X "!$pattern" -- "$name"); do
    [[ -d $p ]] && continue
    printf -v q '%q' "$p"
    COMPREPLY+=("$prefix$q ")
  done
  # The entries carry their own ending: a slash for a folder, a blank for a file.
  compopt -o nospace 2>/dev/null
  return 0
}

_tarnwick_convert() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  local mxf='*.[mM][xX][fF]' qif='*.[qQ][iI][fF]'
  local targets='quicken gnucash kmymoney skrooge homebank'
  COMPREPLY=()
  # --for=NAME reaches here as the words "--for", "=" and "NAME".
  if [[ $prev == --for ]] || [[ $prev == = && ${COMP_WORDS[COMP_CWORD - 2]} == --for ]]; then
    [[ $cur == = ]] && cur=
    COMPREPLY=($(compgen -W "$targets" -- "$cur"))
    return 0
  fi
  case $prev in
    -I) _tarnwick_convert_files '' "$cur" "$mxf"; return ;;
    -O) _tarnwick_convert_files '' "$cur" "$qif"; return ;;
    -R | -P | --prices) _tarnwick_convert_files '' "$cur" '*'; return ;;
    -D) return ;;
  esac
  case $cur in
    -I?*) _tarnwick_convert_files -I "${cur#-I}" "$mxf" ;;
    -O?*) _tarnwick_convert_files -O "${cur#-O}" "$qif" ;;
    -R?*) _tarnwick_convert_files -R "${cur#-R}" '*' ;;
    -P?*) _tarnwick_convert_files -P "${cur#-P}" '*' ;;
    -*)
      COMPREPLY=($(compgen -W '-I -O -R -P -D --for= --prices --quiet --help --version' -- "$cur"))
      [[ ${COMPREPLY[*]} == --for= ]] && compopt -o nospace 2>/dev/null
      ;;
    *) _tarnwick_convert_files '' "$cur" "$mxf" ;;
  esac
  return 0
}

complete -F _tarnwick_convert tarnwick-convert
