# Installs the build into PREFIX and packages it into PACKAGES, both afresh,
# for the tests of the installed suite:
#   cmake -DBUILD=... -DPREFIX=... -DPACKAGES=... -DCPACK=... -P install_for_tests.cmake
file(REMOVE_RECURSE ${PREFIX} ${PACKAGES})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(failed)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

execute_process(COMMAND ${CPACK} -G "DEB;TGZ" --config ${BUILD}/CPackConfig.cmake -B ${PACKAGES}
  RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(failed)
  message(FATAL_ERROR "cpack failed:\n${output}")
endif()
