# Where the install puts bash's completion of console-suite: where
# bash-completion's own pkg-config file says it looks, under the install's
# prefix, or without that file where bash-completion looks by default, and
# in neither case under a data folder moved elsewhere (-DCMAKE_INSTALL_DATADIR).
# Only configured: the install rule says where the file goes.
#   cmake -DSOURCE=... -DWORK=... -P completion_folder.cmake
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/with/bash-completion.pc
  "prefix=/usr\ncompatdir=/etc/bash_completion.d\n"
  "completionsdir=\${prefix}/lib/bash-completion-here/completions\n\n"
  "Name: bash-completion\nDescription: programmable completion for bash\nVersion: 2.11\n")
file(MAKE_DIRECTORY ${WORK}/without)

foreach(case with without)
  if(case STREQUAL "with")
    set(expected lib/bash-completion-here/completions)
  else()
    set(expected share/bash-completion/completions)
  endif()
  # Only this folder's pkg-config files, not the system's.
  set(ENV{PKG_CONFIG_LIBDIR} ${WORK}/${case})
  set(ENV{PKG_CONFIG_PATH} "")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/${case}/build
    -DBUILD_TESTING=OFF -DCMAKE_INSTALL_DATADIR=share/elsewhere
    RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(failed)
    message(FATAL_ERROR "Configuring ${case} bash-completion's file failed:\n${output}")
  endif()
  file(READ ${WORK}/${case}/build/cmake_install.cmake rules)
  string(REGEX MATCH "file\\(INSTALL DESTINATION \"([^\"]*)\" TYPE FILE FILES \"[^\"]*/launcher/completion/console-suite\"\\)"
    rule "${rules}")
  if(NOT CMAKE_MATCH_1 STREQUAL "\${CMAKE_INSTALL_PREFIX}/${expected}")
    message(FATAL_ERROR "${case} bash-completion's file the completion goes to "
      "\"${CMAKE_MATCH_1}\", not PREFIX/${expected}")
  endif()
  message(STATUS "${case} bash-completion's file: PREFIX/${expected}")
endforeach()
