# What each program does, in one line: the README's table of programs is the
# one place it is written, in groups. suite_descriptions() sets
# SUITE_DESCRIBED, the names in the table's order, SUITE_DESCRIPTION_<name>,
# each row's text as the README writes it (Markdown), SUITE_GROUPS, the
# groups' titles in order, and SUITE_GROUP_<name>, the title of each
# program's group.
function(suite_descriptions)
  file(STRINGS ${CMAKE_SOURCE_DIR}/README.md table ENCODING UTF-8
    REGEX "^\\| (`[a-z0-9]+`|\\*\\*[^*|]+\\*\\*) \\|")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/README.md)
  set(names "")
  set(groups "")
  set(group "")
  foreach(row IN LISTS table)
    if(row MATCHES "^\\| \\*\\*([^*|]+)\\*\\* \\| *\\|$")
      set(group "${CMAKE_MATCH_1}")
      list(APPEND groups "${group}")
      continue()
    endif()
    string(REGEX MATCH "^\\| `([a-z0-9]+)` \\| (.*) \\|$" matched "${row}")
    list(APPEND names ${CMAKE_MATCH_1})
    set(SUITE_DESCRIPTION_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}" PARENT_SCOPE)
    set(SUITE_GROUP_${CMAKE_MATCH_1} "${group}" PARENT_SCOPE)
  endforeach()
  set(SUITE_DESCRIBED ${names} PARENT_SCOPE)
  set(SUITE_GROUPS ${groups} PARENT_SCOPE)
endfunction()

# A description as plain text, for a terminal or a file's properties: the
# code and emphasis marks dropped, as the page shows them without the markup.
function(suite_plain_description variable name)
  string(REGEX REPLACE "`([^`]*)`" "\\1" text "${SUITE_DESCRIPTION_${name}}")
  string(REGEX REPLACE "\\*([^*]*)\\*" "\\1" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
