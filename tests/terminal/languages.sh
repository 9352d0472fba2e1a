#!/usr/bin/env bash
# German and Hebrew screens at 80x24 against expected captures (fixtures/*.txt): the welcome
# page and the name and master drive page of the create wizard, Hebrew with the console's
# right-to-left window (--parent rtl) so that the pages are mirrored. UPDATE_FIXTURES=1 writes
# the captures instead.
source "$(dirname "$0")/tmux.sh"
fixtures="$(dirname "$0")/fixtures"

# same NAME: the screen as the fixture NAME has it.
same() {
  local expected="$fixtures/$1.txt"
  tmux_screen >"$WORK/$1.txt"
  if [ "${UPDATE_FIXTURES:-}" = 1 ]; then
    cp "$WORK/$1.txt" "$expected"
    return
  fi
  diff -u "$expected" "$WORK/$1.txt" || fail "the $1 screen differs from its capture"
}

run() {
  local lang=$1 parent=$2 prefix=$3 welcome=$4 page=$5
  tmux_stop
  TEST_LANG=$lang tmux_start 80 24 \
    "'$RAIDWIZ' --install-dir '$(dirname "$RAIDWIZ")' --parent $parent create; echo exit=\$?"
  tmux_wait "$welcome"
  same "$prefix-welcome"
  tmux_keys Enter
  tmux_wait "$page"
  same "$prefix-name-page"
  tmux_keys Escape
  tmux_wait_end "exit=3"
}

run de_DE.UTF-8 window de "Willkommen beim Assistenten" "Volumenamen bestätigen"

# The German update policy page: its subtitle and both policies whole at 80x24, the blank rows of
# the group given up for them.
tmux_stop
TEST_LANG=de_DE.UTF-8 tmux_start 80 24 \
  "'$RAIDWIZ' --install-dir '$(dirname "$RAIDWIZ")' create; echo exit=\$?"
tmux_wait "Willkommen beim Assistenten"
tmux_keys Enter
tmux_wait "Volumenamen bestätigen"
tmux_keys F6
tmux_wait "Wiederherstellungslaufwerk auswählen"
tmux_keys F6
tmux_wait "Aktualisierungsrichtlinie auswählen"
for words in "wählen Sie 'Volume ändern'." "Maustaste auf das Volume klicken und 'Volume aktualisieren'" \
  "Kopiert werden nur die Änderungen seit der letzten" "Aktualisierung."; do
  tmux_screen | grep -qF "$words" || fail "the policy page cuts: $words"
done
tmux_keys Escape
tmux_wait_end "exit=3"
run he_IL.UTF-8 rtl he "לוטיב" "[Recovery_0000"

# Hebrew under a character set without Hebrew letters (ISO-8859-1, or ASCII where the system
# lacks that locale), named by LANG or by LC_ALL: the run speaks English, no text is '?'.
for how in "LANG=he_IL.ISO-8859-1" "LC_ALL=he_IL.ISO-8859-1"; do
  tmux_stop
  tmux_start 80 24 \
    "export $how; '$RAIDWIZ' --install-dir '$(dirname "$RAIDWIZ")' create; echo exit=\$?"
  tmux_wait "Welcome to the Create Recovery Volume Wizard"
  tmux_screen | grep -q '[?]' && fail "$how: a text drawn as '?'"
  tmux_keys Enter
  tmux_wait "[Recovery_0000"
  tmux_screen | grep -q '[?]' && fail "$how: a text drawn as '?'"
  tmux_keys Escape
  tmux_wait_end "exit=3"
done
echo PASS
