#!/bin/sh
# The board's nightly jobs, quiet when all is well: the programs' normal
# output goes to /dev/null (or a log), a failure's message to standard error
# (cron mails it, systemd keeps it in the journal) and set -e stops the rest.
# Run it as often as you like: dagvisor and tirvamol let each job run once.
set -e
cd /srv/bbs/sysop
if dagvisor nightly.flg > /dev/null; then          # 0 the first time today
  (cd /srv/bbs/events && ./qovevnt3 /srv/bbs/text/events.txt) > /dev/null
  printf YY | qovmess3 /D01/01/95 > /dev/null      # one Y per message area
fi
if tirvamol weekly.flg /7-03:00 > /dev/null; then  # 7 days on, after 03:00
  qovuser3 /N:365 >> /var/log/bbs-purge.log
fi
