# Installing the suite like any desktop program (`cmake --install`, `make install
# PREFIX=...`) and packaging it with CPack: a Debian package on Linux, an NSIS
# setup program on Windows.
include(GNUInstallDirs)

set(TESSEL_APP_ID com.orvane.TesselSuite)
set(TESSEL_PACKAGE_MAINTAINER "Orvane Suite Team <suite@orvane.example>"
    CACHE STRING "Maintainer field of the Debian package")
set(_pkg ${CMAKE_CURRENT_LIST_DIR})

set(_programs tessel tessel-suite)
if(TARGET tessel-sim)
  list(APPEND _programs tessel-sim)
endif()
install(TARGETS ${_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(UNIX AND NOT APPLE)
  # Menu entry, its icon (the suite's mark) and the software-centre description.
  install(FILES ${_pkg}/linux/${TESSEL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/src/gui/assets/mark.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${TESSEL_APP_ID}.svg)
  configure_file(${_pkg}/linux/${TESSEL_APP_ID}.metainfo.xml.in
                 ${CMAKE_BINARY_DIR}/packaging/${TESSEL_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${TESSEL_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${_pkg}/linux/tessel.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          RENAME tessel)
  install(FILES ${_pkg}/linux/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessel-suite)

  # Debian wants the changelog and the manual pages compressed.
  find_program(GZIP gzip REQUIRED)
  set(_changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
  add_custom_command(
    OUTPUT ${_changelog}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${_pkg}/linux/changelog ${_changelog}
    COMMAND ${GZIP} -9nf ${_changelog}
    DEPENDS ${_pkg}/linux/changelog
    VERBATIM)
  add_custom_target(package_changelog ALL DEPENDS ${_changelog}.gz)
  install(FILES ${_changelog}.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessel-suite)

  # Manual pages from each program's own --help, so that they list what the
  # programs really take.
  find_program(HELP2MAN help2man)
  if(HELP2MAN)
    set(_pages)
    foreach(program IN ITEMS tessel tessel-suite tessel-sim)
      if(NOT TARGET ${program})
        continue()
      endif()
      if(program STREQUAL "tessel")
        set(_what "command line of the generator-set controller suite")
      elseif(program STREQUAL "tessel-suite")
        set(_what "configure and monitor generator-set and transfer-switch controllers")
      else()
        set(_what "simulated generator-set controller on a pseudo-terminal")
      endif()
      set(_page ${CMAKE_BINARY_DIR}/packaging/man/${program}.1)
      add_custom_command(
        OUTPUT ${_page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/man
        COMMAND ${HELP2MAN} --no-info --section=1 "--name=${_what}"
                "--version-string=${PROJECT_VERSION}" --include=${_pkg}/man/${program}.h2m
                --output=${_page} $<TARGET_FILE:${program}>
        COMMAND ${GZIP} -9nf ${_page}
        DEPENDS ${program} ${_pkg}/man/${program}.h2m
        COMMENT "Manual page of ${program}"
        VERBATIM)
      list(APPEND _pages ${_page}.gz)
    endforeach()
    add_custom_target(manual_pages ALL DEPENDS ${_pages})
    install(FILES ${_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    message(WARNING "help2man not found: no manual pages (install help2man)")
  endif()
endif()

if(WIN32)
  # The version resource Explorer shows and the update check reads.
  configure_file(${_pkg}/windows/version.rc.in ${CMAKE_BINARY_DIR}/packaging/version.rc @ONLY)
  target_sources(tessel-suite PRIVATE ${CMAKE_BINARY_DIR}/packaging/version.rc)
  target_sources(tessel PRIVATE ${CMAKE_BINARY_DIR}/packaging/version.rc)
  set_target_properties(tessel-suite PROPERTIES WIN32_EXECUTABLE ON)

  # windeployqt copies the Qt libraries, plugins (platform, styles, image
  # formats, TLS) and the compiler runtime next to the installed programs.
  get_target_property(_qmake Qt6::qmake IMPORTED_LOCATION)
  get_filename_component(_qt_bin ${_qmake} DIRECTORY)
  find_program(WINDEPLOYQT windeployqt HINTS ${_qt_bin} REQUIRED)
  install(CODE "
    set(_bin \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    execute_process(
      COMMAND \"${WINDEPLOYQT}\" $<IF:$<CONFIG:Debug>,--debug,--release> --compiler-runtime
              --no-translations --dir \"\${_bin}\"
              \"\${_bin}/tessel-suite.exe\" \"\${_bin}/tessel.exe\"
      COMMAND_ERROR_IS_FATAL ANY)")
endif()

set(CPACK_PACKAGE_NAME tessel-suite)
set(CPACK_PACKAGE_VENDOR Orvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TESSEL_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configure and monitor generator-set and transfer-switch controllers")
# Lines shorter than 80 characters, as Debian wants them.
set(CPACK_PACKAGE_DESCRIPTION
    "Orvane Controllers Suite configures and monitors the Tessel line and CorvelF
generator-set and automatic-transfer-switch controllers over Modbus RTU on a
USB serial port: it finds the controller by itself, reads, edits, saves and
sends the parameters, monitors mains, generator and engine live, reads the
logs and updates the firmware.
The package holds the window (tessel-suite), the same suite on the command line
(tessel) and a simulated controller for training and tests (tessel-sim).
On Linux only members of the dialout group may open USB serial ports: add the
technician's account to it (adduser USER dialout) and log in again.")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Orvane Controllers Suite")

if(WIN32)
  set(CPACK_GENERATOR NSIS)
  # The name the version check downloads and starts.
  set(CPACK_PACKAGE_FILE_NAME TesselSuiteSetup-${PROJECT_VERSION})
  set(CPACK_PACKAGE_EXECUTABLES tessel-suite "Orvane Controllers Suite")
  set(CPACK_NSIS_DISPLAY_NAME "Orvane Controllers Suite")
  set(CPACK_NSIS_PACKAGE_NAME "Orvane Controllers Suite ${PROJECT_VERSION}")
  set(CPACK_NSIS_INSTALLED_ICON_NAME bin/tessel-suite.exe)
  set(CPACK_NSIS_MUI_FINISHPAGE_RUN tessel-suite.exe)
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  # tessel.exe on the PATH for scripts.
  set(CPACK_NSIS_MODIFY_PATH ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TESSEL_PACKAGE_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Dependencies from the libraries the programs link (dpkg-shlibdeps).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Qt's own captions in the file dialogs follow the window's language with these.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
endif()

include(CPack)
