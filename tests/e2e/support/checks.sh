# Named checks and their tally, shared by the end-to-end tests; sourced, not
# run (support/window.sh sources it too, so a script run under in_xvfb has it).

failures=0
passed=0

# Compares a value with the one it should have; says PASS or FAIL by name.
expect() {  # name, expected, actual
  if [ "$2" = "$3" ]; then
    echo "PASS: $1"; passed=$((passed + 1))
  else
    echo "FAIL: $1 (expected $2, got $3)"; failures=$((failures + 1))
  fi
}

# Runs a command; says PASS by name when it succeeds, FAIL when it does not.
expect_ok() {  # name, command...
  local name=$1; shift
  if "$@"; then
    echo "PASS: $name"; passed=$((passed + 1))
  else
    echo "FAIL: $name"; failures=$((failures + 1))
  fi
}

# A failure told in the caller's own words.
fail() {  # words...
  echo "FAIL: $*"; failures=$((failures + 1))
}

# A success told in the caller's own words.
pass() {  # words...
  echo "PASS: $*"; passed=$((passed + 1))
}

# Prints the tally; returns non-zero when any check failed. A script that
# only tells failures (fail) has no passes to count.
checks_done() {
  if [ "$passed" = 0 ]; then echo "$failures failed"; else echo "$passed passed, $failures failed"; fi
  [ "$failures" = 0 ]
}

# The sanitizer settings a sanitized build's tests run with, as env
# arguments, for a program started with a cleared environment (env -i,
# setpriv --reset-env): its reports still go where the test looks for them.
# Empty in a normal build.
sanitizer_env=()
for sanitizer_variable in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  [ -z "${!sanitizer_variable:-}" ] || sanitizer_env+=("$sanitizer_variable=${!sanitizer_variable}")
done
