# The sources of the application logic, for every build that compiles them.
set(QUARN_APP_LOGIC_SOURCES)
foreach(file dialog.cpp ui_channel.cpp worker_threads.cpp update_history.cpp writer_report.cpp
    history_writes.cpp)
  list(APPEND QUARN_APP_LOGIC_SOURCES ${CMAKE_CURRENT_LIST_DIR}/${file})
endforeach()
set(QUARN_UPDATER_WORKERS_SOURCES ${CMAKE_CURRENT_LIST_DIR}/updater_workers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/device_write_in_process.cpp)
