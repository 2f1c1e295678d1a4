# The sources of the device's portable logic, for every build that compiles them.
set(QUARN_DEVICE_LOGIC_SOURCES)
foreach(file locator.cpp setupapi_search.cpp update_worker.cpp usb_ids.cpp)
  list(APPEND QUARN_DEVICE_LOGIC_SOURCES ${CMAKE_CURRENT_LIST_DIR}/${file})
endforeach()
