# What configuring says about sound when SDL2's headers cannot be found
# (pkg-config hidden from the build): by default a warning, and a package
# that says it is silent; asked for, an error; declined, neither. Where they
# are found, neither warning nor note.
#   cmake -DSOURCE=... -DWORK=... -DSDL_FOUND=0|1 -P sound_configure.cmake
file(REMOVE_RECURSE ${WORK})
set(silent_note "This build is without sound")

function(configure name)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/${name} --no-warn-unused-cli
    -DBUILD_TESTING=OFF ${ARGN}
    RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  set(failed ${failed} PARENT_SCOPE)
  set(errors "${errors}" PARENT_SCOPE)
  set(package "")
  if(EXISTS ${WORK}/${name}/CPackConfig.cmake)
    file(READ ${WORK}/${name}/CPackConfig.cmake package)
  endif()
  set(package "${package}" PARENT_SCOPE)
endfunction()

function(expect what)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "${what}\n${errors}")
  endif()
endfunction()

set(no_sdl -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON)

configure(default ${no_sdl})
expect("Without SDL2 the build must still succeed" NOT failed)
expect("Without SDL2 the build must warn" errors MATCHES "CMake Warning.*SDL2's headers were not found")
expect("A silent build's package must say so" package MATCHES "${silent_note}")

configure(asked -DSUITE_WITH_SOUND=ON ${no_sdl})
expect("Sound asked for without SDL2 must fail" failed)
expect("The failure must say why" errors MATCHES "CMake Error.*SUITE_WITH_SOUND=ON asks for sound")

configure(declined -DSUITE_WITH_SOUND=OFF ${no_sdl})
expect("Sound declined must build" NOT failed)
expect("Sound declined is no cause for a warning" NOT errors MATCHES "CMake Warning")
expect("A silent build's package must say so" package MATCHES "${silent_note}")

if(SDL_FOUND)
  configure(found)
  expect("With SDL2 the build must succeed" NOT failed)
  expect("With SDL2 nothing is to be warned of" NOT errors MATCHES "CMake Warning")
  expect("With SDL2 the package is not silent" NOT package MATCHES "${silent_note}")
endif()
