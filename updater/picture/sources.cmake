# The sources of the picture's portable logic, for every build that compiles them.
set(QUARN_PICTURE_LOGIC_SOURCES ${CMAKE_CURRENT_LIST_DIR}/raster.cpp ${CMAKE_CURRENT_LIST_DIR}/pixel_rule.cpp)
