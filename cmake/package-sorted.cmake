# Run by cpack after it has made the POSIX packages, so that they are the
# same to the byte from any disk: cpack takes a tarball's members in the
# order the file system lists them, and counts the folders' own sizes (which
# differ from one file system to another) in the .deb's Installed-Size.
# Each tarball is written again with its members sorted by name, the .deb's
# Installed-Size is counted from its files, and the source package is made
# from the files git tracks at the commit, nothing else.
# CPACK_SUITE_TAR (GNU tar), CPACK_SUITE_GZIP, CPACK_SUITE_AR, CPACK_SUITE_GIT
# and CPACK_SUITE_SOURCE_DIR come from cmake/install.cmake.

set(epoch $ENV{SOURCE_DATE_EPOCH})

function(suite_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed ERROR_VARIABLE errors)
  if(failed)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command} failed: ${errors}")
  endif()
endfunction()

# FOLDER's contents (the members MEMBERS, relative to it) as the gzipped tar
# OUTPUT: sorted, owned by root, dated by SOURCE_DATE_EPOCH, no name or time
# in the gzip header.
function(suite_sorted_tar output folder)
  suite_run(${CPACK_SUITE_TAR} --sort=name --format=gnu --owner=0 --group=0 --numeric-owner
    --mtime=@${epoch} -C ${folder} -cf ${output}.tar ${ARGN})
  file(REMOVE ${output})
  suite_run(${CPACK_SUITE_GZIP} -9n ${output}.tar)
  file(RENAME ${output}.tar.gz ${output})
endfunction()

function(suite_unpack archive folder)
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  suite_run(${CPACK_SUITE_TAR} -xpzf ${archive} -C ${folder})
endfunction()

# As dpkg-gencontrol counts it: each file in KiB rounded up, anything else
# (a folder, a link) one.
function(suite_installed_size variable folder)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true ${folder}/*)
  set(total 0)
  foreach(entry IN LISTS entries)
    if(IS_SYMLINK ${entry} OR IS_DIRECTORY ${entry})
      math(EXPR total "${total} + 1")
    else()
      file(SIZE ${entry} size)
      math(EXPR total "${total} + (${size} + 1023) / 1024")
    endif()
  endforeach()
  set(${variable} ${total} PARENT_SCOPE)
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name ${package} NAME)
  set(work ${CPACK_TOPLEVEL_DIRECTORY}/sorted/${name})
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  if(name MATCHES "\\.deb$")
    suite_run(${CMAKE_COMMAND} -E chdir ${work} ${CPACK_SUITE_AR} x ${package})
    file(GLOB data RELATIVE ${work} ${work}/data.tar.*)
    suite_unpack(${work}/control.tar.gz ${work}/control)
    suite_unpack(${work}/${data} ${work}/data)
    suite_installed_size(size ${work}/data)
    file(READ ${work}/control/control control)
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${size}\n"
      control "${control}")
    file(WRITE ${work}/control/control "${control}")
    file(GLOB members RELATIVE ${work}/control ${work}/control/*)
    list(TRANSFORM members PREPEND ./)
    suite_sorted_tar(${work}/control.tar.gz ${work}/control ${members})
    file(REMOVE ${package})
    suite_run(${CMAKE_COMMAND} -E chdir ${work} ${CPACK_SUITE_AR} rcD ${package}
      debian-binary control.tar.gz ${data})
  elseif(name STREQUAL "${CPACK_SUITE_SOURCE_PACKAGE}" AND CPACK_SUITE_GIT)
    # The commit's tracked files: a build folder, an editor's leftovers or
    # notes inside the checkout are not the source.
    set(folder ${CPACK_SOURCE_PACKAGE_FILE_NAME})
    suite_run(${CPACK_SUITE_GIT} -C ${CPACK_SUITE_SOURCE_DIR} -c tar.umask=022 archive
      --format=tar --prefix=${folder}/ -o ${work}/tracked.tar HEAD)
    file(MAKE_DIRECTORY ${work}/tree)
    suite_run(${CPACK_SUITE_TAR} -xpf ${work}/tracked.tar -C ${work}/tree)
    suite_sorted_tar(${package} ${work}/tree ${folder})
  elseif(name MATCHES "\\.tar\\.gz$")
    suite_unpack(${package} ${work}/tree)
    file(GLOB folders RELATIVE ${work}/tree ${work}/tree/*)
    suite_sorted_tar(${package} ${work}/tree ${folders})
  endif()
  file(REMOVE_RECURSE ${work})
endforeach()
