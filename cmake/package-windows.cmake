# The Windows download: console-suite-VERSION-win64.zip, one folder to unpack
# anywhere, and an NSIS installer of the same files with a Start-menu folder
# (a shortcut to each program, each opening in a console window, one to the
# launcher, one to the uninstaller).

# Each installed executable says what it is in its properties.
suite_descriptions()
foreach(target IN LISTS SUITE_BUILT_PROGRAMS ITEMS console-suite)
  set(suite_rc_name ${target})
  if(target STREQUAL "console-suite")
    set(suite_rc_description "The console suite: lists the programs and runs the one chosen")
  else()
    suite_plain_description(suite_rc_description ${target})
  endif()
  string(REPLACE "\"" "\"\"" suite_rc_description "${suite_rc_description}")
  set(rc ${CMAKE_BINARY_DIR}/version/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endforeach()

# Text files Notepad shows whole: CR LF line breaks, .txt names.
configure_file(${CMAKE_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/doc/README.txt NEWLINE_STYLE CRLF)
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/doc/LICENSE.txt NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/doc/README.txt ${CMAKE_BINARY_DIR}/doc/LICENSE.txt DESTINATION .)

set(CPACK_GENERATOR ZIP NSIS64)
set(CPACK_PACKAGE_FILE_NAME console-suite-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Console suite")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Console suite")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_BINARY_DIR}/doc/LICENSE.txt)
set(CPACK_NSIS_PACKAGE_NAME "Console suite")
set(CPACK_NSIS_DISPLAY_NAME "Console suite ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# A 64-bit installer for 64-bit programs (NSIS builds a 32-bit one unless
# told): it installs into the 64-bit Program Files, and wine runs it without
# its 32-bit part.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)

# The shortcuts start the programs in the user's documents folder, where
# clientdesk keeps clients.txt and fxconvert looks for its rate files: the
# install folder is not the user's to write.
function(nsis_text variable text)
  string(REPLACE "$" "$$" text "${text}")
  string(REPLACE "\"" "$\\\"" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
set(create "  SetOutPath \"$DOCUMENTS\"\n")
set(delete "")
foreach(name IN LISTS SUITE_BUILT_PROGRAMS ITEMS console-suite)
  if(name STREQUAL "console-suite")
    set(label "Console suite")
    set(description "Lists the programs and runs the one chosen")
  else()
    set(label ${name})
    suite_plain_description(description ${name})
  endif()
  nsis_text(description "${description}")
  string(APPEND create "  CreateShortCut \"$SMPROGRAMS\\$STARTMENU_FOLDER\\${label}.lnk\" "
    "\"$INSTDIR\\${name}.exe\" \"\" \"$INSTDIR\\${name}.exe\" 0 SW_SHOWNORMAL \"\" \"${description}\"\n")
  string(APPEND delete "  Delete \"$SMPROGRAMS\\$MUI_TEMP\\${label}.lnk\"\n")
endforeach()
string(APPEND create "  SetOutPath \"$INSTDIR\"\n")
set(CPACK_NSIS_CREATE_ICONS_EXTRA "${create}")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "${delete}")
