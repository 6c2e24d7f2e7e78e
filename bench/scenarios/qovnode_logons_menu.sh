# Many callers logging on at once through qovnode, the whole logon (the
# probe, the colour question, first and last name, the password) to the
# menu shell's first screen, against as many through telnetd to a program
# that writes the same bytes. Every caller gives the same name.
# shellcheck source=/dev/null
source "$top/bench/scenarios/qovnode_logons.sh"
DESCRIPTION="256 whole logons at once, to the menu, vs telnetd and the same bytes"
STEPS=menu
