# Two clones of the commit the sources are at, each configured, built and
# packaged on its own, in folders of different names and at different
# times, with SOURCE_DATE_EPOCH unset: their packages must be the same to the
# byte, and the source package must hold the tracked files and nothing else.
#   cmake -DSOURCE=... -DWORK=... -DCOMPILER=... -DJOBS=... -P reproducible_packages.cmake
find_package(Git REQUIRED)
unset(ENV{SOURCE_DATE_EPOCH})
file(REMOVE_RECURSE ${WORK})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(failed)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command} failed:\n${output}")
  endif()
endfunction()

execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE} rev-parse HEAD
  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${SOURCE} is not a git checkout")
endif()

foreach(clone first second-clone)
  set(tree ${WORK}/${clone})
  run(${GIT_EXECUTABLE} clone --quiet --no-checkout ${SOURCE} ${tree})
  run(${GIT_EXECUTABLE} -C ${tree} checkout --quiet ${commit})
  # Only what is installed is built: the tests and the recording builds
  # are not packaged.
  run(${CMAKE_COMMAND} -S ${tree} -B ${tree}/build -DBUILD_TESTING=OFF
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON -DCMAKE_CXX_COMPILER=${COMPILER})
  run(${CMAKE_COMMAND} --build ${tree}/build -j ${JOBS} --target console-suite compressed_documents)
  run(${CMAKE_CPACK_COMMAND} --config ${tree}/build/CPackConfig.cmake -B ${WORK}/${clone}-packages)
  run(${CMAKE_CPACK_COMMAND} --config ${tree}/build/CPackSourceConfig.cmake
    -B ${WORK}/${clone}-packages)
  file(REMOVE_RECURSE ${WORK}/${clone}-packages/_CPack_Packages)
endforeach()

file(GLOB packages RELATIVE ${WORK}/first-packages ${WORK}/first-packages/*)
file(GLOB again RELATIVE ${WORK}/second-clone-packages ${WORK}/second-clone-packages/*)
list(SORT packages)
list(SORT again)
list(LENGTH packages count)
if(NOT packages STREQUAL again OR NOT count EQUAL 3)
  message(FATAL_ERROR "The two clones made other packages: ${packages} and ${again}")
endif()
foreach(package IN LISTS packages)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
    ${WORK}/first-packages/${package} ${WORK}/second-clone-packages/${package}
    RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${package} differs between two clones of ${commit}")
  endif()
  message(STATUS "${package}: the same from both clones")
endforeach()

# The source package: the tracked files, in one folder, and nothing else.
file(GLOB source_package ${WORK}/first-packages/console-suite-*[0-9].tar.gz)
file(ARCHIVE_EXTRACT INPUT ${source_package} DESTINATION ${WORK}/unpacked)
file(GLOB folder RELATIVE ${WORK}/unpacked ${WORK}/unpacked/*)
file(GLOB_RECURSE held RELATIVE ${WORK}/unpacked/${folder} LIST_DIRECTORIES false
  ${WORK}/unpacked/${folder}/*)
execute_process(COMMAND ${GIT_EXECUTABLE} -C ${WORK}/first ls-files
  OUTPUT_VARIABLE tracked OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REPLACE "\n" ";" tracked "${tracked}")
list(SORT held)
list(SORT tracked)
if(NOT held STREQUAL tracked)
  set(extra ${held})
  list(REMOVE_ITEM extra ${tracked})
  set(missing ${tracked})
  list(REMOVE_ITEM missing ${held})
  message(FATAL_ERROR "The source package is not the tracked files:\n"
    "  not tracked: ${extra}\n  missing: ${missing}")
endif()
message(STATUS "The source package holds the tracked files alone")
