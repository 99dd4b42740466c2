# A long count in one call of main runs on the page at a third of the speed
# of its own build: the browser first translates WebAssembly quickly and
# compiles a function fully only for its later calls, while a call already
# running keeps its first translation to its end. For the programs named
# here, the page's build alone gives each loop a function of its own, and
# each loop inside it one more (LLVM's loop-extract, twice), so that the
# inner loop, called again and again, soon runs fully compiled. The source
# stays as it is: the page shows the very file its program was built from.
set(SUITE_OUTLINED_LOOPS tallyscan)

# The optimizer of the LLVM that Emscripten's compiler is built from, so that
# it reads that compiler's bitcode.
find_program(SUITE_EM_CONFIG NAMES em-config HINTS ${EMSCRIPTEN_ROOT_PATH})
if(SUITE_EM_CONFIG)
  execute_process(COMMAND ${SUITE_EM_CONFIG} LLVM_ROOT OUTPUT_VARIABLE suite_llvm_root
    OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
find_program(SUITE_LLVM_OPT NAMES opt PATHS ${suite_llvm_root} NO_DEFAULT_PATH)
if(NOT SUITE_LLVM_OPT)
  message(WARNING "no LLVM opt beside Emscripten's compiler: ${SUITE_OUTLINED_LOOPS} "
    "count at about a third of their speed on the page")
endif()

# Compiles `name` to bitcode, extracts its loops and compiles the bitcode on
# (outline_loops.mjs, as the compiler's launcher); the page's links inline no
# function just because it has one caller (site.cmake), so each loop stays a
# call.
function(outline_loops name)
  if(NOT SUITE_LLVM_OPT OR NOT name IN_LIST SUITE_OUTLINED_LOOPS)
    return()
  endif()
  set_target_properties(${name}_code PROPERTIES CXX_COMPILER_LAUNCHER
    "${SUITE_NODE};${CMAKE_CURRENT_FUNCTION_LIST_DIR}/outline_loops.mjs;${SUITE_LLVM_OPT}")
endfunction()
