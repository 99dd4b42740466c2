# Release builds on an ELF system are hardened as Debian builds its packages:
# a stack protector, fortified C library calls, position-independent
# programs, and relocations made read-only once bound, all bound at start.
# Sanitized builds are left alone (the sanitizers replace those checks).
if(NOT WIN32 AND NOT APPLE AND NOT EMSCRIPTEN AND NOT SUITE_SANITIZE
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  option(SUITE_HARDEN "Harden the release builds" ON)
  if(SUITE_HARDEN)
    set(release "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    add_compile_options("$<${release}:-fstack-protector-strong>"
      "$<${release}:-U_FORTIFY_SOURCE>" "$<${release}:-D_FORTIFY_SOURCE=2>")
    add_link_options("$<${release}:LINKER:-z,relro,-z,now>")
    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  endif()
endif()

# The folders of the sources and of the build leave no trace in what is
# built, so that two clones of one commit build the same bytes.
if(NOT MSVC)
  add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=" "-ffile-prefix-map=${CMAKE_BINARY_DIR}/=")
endif()
