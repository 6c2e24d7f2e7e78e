# What make install puts under the prefix besides the programs: the manual
# pages, the systemd units, a skeleton board and the batch examples. Last of
# all, the list of installed files for make uninstall.
file(GLOB qov_pages1 ${CMAKE_SOURCE_DIR}/doc/*.1)
file(GLOB qov_pages5 ${CMAKE_SOURCE_DIR}/doc/*.5)
install(FILES ${qov_pages1} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${qov_pages5} DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)

# The units run the installed programs.
set(QOV_BINDIR ${CMAKE_INSTALL_FULL_BINDIR})
foreach(unit qov-nightly qov-lastcall)
  configure_file(${CMAKE_SOURCE_DIR}/share/systemd/${unit}.service.in
                 ${CMAKE_BINARY_DIR}/systemd/${unit}.service @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/systemd/${unit}.service
                ${CMAKE_SOURCE_DIR}/share/systemd/${unit}.timer
          DESTINATION ${CMAKE_INSTALL_DATADIR}/qov/systemd)
endforeach()
# The telnet line: a socket that starts one qovnode per call.
configure_file(${CMAKE_SOURCE_DIR}/share/systemd/qovnode@.service.in
               ${CMAKE_BINARY_DIR}/systemd/qovnode@.service @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/systemd/qovnode@.service
              ${CMAKE_SOURCE_DIR}/share/systemd/qovnode.socket
        DESTINATION ${CMAKE_INSTALL_DATADIR}/qov/systemd)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/share/examples/nightly.sh
        DESTINATION ${CMAKE_INSTALL_DATADIR}/qov/examples)
install(FILES ${CMAKE_SOURCE_DIR}/share/examples/crontab
        DESTINATION ${CMAKE_INSTALL_DATADIR}/qov/examples)

# The skeleton board: the demo board's menus, configuration files, host
# files, name lists, date files and texts, without its users, messages,
# call log and file areas.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/skeleton.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/skeleton
  COMMAND make_demo_board ${CMAKE_BINARY_DIR}/skeleton
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/skeleton.stamp
  DEPENDS make_demo_board
  COMMENT "The skeleton board")
add_custom_target(skeleton_board DEPENDS ${CMAKE_BINARY_DIR}/skeleton.stamp)
add_dependencies(programs skeleton_board)
install(DIRECTORY ${CMAKE_BINARY_DIR}/skeleton/BBS
        DESTINATION ${CMAKE_INSTALL_DATADIR}/qov/board
        FILES_MATCHING
        PATTERN "*.MNU" PATTERN "*.CNF" PATTERN "COLOUR.HST" PATTERN "FILES.HST"
        PATTERN "MESSAGES.HST" PATTERN "*.LST" PATTERN "DATES.*" PATTERN "*.TXT"
        PATTERN "MAIL" EXCLUDE PATTERN "LOGS" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/share/board-README
        DESTINATION ${CMAKE_INSTALL_DATADIR}/qov/board RENAME README)

# The bridge that serves the browser page and joins it to the telnet line.
set(QOV_WEBDIR ${CMAKE_INSTALL_FULL_DATADIR}/qov/web)
configure_file(${CMAKE_SOURCE_DIR}/share/systemd/qov-web.service.in
               ${CMAKE_BINARY_DIR}/systemd/qov-web.service @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/systemd/qov-web.service DESTINATION ${CMAKE_INSTALL_DATADIR}/qov/systemd)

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
