# The sources of quarn_core, for every build that compiles them (this folder, the
# Windows cross build, the fuzz targets).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(quarn_update_block update_block_linux.cpp)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(quarn_update_block update_block_win32.cpp)
else()
  set(quarn_update_block update_block.cpp)
endif()
set(QUARN_CORE_SOURCES)
foreach(file update_buffer.cpp message.cpp ascii_text.cpp utf8_text.cpp shown_text.cpp ${quarn_update_block})
  list(APPEND QUARN_CORE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/${file})
endforeach()
