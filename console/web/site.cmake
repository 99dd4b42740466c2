# The browser build, included by the top-level CMakeLists.txt under
# Emscripten: every program compiled to WebAssembly for the page's terminal,
# and the static site that holds them, in build-web/site/.

set(SUITE_SITE ${CMAKE_BINARY_DIR}/site)

# Debian's Emscripten links through a JavaScript optimizer that runs on
# Node.js and finds Debian's acorn only on NODE_PATH: every link is given it,
# whatever the environment of the configure or of the build.
if(EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()
set(suite_web_dir ${CMAKE_CURRENT_LIST_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/outline_loops.cmake)
set(suite_npm_dir ${CMAKE_BINARY_DIR}/npm)

find_program(SUITE_NODE NAMES node nodejs REQUIRED)
find_program(SUITE_NPM npm)
if(NOT SUITE_NPM)
  message(FATAL_ERROR "npm not found: the page's terminal comes from npm (apt-get install npm)")
endif()

# Each program runs in a worker of the page (page/worker.js). Sleeps, key
# waits and line reads are awaits there; Asyncify lets the program block on
# them, with room to save a key read's whole call stack (formatted input, the
# line editor, the keyboard). The worker makes one module a run, with its own
# standard streams and files, and learns its exit status: main's return is
# made an exit (web/wrapped_main.cpp). That holds for `int main()` alone,
# which clang names __original_main: the wrapper is exported so that it is
# always linked, and a program with any other main fails its link with
# "undefined symbol: __real___original_main".
set(suite_web_link_options
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=worker -sMODULARIZE -sEXPORT_ES6 -sEXPORT_NAME=createProgram
  -sEXIT_RUNTIME -sFORCE_FILESYSTEM -sEXPORTED_RUNTIME_METHODS=FS
  -sALLOW_MEMORY_GROWTH -Wl,--wrap=__original_main -Wl,--export=__wrap___original_main)

# The page marks the line of the program's own file where it waits: a second
# link of the same code with a source map gives the table from code to lines
# (lines.mjs), which the page fetches after the program's first text. So that
# the stack shows every function of the program's file, the file is compiled
# with its debugging lines, and neither the compiler nor Binaryen inlines one
# of its functions unless it says inline. The links stop at -O2, where no
# pass after Binaryen's (meta-DCE) moves the code the map describes.
list(APPEND suite_web_link_options -O2 -sBINARYEN_EXTRA_PASSES=--one-caller-inline-max-function-size=0,--always-inline-max-function-size=0)
set(suite_web_program_options -g -finline-hint-functions)

# A program of SUITE_PROGRAMS_WITH_SOUNDS gets the suite's sounds in its own
# folder, packed into NAME.data (Emscripten names it after the program),
# which the page downloads with it, named in the page's list; the others
# download none.
function(add_web_program name)
  add_library(${name}_code OBJECT ${CMAKE_SOURCE_DIR}/${name}/${name}.cpp)
  target_compile_options(${name}_code PRIVATE ${suite_web_program_options})
  target_include_directories(${name}_code PRIVATE
    $<TARGET_PROPERTY:console_terminal,INTERFACE_INCLUDE_DIRECTORIES>)
  add_executable(${name} $<TARGET_OBJECTS:${name}_code>)
  target_link_libraries(${name} PRIVATE console_terminal)
  if(name IN_LIST SUITE_RINGING_PROGRAMS)
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:console_rings_bell>)
  endif()
  target_link_options(${name} PRIVATE ${suite_web_link_options})
  outline_loops(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_SITE}/programs)
  add_page_source(${name}_source ${CMAKE_SOURCE_DIR}/${name}/${name}.cpp ${name}/${name}.cpp
    ${SUITE_SITE}/source/${name}.cpp)
  set(built ${SUITE_SITE}/programs/${name}.js ${SUITE_SITE}/programs/${name}.wasm)
  if(name IN_LIST SUITE_PROGRAMS_WITH_SOUNDS)
    foreach(sound IN LISTS SUITE_SOUNDS)
      target_link_options(${name} PRIVATE
        "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/sounds/${sound}@/program/${sound}")
    endforeach()
    set(shipped ${name}.data)
    list(APPEND built ${SUITE_SITE}/programs/${shipped})
    set_property(GLOBAL PROPERTY SUITE_SHIPPED_${name} ${shipped})
  endif()
  # Precompressed, for the page to ask for (console.js, fetchPacked).
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${SUITE_NODE} ${suite_web_dir}/compress.mjs ${built} VERBATIM)
  add_web_lines(${name})
