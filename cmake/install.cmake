# Installing the suite and packaging it.
#
# On a POSIX system, under the prefix P:
#   P/bin/console-suite                 the launcher, the one command in the PATH
#   P/libexec/console-suite/            the 28 programs, found from the launcher
#   P/share/console-suite/              handgame's wave files, found from the programs
#   P/share/doc/console-suite/          the README, the licence as copyright, changelog.gz
#   P/share/man/man1/console-suite.1.gz the manual page
#   P/share/bash-completion/completions/console-suite
# cpack makes a .deb and a .tar.gz of that tree.
#
# On Windows everything is in one folder: the programs, console-suite.exe,
# the wave files, README.txt and LICENSE.txt; cpack makes a zip of it and an
# NSIS installer.
#
# Only the terminal programs are installed: the recording builds are for the
# tests. Every path between the parts is relative, so the tree works
# wherever it is unpacked.

install(TARGETS ${SUITE_BUILT_PROGRAMS} RUNTIME DESTINATION ${SUITE_INSTALL_PROGRAMDIR})
install(TARGETS console-suite RUNTIME DESTINATION ${SUITE_INSTALL_BINDIR})

list(TRANSFORM SUITE_SOUNDS PREPEND ${CMAKE_SOURCE_DIR}/sounds/ OUTPUT_VARIABLE suite_sound_files)
install(FILES ${suite_sound_files} DESTINATION ${SUITE_INSTALL_DATADIR})

# The packages' date: SOURCE_DATE_EPOCH where it is set, else the last
# commit's, so that two builds of one commit make the same bytes; the manual
# page and the archives' file times take it.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(SUITE_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE SUITE_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(NOT SUITE_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(WARNING "No commit to date the packages by, nor SOURCE_DATE_EPOCH: "
    "they take today's date and differ from build to build")
  string(TIMESTAMP SUITE_SOURCE_DATE_EPOCH "%s" UTC)
endif()
set(ENV{SOURCE_DATE_EPOCH} ${SUITE_SOURCE_DATE_EPOCH})
string(TIMESTAMP SUITE_DATE "%Y-%m-%d" UTC)

file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE SUITE_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright (\\(c\\) )?" "" SUITE_COPYRIGHT "${SUITE_COPYRIGHT}")

set(CPACK_PACKAGE_NAME console-suite)
set(CPACK_PACKAGE_VENDOR "Console suite maintainers")
set(CPACK_PACKAGE_CONTACT
  "Console suite maintainers <maintainers@users.noreply.c-seed-8b2bc655.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "twenty-eight small interactive console programs for a terminal")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# What is set here reaches cpack as written, quotes and semicolons too.
set(CPACK_VERBATIM_VARIABLES ON)
# cpack itself dates the archives' files by this, as the build did.
set(suite_cpack_options ${CMAKE_BINARY_DIR}/CPackOptions.cmake)
file(WRITE ${suite_cpack_options}
  "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n"
  "  set(ENV{SOURCE_DATE_EPOCH} ${SUITE_SOURCE_DATE_EPOCH})\n"
  "endif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${suite_cpack_options})

# The source package holds what the repository tracks: no build folder, no
# repository, no editor's leftovers.
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" suite_source_pattern "${CMAKE_SOURCE_DIR}")
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" suite_binary_pattern "${CMAKE_BINARY_DIR}")
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME console-suite-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES
  "^${suite_source_pattern}/\\.git(/|$)"
  "^${suite_source_pattern}/build[^/]*/"
  "^${suite_binary_pattern}/"
  "/node_modules/" "~$" "\\.swp$" "/\\.#" "/#[^/]*#$")

# cpack writes a tarball's members in the order the disk lists them, so
# package-sorted.cmake writes them again, sorted, and makes the source
# package from what git tracks; it needs GNU tar, gzip and ar.
find_program(SUITE_TAR NAMES gtar tar)
set(suite_gnu_tar "")
if(SUITE_TAR)
  execute_process(COMMAND ${SUITE_TAR} --version OUTPUT_VARIABLE suite_gnu_tar ERROR_QUIET)
endif()
find_program(SUITE_AR NAMES ${CMAKE_AR} ar)
find_program(SUITE_GZIP gzip)
find_package(Git QUIET)
if(suite_gnu_tar MATCHES "GNU tar" AND SUITE_GZIP AND SUITE_AR)
  set(CPACK_SUITE_TAR ${SUITE_TAR})
  set(CPACK_SUITE_GZIP ${SUITE_GZIP})
  set(CPACK_SUITE_AR ${SUITE_AR})
  set(CPACK_SUITE_SOURCE_DIR ${CMAKE_SOURCE_DIR})
  set(CPACK_SUITE_SOURCE_PACKAGE ${CPACK_SOURCE_PACKAGE_FILE_NAME}.tar.gz)
  set(CPACK_SUITE_GIT "")
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} rev-parse --show-toplevel
      OUTPUT_VARIABLE suite_checkout OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    file(REAL_PATH "${CMAKE_SOURCE_DIR}" suite_sources)
    if(suite_checkout)
      file(REAL_PATH "${suite_checkout}" suite_checkout)
    endif()
    if(suite_checkout STREQUAL suite_sources)
      set(CPACK_SUITE_GIT ${GIT_EXECUTABLE})
    endif()
  endif()
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package-sorted.cmake)
else()
  message(WARNING "GNU tar, gzip or ar is missing: the tarballs' members follow the disk's "
    "order, and the packages may differ from one disk to another")
endif()

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/package-windows.cmake)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/package-debian.cmake)
endif()

include(CPack)
