# Tests of the grid's pickers, popups, dialogs and train commands.
if(TARGET tramola_timetable)
  foreach(t test_train_values test_train_commands test_pickers)
    if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${t}.cpp)
      tramola_add_test(${t} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${t}.cpp
        LIBS tramola_timetable Qt6::Test)
    endif()
  endforeach()
endif()