endfunction()

# The program's table from code to lines, programs/NAME.lines.json, from the
# same objects linked again with a source map, main's lines kept with main
# (mainlines.mjs); lines.mjs fails the build if the code is not the shipped
# code to the byte.
function(add_web_lines name)
  set(object ${CMAKE_BINARY_DIR}/lines/${name}.o)
  add_custom_command(OUTPUT ${object}
    COMMAND ${SUITE_NODE} ${suite_web_dir}/mainlines.mjs $<TARGET_OBJECTS:${name}_code> ${object}
    DEPENDS ${name}_code $<TARGET_OBJECTS:${name}_code> ${suite_web_dir}/mainlines.mjs
      ${suite_web_dir}/wasm_reader.mjs
    VERBATIM)
  set_source_files_properties(${object} PROPERTIES EXTERNAL_OBJECT ON GENERATED ON)
  add_executable(${name}_lines ${object})
  target_link_libraries(${name}_lines PRIVATE console_terminal)
  if(name IN_LIST SUITE_RINGING_PROGRAMS)
    target_sources(${name}_lines PRIVATE $<TARGET_OBJECTS:console_rings_bell>)
  endif()
  target_link_options(${name}_lines PRIVATE ${suite_web_link_options} -gsource-map)
  set_target_properties(${name}_lines PROPERTIES OUTPUT_NAME ${name}
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lines)
  add_dependencies(${name}_lines ${name})
  set(table ${SUITE_SITE}/programs/${name}.lines.json)
  add_custom_command(TARGET ${name}_lines POST_BUILD
    COMMAND ${SUITE_NODE} ${suite_web_dir}/lines.mjs ${SUITE_SITE}/programs/${name}.wasm
            ${CMAKE_BINARY_DIR}/lines/${name}.wasm ${name}/${name}.cpp ${table}
    COMMAND ${SUITE_NODE} ${suite_web_dir}/compress.mjs ${table}
    VERBATIM)
  set_target_properties(${name}_lines PROPERTIES LINK_DEPENDS
    "${suite_web_dir}/lines.mjs;${suite_web_dir}/wasm_reader.mjs")
endfunction()

# The page's view of a source file, made from the very file a program is
# built from: OUTPUT as it is, and OUTPUT.json highlighted (source.mjs).
function(add_page_source target file shown output)
  set(highlighter ${suite_npm_dir}/node_modules/highlight.js/lib/core.js)
  add_custom_command(
    OUTPUT ${output} ${output}.json
    COMMAND ${SUITE_NODE} ${suite_web_dir}/source.mjs ${suite_npm_dir} ${file} ${shown} ${output}
    DEPENDS ${file} ${suite_web_dir}/source.mjs ${highlighter}
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output} ${output}.json)
  # The highlighter is installed once, by site_npm, not by every view at once.
  add_dependencies(${target} site_npm)
endfunction()

# The recording build of a program, run by Node.js, for the tests that hold
# the page's screen against the recording.
function(add_node_trace name)
  add_executable(${name}_trace ${CMAKE_SOURCE_DIR}/${name}/${name}.cpp)
  target_link_libraries(${name}_trace PRIVATE console_recording)
  target_link_options(${name}_trace PRIVATE -sENVIRONMENT=node -sNODERAWFS -sEXIT_RUNTIME
    # Node.js 20 has fetch, which would take the .wasm path for an address.
    -sWASM_ASYNC_COMPILATION=0)
  set_target_properties(${name}_trace PROPERTIES
    OUTPUT_NAME ${name}
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/trace)
endfunction()

