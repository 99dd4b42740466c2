# Where an install puts everything. On a POSIX system: the launcher,
# console-suite, alone in bin/; the programs in the suite's own folder,
# libexec/console-suite, so that their plain names (stopwatch, magnitude)
# never meet another package's in the PATH; the wave files in
# share/console-suite. On Windows: one folder holding the programs, the
# launcher and the wave files, as a download is unpacked.
set(CMAKE_INSTALL_DOCDIR share/doc/console-suite CACHE PATH "The suite's documentation folder")
include(GNUInstallDirs)
if(WIN32)
  set(SUITE_INSTALL_BINDIR .)
  set(SUITE_INSTALL_PROGRAMDIR .)
  set(SUITE_INSTALL_DATADIR .)
else()
  set(SUITE_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(SUITE_INSTALL_PROGRAMDIR ${CMAKE_INSTALL_LIBEXECDIR}/console-suite)
  set(SUITE_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/console-suite)
endif()

# The launcher finds the programs, and a program the wave files, from its own
# folder, so that an install moved elsewhere as a whole still works. The
# folders are compared as full paths: GNUInstallDirs lets any of them be
# absolute, outside the prefix.
function(suite_full_path variable folder)
  if(IS_ABSOLUTE "${folder}")
    set(${variable} "${folder}" PARENT_SCOPE)
  else()
    set(${variable} "${CMAKE_INSTALL_PREFIX}/${folder}" PARENT_SCOPE)
  endif()
endfunction()
function(suite_relative_path variable from to)
  suite_full_path(from "${from}")
  suite_full_path(to "${to}")
  file(RELATIVE_PATH path "${from}" "${to}")
  if(path STREQUAL "")
    set(path .)
  endif()
  set(${variable} ${path} PARENT_SCOPE)
endfunction()
suite_relative_path(SUITE_PROGRAMS_FROM_LAUNCHER ${SUITE_INSTALL_BINDIR} ${SUITE_INSTALL_PROGRAMDIR})
suite_relative_path(SUITE_DATA_FROM_PROGRAMS ${SUITE_INSTALL_PROGRAMDIR} ${SUITE_INSTALL_DATADIR})
