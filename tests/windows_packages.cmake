# Packages the Windows build that tests/run-under-wine names (in
# SUITE_WINDOWS_BUILD) afresh into PACKAGES, and unpacks its zip into
# PACKAGES/unpacked, for the tests of the Windows download (and the
# installer again, below); without a Windows build there is nothing to make.
#   cmake -DPACKAGES=... -DCPACK=... -P windows_packages.cmake
file(REMOVE_RECURSE ${PACKAGES})
if("$ENV{SUITE_WINDOWS_BUILD}" STREQUAL "")
  return()
endif()
execute_process(COMMAND ${CPACK} --config $ENV{SUITE_WINDOWS_BUILD}/CPackConfig.cmake -B ${PACKAGES}
  RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(failed)
  message(FATAL_ERROR "cpack failed:\n${output}")
endif()
file(REMOVE_RECURSE ${PACKAGES}/_CPack_Packages)
file(GLOB zip ${PACKAGES}/*.zip)
file(ARCHIVE_EXTRACT INPUT ${zip} DESTINATION ${PACKAGES}/unpacked)

# The installer once more, as from a later build of the same commit (every
# file the build made is newer), into PACKAGES/again: its bytes must not
# change.
file(GLOB_RECURSE built $ENV{SUITE_WINDOWS_BUILD}/bin/*)
file(TOUCH_NOCREATE ${built})
execute_process(COMMAND ${CPACK} -G NSIS64 --config $ENV{SUITE_WINDOWS_BUILD}/CPackConfig.cmake
  -B ${PACKAGES}/again RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(failed)
  message(FATAL_ERROR "cpack failed the second time:\n${output}")
endif()
file(REMOVE_RECURSE ${PACKAGES}/again/_CPack_Packages)
