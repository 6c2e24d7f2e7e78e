# What make install puts under the prefix besides the programs: the manual
# pages, the systemd units, a skeleton board and the batch examples. Last of
# all, the list of installed files for make uninstall.
file(GLOB qov_pages1 ${CMAKE_SOURCE_DIR}/doc/*.1)
file(GLOB qov_pages5 ${CMAKE_SOURCE_DIR}/doc/*.5)
install(FILES ${qov_pages1} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${qov_pages5} DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)

# The units and the batch examples run the installed programs; they are
# written for a board in /srv/bbs run by the account bbs on port 23, the
# values qovboard fills in with a board's own.
set(QOV_BINDIR ${CMAKE_INSTALL_FULL_BINDIR})
set(QOV_BOARD /srv/bbs)
set(QOV_USER bbs)
set(QOV_PORT 23)
set(QOV_WEB_PORT 8023)
set(QOV_WEBDIR ${CMAKE_INSTALL_FULL_DATADIR}/qov/web)
foreach(unit qovnode.socket qovnode@.service qov-web.service qov-nightly.service
             qov-nightly.timer qov-lastcall.service qov-lastcall.timer)
  configure_file(${CMAKE_SOURCE_DIR}/share/systemd/${unit}.in
                 ${CMAKE_BINARY_DIR}/systemd/${unit} @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/systemd/${unit} DESTINATION ${CMAKE_INSTALL_DATADIR}/qov/systemd)
endforeach()
# The front door's fail2ban filter and jail, for the sysop to copy into
# /etc/fail2ban.
install(FILES ${CMAKE_SOURCE_DIR}/share/fail2ban/qovnode-filter.conf
        DESTINATION ${CMAKE_INSTALL_DATADIR}/qov/fail2ban/filter.d RENAME qovnode.conf)
install(FILES ${CMAKE_SOURCE_DIR}/share/fail2ban/qovnode-jail.conf
        DESTINATION ${CMAKE_INSTALL_DATADIR}/qov/fail2ban/jail.d RENAME qovnode.conf)
foreach(example nightly.sh crontab xinetd sshd_config socat)
  configure_file(${CMAKE_SOURCE_DIR}/share/examples/${example}.in
                 ${CMAKE_BINARY_DIR}/examples/${example} @ONLY)
endforeach()
install(PROGRAMS ${CMAKE_BINARY_DIR}/examples/nightly.sh
        DESTINATION ${CMAKE_INSTALL_DATADIR}/qov/examples)
install(FILES ${CMAKE_BINARY_DIR}/examples/crontab ${CMAKE_BINARY_DIR}/examples/xinetd
              ${CMAKE_BINARY_DIR}/examples/sshd_config ${CMAKE_BINARY_DIR}/examples/socat
        DESTINATION ${CMAKE_INSTALL_DATADIR}/qov/examples)

# The skeleton board: what qovboard new makes for /srv/bbs, without any
# person in it (no user file, empty sub-sysop and member lists, no caller
# count) and without the links to the programs.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/skeleton.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/skeleton
  COMMAND qovboard skeleton ${CMAKE_BINARY_DIR}/skeleton ${CMAKE_INSTALL_FULL_BINDIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/skeleton.stamp
  DEPENDS qovboard
  COMMENT "The skeleton board")
add_custom_target(skeleton_board DEPENDS ${CMAKE_BINARY_DIR}/skeleton.stamp)
add_dependencies(programs skeleton_board)
install(DIRECTORY ${CMAKE_BINARY_DIR}/skeleton/ DESTINATION ${CMAKE_INSTALL_DATADIR}/qov/board
        USE_SOURCE_PERMISSIONS)
install(FILES ${CMAKE_SOURCE_DIR}/share/board-README
        DESTINATION ${CMAKE_INSTALL_DATADIR}/qov/board RENAME README)


install(PROGRAMS ${CMAKE_SOURCE_DIR}/web/qovweb DESTINATION ${CMAKE_INSTALL_BINDIR})

# The browser page, once tools/web-build.sh has put it together with its
# pinned terminal and font (make web does); without it everything else is
# installed and the install says what it left out.
install(DIRECTORY ${CMAKE_BINARY_DIR}/web/ DESTINATION ${CMAKE_INSTALL_DATADIR}/qov/web OPTIONAL)
install(CODE "
  if(NOT EXISTS \"${CMAKE_BINARY_DIR}/web/index.html\")
    message(STATUS \"Skipped: the browser page (share/qov/web), which is not built; make web builds it\")
  endif()
")

install(CODE "${QOV_INSTALL_RECORD_CODE}
  set(qov_lines \"\")
  foreach(f \${CMAKE_INSTALL_MANIFEST_FILES})
    string(APPEND qov_lines \"\$ENV{DESTDIR}\${f}\\n\")
  endforeach()
  file(WRITE \"\${qov_record}/qov-installed.txt\" \"\${qov_lines}\")
")
