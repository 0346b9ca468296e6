# The grid's pickers, popups, dialogs and train commands (dialog_hooks.cpp, which hands
# them to the grid, is added by CMakeLists.txt).
target_sources(tramola_timetable PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/picker_support.h
  ${CMAKE_CURRENT_LIST_DIR}/picker_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pickers.h
  ${CMAKE_CURRENT_LIST_DIR}/pickers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operation_picker.h
  ${CMAKE_CURRENT_LIST_DIR}/operation_picker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/subsequent_train_dialog.h
  ${CMAKE_CURRENT_LIST_DIR}/subsequent_train_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/duplicate_dialog.h
  ${CMAKE_CURRENT_LIST_DIR}/duplicate_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/train_values.h
  ${CMAKE_CURRENT_LIST_DIR}/train_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/train_commands.h
  ${CMAKE_CURRENT_LIST_DIR}/train_commands.cpp
)