function(html_escape variable text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# The list on the page: each program with its line from the README's table.
function(add_site programs)
  suite_descriptions()
  set(items "")
  set(count 0)
  foreach(name IN LISTS SUITE_DESCRIBED)
    if(NOT name IN_LIST programs)
      continue()
    endif()
    html_escape(text "${SUITE_DESCRIPTION_${name}}")
    string(REGEX REPLACE "`([^`]*)`" "<code>\\1</code>" text "${text}")
    string(REGEX REPLACE "\\*([^*]*)\\*" "<em>\\1</em>" text "${text}")
    get_property(shipped GLOBAL PROPERTY SUITE_SHIPPED_${name})
    if(shipped)
      set(shipped " data-shipped=\"${shipped}\"")
    endif()
    string(APPEND items
      "<li data-program=\"${name}\"${shipped}><a href=\"?program=${name}\">${name}</a> "
      "<span class=\"description\">${text}</span></li>\n")
    math(EXPR count "${count} + 1")
  endforeach()
  string(STRIP "${items}" SUITE_PROGRAM_LIST)
  set(SUITE_PROGRAM_COUNT ${count})
  configure_file(${suite_web_dir}/page/index.html.in ${SUITE_SITE}/index.html @ONLY)
  set(scripts app.js console.js storage.js worker.js
    settings.js touchkeys.js source.js follow.js transcript.js programfiles.js)
  foreach(file ${scripts} style.css)
    configure_file(${suite_web_dir}/page/${file} ${SUITE_SITE}/${file} COPYONLY)
  endforeach()
  # Every script of the site lies beside itself precompressed too.
  list(TRANSFORM scripts PREPEND ${SUITE_SITE}/)
  add_custom_command(
    OUTPUT ${SUITE_SITE}/app.js.gz
    COMMAND ${SUITE_NODE} ${suite_web_dir}/compress.mjs ${scripts}
    DEPENDS ${scripts} ${suite_web_dir}/compress.mjs
    VERBATIM)

  # The page's scripts as one file, one request on a slow network, and its
  # styles, precompressed like the rest (bundle.mjs, compress.mjs).
  add_custom_command(
    OUTPUT ${SUITE_SITE}/page.js ${SUITE_SITE}/page.js.gz ${SUITE_SITE}/style.css.gz
    COMMAND ${SUITE_NODE} ${suite_web_dir}/bundle.mjs ${SUITE_SITE}/app.js ${SUITE_SITE}/page.js
    COMMAND ${SUITE_NODE} ${suite_web_dir}/compress.mjs ${SUITE_SITE}/page.js ${SUITE_SITE}/style.css
    DEPENDS ${scripts} ${SUITE_SITE}/style.css ${suite_web_dir}/bundle.mjs ${suite_web_dir}/compress.mjs
    VERBATIM)

  # fxconvert's example rates, as the README shows them.
  add_custom_command(
    OUTPUT ${SUITE_SITE}/examples/currency1.txt ${SUITE_SITE}/examples/currency2.txt
    COMMAND ${SUITE_NODE} ${suite_web_dir}/examples.mjs ${CMAKE_SOURCE_DIR}/README.md
            ${SUITE_SITE}/examples
    DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${suite_web_dir}/examples.mjs
    VERBATIM)
  add_custom_target(site_examples ALL
    DEPENDS ${SUITE_SITE}/examples/currency1.txt ${SUITE_SITE}/examples/currency2.txt)

  # The terminal comes from npm, at the version package-lock.json pins; the
  # tests' browser driver with it where the tests are built.
  set(npm_dir ${suite_npm_dir})
  set(xterm ${npm_dir}/node_modules/@xterm/xterm)
  set(highlighter ${npm_dir}/node_modules/highlight.js/lib/core.js)
  if(BUILD_TESTING)
    set(npm_scope "")
  else()
    set(npm_scope --omit=dev)
  endif()
  add_custom_command(
    OUTPUT ${xterm}/lib/xterm.js ${xterm}/css/xterm.css ${highlighter}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${npm_dir}
    COMMAND ${CMAKE_COMMAND} -E copy
            ${suite_web_dir}/package.json ${suite_web_dir}/package-lock.json ${npm_dir}
    COMMAND ${CMAKE_COMMAND} -E env PUPPETEER_SKIP_DOWNLOAD=1
            ${SUITE_NPM} ci --no-audit --no-fund ${npm_scope} --prefix ${npm_dir}
    COMMAND ${CMAKE_COMMAND} -E touch ${xterm}/lib/xterm.js ${xterm}/css/xterm.css ${highlighter}
    DEPENDS ${suite_web_dir}/package.json ${suite_web_dir}/package-lock.json
    COMMENT "Installing the page's terminal and highlighter from npm"
    VERBATIM)
  # The one target that runs npm: those that need its files wait for it.
  add_custom_target(site_npm DEPENDS ${xterm}/lib/xterm.js ${xterm}/css/xterm.css ${highlighter})
  # Their licences go with them; of highlight.js, only its colours are sent.
  # The terminal is precompressed like the programs.
  set(highlight ${npm_dir}/node_modules/highlight.js)
  add_custom_command(
    OUTPUT ${SUITE_SITE}/xterm.js ${SUITE_SITE}/xterm.js.gz ${SUITE_SITE}/xterm.css ${SUITE_SITE}/xterm.LICENSE
           ${SUITE_SITE}/highlight.css ${SUITE_SITE}/highlight.LICENSE
    COMMAND ${CMAKE_COMMAND} -E copy ${xterm}/lib/xterm.js ${SUITE_SITE}/xterm.js
    COMMAND ${SUITE_NODE} ${suite_web_dir}/compress.mjs ${SUITE_SITE}/xterm.js
    COMMAND ${CMAKE_COMMAND} -E copy ${xterm}/css/xterm.css ${SUITE_SITE}/xterm.css
    COMMAND ${CMAKE_COMMAND} -E copy ${xterm}/LICENSE ${SUITE_SITE}/xterm.LICENSE
    COMMAND ${CMAKE_COMMAND} -E copy ${highlight}/styles/a11y-light.css ${SUITE_SITE}/highlight.css
    COMMAND ${CMAKE_COMMAND} -E copy ${highlight}/LICENSE ${SUITE_SITE}/highlight.LICENSE
    DEPENDS ${xterm}/lib/xterm.js ${xterm}/css/xterm.css ${highlighter}
    VERBATIM)
  add_custom_target(site_terminal ALL
    DEPENDS ${SUITE_SITE}/xterm.js.gz ${SUITE_SITE}/xterm.css ${SUITE_SITE}/xterm.LICENSE
            ${SUITE_SITE}/highlight.css ${SUITE_SITE}/highlight.LICENSE ${SUITE_SITE}/app.js.gz
            ${SUITE_SITE}/page.js.gz)
  add_dependencies(site_terminal site_npm)

  # The console library's public headers, which the sources' views link to.
  file(GLOB headers RELATIVE ${CMAKE_SOURCE_DIR}/console/include
    ${CMAKE_SOURCE_DIR}/console/include/console/*.h)
  foreach(header IN LISTS headers)
    string(MAKE_C_IDENTIFIER ${header} target)
    add_page_source(site_${target} ${CMAKE_SOURCE_DIR}/console/include/${header}
      console/include/${header} ${SUITE_SITE}/source/${header})
  endforeach()
endfunction()
