# Two clones of the commit the sources are at, each configured, built and
# packaged on its own, on two file systems (a tmpfs and the disk WORK is on,
# which list a folder's files in different orders and give folders different
# sizes), in folders of different names and at different times, with
# SOURCE_DATE_EPOCH unset: their packages must be the same to the byte, and
# the source package must hold the tracked files and nothing else, though
# the first clone has untracked files beside them.
#   cmake -DSOURCE=... -DWORK=... -DCOMPILER=... -DJOBS=... -P reproducible_packages.cmake
# Mounting the tmpfs takes the superuser: for anyone else the test skips,
# saying why ("Skipped: ...").
find_package(Git REQUIRED)
unset(ENV{SOURCE_DATE_EPOCH})
set(memory ${WORK}/tmpfs)
if(IS_DIRECTORY ${memory})
  execute_process(COMMAND umount ${memory} OUTPUT_QUIET ERROR_QUIET)
endif()
file(REMOVE_RECURSE ${WORK})

execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT user STREQUAL "0")
  message(STATUS "Skipped: the second file system is a tmpfs, which only the superuser can mount")
  return()
endif()
file(MAKE_DIRECTORY ${memory})
execute_process(COMMAND mount -t tmpfs -o size=3g,mode=0755 tmpfs ${memory}
  RESULT_VARIABLE failed ERROR_VARIABLE why)
if(failed)
  message(STATUS "Skipped: no tmpfs could be mounted on ${memory}: ${why}")
  return()
endif()
execute_process(COMMAND stat -f -c %T ${memory} OUTPUT_VARIABLE memory_type
  OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND stat -f -c %T ${WORK} OUTPUT_VARIABLE disk_type
  OUTPUT_STRIP_TRAILING_WHITESPACE)

# A failure unmounts the tmpfs first: nothing is left mounted in the build.
function(fail)
  execute_process(COMMAND umount ${memory})
  message(FATAL_ERROR ${ARGN})
endfunction()

if(disk_type STREQUAL memory_type)
  execute_process(COMMAND umount ${memory})
  message(STATUS "Skipped: ${WORK} is on a ${disk_type} itself: there is no second file system")
  return()
endif()
message(STATUS "The first clone on ${memory_type}, the second on ${disk_type}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(failed)
    string(REPLACE ";" " " command "${ARGN}")
    fail("${command} failed:\n${output}")
  endif()
endfunction()

execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE} rev-parse HEAD
  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed)
  fail("${SOURCE} is not a git checkout")
endif()

foreach(clone first second-clone)
  # Each clone is built and packaged on its own file system, where cpack
  # also lays out what it packages.
  if(clone STREQUAL "first")
    set(tree ${memory}/${clone})
  else()
    set(tree ${WORK}/${clone})
  endif()
  set(${clone}_packages ${tree}-packages)
  run(${GIT_EXECUTABLE} clone --quiet --no-checkout ${SOURCE} ${tree})
  run(${GIT_EXECUTABLE} -C ${tree} checkout --quiet ${commit})
  if(clone STREQUAL "first")
    # What a working copy gathers beside the tracked files.
    file(WRITE ${tree}/notes.txt "not to be shipped\n")
    file(WRITE ${tree}/.cache/clangd/index "an editor's\n")
    file(WRITE ${tree}/launcher/build.log "a log\n")
  endif()
  # Only what is installed is built: the tests and the recording builds
  # are not packaged.
  run(${CMAKE_COMMAND} -S ${tree} -B ${tree}/build -DBUILD_TESTING=OFF
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON -DCMAKE_CXX_COMPILER=${COMPILER})
  run(${CMAKE_COMMAND} --build ${tree}/build -j ${JOBS} --target console-suite compressed_documents)
  run(${CMAKE_CPACK_COMMAND} --config ${tree}/build/CPackConfig.cmake -B ${${clone}_packages})
  run(${CMAKE_CPACK_COMMAND} --config ${tree}/build/CPackSourceConfig.cmake
    -B ${${clone}_packages})
  file(REMOVE_RECURSE ${${clone}_packages}/_CPack_Packages)
endforeach()

file(GLOB packages RELATIVE ${first_packages} ${first_packages}/*)
file(GLOB again RELATIVE ${second-clone_packages} ${second-clone_packages}/*)
list(SORT packages)
list(SORT again)
list(LENGTH packages count)
if(NOT packages STREQUAL again OR NOT count EQUAL 3)
  fail("The two clones made other packages: ${packages} and ${again}")
endif()
foreach(package IN LISTS packages)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
    ${first_packages}/${package} ${second-clone_packages}/${package}
    RESULT_VARIABLE differ)
  if(differ)
    fail("${package} differs between two clones of ${commit}, on ${memory_type} and "
      "${disk_type}")
  endif()
  message(STATUS "${package}: the same from both clones")
endforeach()

# The source package: the tracked files, in one folder, and nothing else.
file(GLOB source_package ${first_packages}/console-suite-*[0-9].tar.gz)
file(ARCHIVE_EXTRACT INPUT ${source_package} DESTINATION ${WORK}/unpacked)
file(GLOB folder RELATIVE ${WORK}/unpacked ${WORK}/unpacked/*)
file(GLOB_RECURSE held RELATIVE ${WORK}/unpacked/${folder} LIST_DIRECTORIES false
  ${WORK}/unpacked/${folder}/*)
execute_process(COMMAND ${GIT_EXECUTABLE} -C ${WORK}/second-clone ls-files
  OUTPUT_VARIABLE tracked OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REPLACE "\n" ";" tracked "${tracked}")
list(SORT held)
list(SORT tracked)
if(NOT held STREQUAL tracked)
  set(extra ${held})
  list(REMOVE_ITEM extra ${tracked})
  set(missing ${tracked})
  list(REMOVE_ITEM missing ${held})
  fail("The source package is not the tracked files:\n"
    "  not tracked: ${extra}\n  missing: ${missing}")
endif()
execute_process(COMMAND umount ${memory})
message(STATUS "The source package holds the tracked files alone")
