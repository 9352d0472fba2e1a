#!/usr/bin/env bash
# Keys as terminals send them, whatever TERM says: the cursor keys of both cursor-key modes
# (ESC [ B and ESC O B), function keys of the xterm family (ESC [ 17 ~ is F6, which vt100's
# terminfo does not list), keys typed ahead before the first paint (sent before keypad mode is
# on, so in normal mode). A sequence is read whole: none of its characters acts as a key of its
# own (the B of ESC [ B is no mnemonic for Back, nothing is typed into the name).
source "$(dirname "$0")/tmux.sh"

tmux_start 80 24 "sleep 0.3; TERM=vt100 '$RAIDWIZ' create; echo exit=\$?"
# Typed ahead: Enter, then Down in normal cursor-key mode.
tmux_keys Enter
tmux_keys -H 1b 5b 42
tmux_wait "Confirm Volume Name and Select Master Drive"
sleep 0.3
tmux_screen | grep -qF "[Recovery_0000 " || fail "the sequence typed into the name"
tmux_screen | grep -qF "Confirm Volume Name" || fail "the sequence left the page"
# F6 as the xterm family sends it: Next.
tmux_keys -H 1b 5b 31 37 7e
tmux_wait "Select Recovery Drive"
tmux_keys -H 1b 5b 31 37 7e
tmux_wait "Select Update Policy"
# Down in normal mode, then Up in keypad mode: the radio buttons, never Back.
tmux_keys -H 1b 5b 42
tmux_wait "( ) Continuous"
tmux_screen | grep -qF "Select Update Policy" || fail "ESC [ B left the page"
tmux_keys -H 1b 4f 41
tmux_wait "( ) Update on request"
# A cursor key with a modifier (Ctrl-Down) is that key; a sequence this front end does not know
# (ESC [ 99 z) is no key at all.
tmux_keys -H 1b 5b 31 3b 35 42 1b 5b 39 39 7a
tmux_wait "( ) Continuous"
tmux_keys -H 1b 5b 41
tmux_wait "( ) Update on request"
tmux_screen | grep -qF "Select Update Policy" || fail "a sequence left the page"
# F1 (as the xterm family sends it, ESC O P) shows the keys; Enter closes the box, the page stays.
tmux_keys -H 1b 4f 50
tmux_wait "F1: these keys"
tmux_screen | grep -qF "Esc, F10, Ctrl-C: Cancel" || fail "the keys box lacks Cancel"
tmux_keys Enter
tmux_wait_gone "F1: these keys"
tmux_screen | grep -qF "Select Update Policy" || fail "the keys box left the page"
# A lone Esc still cancels.
tmux_keys Escape
tmux_wait_end "exit=3"
echo PASS
