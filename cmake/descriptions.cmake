# What each program does, in one line: the README's table of programs is the
# one place it is written. suite_descriptions() sets SUITE_DESCRIBED, the
# names in the table's order, and SUITE_DESCRIPTION_<name>, each row's text
# as the README writes it (Markdown).
function(suite_descriptions)
  file(STRINGS ${CMAKE_SOURCE_DIR}/README.md table ENCODING UTF-8 REGEX "^\\| `[a-z0-9]+` \\|")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/README.md)
  set(names "")
  foreach(row IN LISTS table)
    string(REGEX MATCH "^\\| `([a-z0-9]+)` \\| (.*) \\|$" matched "${row}")
    list(APPEND names ${CMAKE_MATCH_1})
    set(SUITE_DESCRIPTION_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}" PARENT_SCOPE)
  endforeach()
  set(SUITE_DESCRIBED ${names} PARENT_SCOPE)
endfunction()

# A description as plain text, for a terminal or a file's properties: the
# code and emphasis marks dropped, as the page shows them without the markup.
function(suite_plain_description variable name)
  string(REGEX REPLACE "`([^`]*)`" "\\1" text "${SUITE_DESCRIPTION_${name}}")
  string(REGEX REPLACE "\\*([^*]*)\\*" "\\1" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
