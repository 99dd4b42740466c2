# Installing the suite and packaging it.
#
#   cmake --install build --prefix P    P/bin: the terminal programs
#                                       P/share/console-suite: the wave files
#                                       P/share/doc/console-suite: the README
#                                       P/share/man/man6: the suite's manual page
#   cpack --config build/CPackConfig.cmake    a .deb and a .tar.gz of the same tree
#
# Only the terminal programs are installed: the recording builds are for the
# tests. An installed program finds the wave files from its own folder
# (SUITE_DATA_FROM_PROGRAMS), so the tree works wherever it is unpacked.

install(TARGETS ${SUITE_BUILT_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

list(TRANSFORM SUITE_SOUNDS PREPEND ${CMAKE_SOURCE_DIR}/sounds/ OUTPUT_VARIABLE suite_sound_files)
install(FILES ${suite_sound_files} DESTINATION ${SUITE_INSTALL_DATADIR})

install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual page, with this version, compressed as Debian's policy asks
# where gzip is found (-n: no name or time in the header, so that two builds
# give the same file).
set(suite_man_page ${CMAKE_BINARY_DIR}/man/console-suite.6)
configure_file(${CMAKE_SOURCE_DIR}/man/console-suite.6.in ${suite_man_page} @ONLY)
find_program(SUITE_GZIP gzip)
if(SUITE_GZIP)
  set(suite_man_copy ${CMAKE_BINARY_DIR}/man/compressed/console-suite.6)
  add_custom_command(
    OUTPUT ${suite_man_copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${suite_man_page} ${suite_man_copy}
    COMMAND ${SUITE_GZIP} -9nf ${suite_man_copy}
    DEPENDS ${suite_man_page}
    COMMENT "Compressing the manual page"
    VERBATIM)
  add_custom_target(man_page ALL DEPENDS ${suite_man_copy}.gz)
  install(FILES ${suite_man_copy}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  install(FILES ${suite_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()

# ---- Packages ----

set(CPACK_PACKAGE_NAME console-suite)
set(CPACK_PACKAGE_VENDOR "Console suite maintainers")
set(CPACK_PACKAGE_CONTACT
  "Console suite maintainers <maintainers@users.noreply.c-seed-8b2bc655.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "twenty-eight small interactive console programs for a terminal")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Calculators, games against the computer, a heart monitor, registers of"
  "records and short teaching demos on functions and parameter passing: each"
  "a small program that talks to one person at the terminal through menus and"
  "prompts. See console-suite(6).")
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The C and C++ run-time libraries the programs link, as dpkg-shlibdeps
# finds them with their versions; without it, the same names unversioned.
find_program(SUITE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(SUITE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
# SDL2 is loaded at the first sound, not linked: without it the programs
# run in silence, so it is recommended, not required.
get_target_property(suite_sound console_terminal SUITE_SOUND_LIBRARY)
if(suite_sound)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libsdl2-2.0-0)
endif()

include(CPack)
