# Read by ctest once it has the tests discovered in every test program (the
# names of a program's tests in <program>_TESTS), with the rules that
# tests/CMakeLists.txt wrote before it: gives each test its labels, in the
# order of `labels`. A label goes to every test of its programs, to each test
# whose name matches one of its patterns, and, where it names labels it goes
# without, to every test that has none of them.
foreach(program IN LISTS test_programs)
  foreach(test IN LISTS ${program}_TESTS)
    set(given "")
    foreach(label IN LISTS labels)
      list(FIND ${label}_programs ${program} at)
      set(matched FALSE)
      if(at GREATER -1)
        set(matched TRUE)
      endif()
      foreach(pattern IN LISTS ${label}_names)
        if(test MATCHES "${pattern}")
          set(matched TRUE)
        endif()
      endforeach()
      if(DEFINED ${label}_without AND NOT matched)
        set(matched TRUE)
        foreach(other IN LISTS ${label}_without)
          list(FIND given ${other} at)
          if(at GREATER -1)
            set(matched FALSE)
          endif()
        endforeach()
      endif()
      if(matched)
        list(APPEND given ${label})
      endif()
    endforeach()
    if(given)
      set_tests_properties(${test} PROPERTIES LABELS "${given}")
    endif()
    # A slow test starts first, also in a first run, so that the quick ones
    # fill the time beside it.
    list(FIND given slow at)
    if(at GREATER -1)
      set_tests_properties(${test} PROPERTIES COST 1000)
    endif()
  endforeach()
endforeach()
