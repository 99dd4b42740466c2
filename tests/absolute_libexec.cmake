# An install whose programs' folder is given as an absolute path, as
# GNUInstallDirs allows (CMAKE_INSTALL_LIBEXECDIR=/some/where): configured,
# built and installed on its own from SOURCE into WORK, its launcher must
# find the programs there and run the one named.
#   cmake -DSOURCE=... -DWORK=... -DCOMPILER=... -DJOBS=... -P absolute_libexec.cmake
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
set(libexec ${WORK}/elsewhere/lib)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(failed)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command} failed:\n${output}")
  endif()
endfunction()

run(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -DBUILD_TESTING=OFF
  -DCMAKE_CXX_COMPILER=${COMPILER} -DCMAKE_INSTALL_PREFIX=${prefix}
  -DCMAKE_INSTALL_LIBEXECDIR=${libexec})
run(${CMAKE_COMMAND} --build ${WORK}/build -j ${JOBS} --target console-suite compressed_documents)
run(${CMAKE_COMMAND} --install ${WORK}/build)

if(NOT EXISTS ${libexec}/console-suite/lesserof)
  message(FATAL_ERROR "The programs are not in ${libexec}/console-suite")
endif()
file(WRITE ${WORK}/input "x\n")
execute_process(COMMAND ${prefix}/bin/console-suite lesserof INPUT_FILE ${WORK}/input
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors
  TIMEOUT 30)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "" OR
   NOT output MATCHES "Min of \\(-10, 10\\) is -10\n.*Press any key to continue")
  message(FATAL_ERROR "The installed launcher did not run lesserof (status ${status}):\n"
    "${errors}${output}")
endif()
message(STATUS "The launcher in ${prefix}/bin runs the programs in ${libexec}/console-suite")
