# Many callers logging on at once through qovnode on loopback telnet lines,
# to the logon's first question (the character-set probe answered, the
# colour question shown), against as many through telnetd to a program that
# writes the same bytes; every call at once, timed from the first connect
# to the last question.
# shellcheck source=/dev/null
source "$top/bench/scenarios/qovnode_one_call.sh"
DESCRIPTION="256 logons at once to the first question, vs telnetd and the same bytes"
STEPS=logon
ROUNDS=9
calls() { if [ "$SIZE" = small ]; then echo 4; else echo 256; fi; }
