#!/usr/bin/env bash
# Prints the desktop entry for the Tagvane installed as EXECUTABLE, made from
# the template data/tagvane.desktop.in: what `make install` writes into the
# desktop's application menu, and what the tests validate.
# usage: desktop-entry.sh TEMPLATE EXECUTABLE
set -euo pipefail
template=$1
executable=$2

# The menu starts the program from anywhere: its path must be absolute.
case $executable in
  /*) ;;
  *) executable=$(pwd -P)/$executable ;;
esac
if [[ $executable == *$'\n'* || $executable == *$'\r'* ]]; then
  echo "desktop-entry.sh: a program path with a line break cannot stand in a desktop entry" >&2
  exit 1
fi
if ! printf '%s' "$executable" | iconv -f UTF-8 -t UTF-8 >/dev/null 2>&1; then
  echo "desktop-entry.sh: the program path is not UTF-8 text, as a desktop entry must be" >&2
  exit 1
fi

bs='\'
# A value of type string: a backslash is written as two.
string_value() {
  local text=$1
  printf '%s' "${text//"$bs"/"$bs$bs"}"
}
# One argument of Exec, always quoted: inside the quotes ", `, $ and \ take
# a backslash; the value as a whole is then a string (above), and a % is
# written as %% so that it is not read as a field code.
exec_argument() {
  local text=$1
  text=${text//"$bs"/"$bs$bs"}
  text=${text//'"'/"$bs\""}
  text=${text//'`'/"$bs\`"}
  text=${text//'$'/"$bs\$"}
  text=$(string_value "\"$text\"")
  printf '%s' "${text//%/%%}"
}

exec_value=$(exec_argument "$executable")
tryexec_value=$(string_value "$executable")
while IFS= read -r line || [[ -n $line ]]; do
  line=${line//@EXEC@/"$exec_value"}
  line=${line//@TRYEXEC@/"$tryexec_value"}
  printf '%s\n' "$line"
done <"$template"
