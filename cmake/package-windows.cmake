# The Windows download: console-suite-VERSION-win64.zip, one folder to unpack
# anywhere, and an NSIS installer of the same files for the current user
# (packaging/windows/NSIS.template.in), with a Start-menu folder: a shortcut
# to each program, each opening in a console window in the user's own
# Documents, one to the launcher, the readme, the licence and the
# uninstaller.

# Each installed executable says what it is in its properties: its short
# name (what Task Manager shows) and the README's line as a comment.
suite_descriptions()
foreach(target IN LISTS SUITE_BUILT_PROGRAMS ITEMS console-suite)
  set(suite_rc_name ${target})
  if(target STREQUAL "console-suite")
    set(suite_rc_description "Console suite")
    set(suite_rc_comment "The console suite: lists the programs and runs the one chosen")
  else()
    set(suite_rc_description ${target})
    suite_plain_description(suite_rc_comment ${target})
  endif()
  string(REPLACE "\"" "\"\"" suite_rc_comment "${suite_rc_comment}")
  set(rc ${CMAKE_BINARY_DIR}/version/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endforeach()

# Text files Notepad shows whole: CR LF line breaks, .txt names. The readme
# is the Windows user's own, with the README's example rate files.
file(READ ${CMAKE_SOURCE_DIR}/README.md suite_readme)
foreach(number 1 2)
  if(NOT suite_readme MATCHES "\n`currency${number}\\.txt`\n\n((    [^\n]*\n)+)")
    message(FATAL_ERROR "The README shows no example of currency${number}.txt")
  endif()
  # Lines inside a value keep their breaks: CR LF too, as every other.
  string(REPLACE "\n" "\r\n" SUITE_EXAMPLE_CURRENCY${number} "${CMAKE_MATCH_1}")
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/README.txt.in ${CMAKE_BINARY_DIR}/doc/README.txt
  @ONLY NEWLINE_STYLE CRLF)
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/doc/LICENSE.txt NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/doc/README.txt ${CMAKE_BINARY_DIR}/doc/LICENSE.txt DESTINATION .)

set(CPACK_GENERATOR ZIP NSIS64)
set(CPACK_PACKAGE_FILE_NAME console-suite-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Console suite")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Console suite")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_BINARY_DIR}/doc/LICENSE.txt)
set(CPACK_NSIS_PACKAGE_NAME "Console suite")
set(CPACK_NSIS_DISPLAY_NAME "Console suite ${PROJECT_VERSION}")
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
# cpack takes the installer's script from here, where it finds ours first.
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_SOURCE_DIR}/packaging/windows)
set(CPACK_SUITE_MENU_FOLDER "Console suite")
set(CPACK_SUITE_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
set(CPACK_SUITE_COPYRIGHT "Copyright (c) ${SUITE_COPYRIGHT}, MIT License")

# The shortcuts start the programs in the user's own Documents folder, where
# clientdesk keeps clients.txt and fxconvert looks for its rate files: the
# install folder is no place for a user's data.
function(nsis_text variable text)
  string(REPLACE "$" "$$" text "${text}")
  string(REPLACE "\"" "$\\\"" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
set(create "  SetOutPath \"$DOCUMENTS\"\n")
set(delete "")
function(nsis_shortcut label target description)
  nsis_text(description "${description}")
  # A program shows its own icon; a text file the one Windows gives it.
  set(icon "")
  if(target MATCHES "\\.exe$")
    set(icon "$INSTDIR\\${target}")
  endif()
  string(APPEND create "  CreateShortCut \"$\{MENU}\\${label}.lnk\" \"$INSTDIR\\${target}\" \"\" "
    "\"${icon}\" 0 SW_SHOWNORMAL \"\" \"${description}\"\n")
  string(APPEND delete "  Delete \"$\{MENU}\\${label}.lnk\"\n")
  set(create "${create}" PARENT_SCOPE)
  set(delete "${delete}" PARENT_SCOPE)
endfunction()
foreach(name IN LISTS SUITE_BUILT_PROGRAMS)
  suite_plain_description(description ${name})
  nsis_shortcut(${name} ${name}.exe "${description}")
endforeach()
nsis_shortcut("Console suite" console-suite.exe "Lists the programs and runs the one chosen")
nsis_shortcut("Read me" README.txt "How to start the programs, and where their files go")
nsis_shortcut("Licence" LICENSE.txt "The MIT licence of the console suite")
nsis_shortcut("Uninstall" Uninstall.exe "Removes the console suite")
set(CPACK_SUITE_NSIS_SHORTCUTS "${create}")
# The files by name, sorted, rather than the install folder as the disk
# lists it: the installer's bytes do not depend on the disk it is made on.
set(suite_files README.txt LICENSE.txt ${SUITE_SOUNDS})
foreach(name IN LISTS SUITE_BUILT_PROGRAMS ITEMS console-suite)
  list(APPEND suite_files ${name}.exe)
endforeach()
list(SORT suite_files)
set(CPACK_SUITE_NSIS_FILES "")
set(CPACK_SUITE_NSIS_DELETE_FILES "")
foreach(file IN LISTS suite_files)
  string(APPEND CPACK_SUITE_NSIS_FILES "  File \"$\{INST_DIR}\\${file}\"\n")
  string(APPEND CPACK_SUITE_NSIS_DELETE_FILES "  Delete \"$INSTDIR\\${file}\"\n")
endforeach()
set(CPACK_SUITE_NSIS_DELETE_SHORTCUTS "${delete}")
