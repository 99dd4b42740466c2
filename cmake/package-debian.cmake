# The POSIX install's documents and the Debian package, as Debian's policy
# has them: the licence as a machine-readable copyright file, a compressed
# changelog and manual page, bash completion, section education.

install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The licence in the copyright file's own format: its text indented, its
# empty lines a single point.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE suite_license)
string(REGEX REPLACE "^.*\nCopyright [^\n]*\n\n" "" SUITE_LICENSE_TEXT "${suite_license}")
string(STRIP "${SUITE_LICENSE_TEXT}" SUITE_LICENSE_TEXT)
string(REGEX REPLACE "\n\n" "\n.\n" SUITE_LICENSE_TEXT "${SUITE_LICENSE_TEXT}")
string(REGEX REPLACE "\n" "\n " SUITE_LICENSE_TEXT " ${SUITE_LICENSE_TEXT}")
set(suite_copyright ${CMAKE_BINARY_DIR}/doc/copyright)
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${suite_copyright} @ONLY)
install(FILES ${suite_copyright} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The changelog's newest entry is this version's.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog suite_newest LIMIT_COUNT 1)
if(NOT suite_newest MATCHES "^console-suite \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog does not begin with version ${PROJECT_VERSION}")
endif()

# The manual page, with this version and the packages' date.
set(suite_man_page ${CMAKE_BINARY_DIR}/man/console-suite.1)
configure_file(${CMAKE_SOURCE_DIR}/man/console-suite.1.in ${suite_man_page} @ONLY)

# The changelog and the manual page are compressed as Debian's policy asks,
# where gzip is found (-n: no name or time in the header, so that two builds
# give the same file).
find_program(SUITE_GZIP gzip)
set(suite_compressed "")
function(suite_compress source name destination)
  if(NOT SUITE_GZIP)
    install(FILES ${source} DESTINATION ${destination} RENAME ${name})
    return()
  endif()
  set(copy ${CMAKE_BINARY_DIR}/compressed/${name})
  add_custom_command(
    OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${SUITE_GZIP} -9nf ${copy}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  install(FILES ${copy}.gz DESTINATION ${destination})
  set(suite_compressed ${suite_compressed} ${copy}.gz PARENT_SCOPE)
endfunction()
suite_compress(${suite_man_page} console-suite.1 ${CMAKE_INSTALL_MANDIR}/man1)
suite_compress(${CMAKE_SOURCE_DIR}/packaging/changelog changelog ${CMAKE_INSTALL_DOCDIR})
if(suite_compressed)
  add_custom_target(compressed_documents ALL DEPENDS ${suite_compressed})
endif()

# The completion goes where bash-completion looks for it under this prefix,
# as its own pkg-config file says (its folder follows the prefix, not this
# install's data folder); without that file, where it looks by default.
set(suite_completions share/bash-completion/completions)
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --define-variable=prefix=${CMAKE_INSTALL_PREFIX}
      --variable=completionsdir bash-completion
    OUTPUT_VARIABLE suite_found_completions OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND IS_ABSOLUTE "${suite_found_completions}")
    # Relative to the prefix where it is inside it, so that the packages,
    # made for another prefix, take it along.
    file(RELATIVE_PATH suite_completions ${CMAKE_INSTALL_PREFIX} ${suite_found_completions})
    if(suite_completions MATCHES "^\\.\\.(/|$)")
      set(suite_completions ${suite_found_completions})
    endif()
  endif()
endif()
set(SUITE_INSTALL_COMPLETIONSDIR ${suite_completions} CACHE PATH
  "Where bash completion scripts go (relative: to the install prefix)")
install(FILES ${CMAKE_BINARY_DIR}/launcher/completion/console-suite
  DESTINATION ${SUITE_INSTALL_COMPLETIONSDIR})

# A stripped install also drops the compilers' notes (.comment), as
# Debian's own strip does.
find_program(SUITE_OBJCOPY NAMES ${CMAKE_OBJCOPY} objcopy)
if(SUITE_OBJCOPY)
  set(suite_executables ${SUITE_INSTALL_BINDIR}/console-suite)
  foreach(program IN LISTS SUITE_BUILT_PROGRAMS)
    list(APPEND suite_executables ${SUITE_INSTALL_PROGRAMDIR}/${program})
  endforeach()
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(file ${suite_executables})
        execute_process(COMMAND \"${SUITE_OBJCOPY}\" --remove-section=.comment
          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${file}\" COMMAND_ERROR_IS_FATAL ANY)
      endforeach()
    endif()")
endif()

# ---- The Debian package and the tarball ----

string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Calculators, games against the computer, a heart monitor, registers of"
  "records and short teaching demos on functions and parameter passing: each"
  "a small program that talks to one person at the terminal through menus and"
  "prompts. The command console-suite lists them and runs the one chosen; see"
  "console-suite(1).")
get_target_property(suite_sound console_terminal SUITE_SOUND_LIBRARY)
if(NOT suite_sound)
  string(APPEND CPACK_PACKAGE_DESCRIPTION "\n"
    "This build is without sound: every tone is a silence of its own length and"
    "\nthe wave sounds are silent.")
endif()
set(CPACK_GENERATOR DEB TGZ)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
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
if(suite_sound)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libsdl2-2.0-0)
endif()
