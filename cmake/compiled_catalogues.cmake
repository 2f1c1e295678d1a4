# The catalogues (updater/resources/translations/quarn_<language>.ts) compiled into C++
# tables at build time, for the front ends that do not use Qt: one source of translations
# for every program. Usable from any project of this repository (the Windows build too):
#   include(<repository>/cmake/compiled_catalogues.cmake)
#   quarn_add_compiled_catalogues(<library target>)
# makes a static library of core/compiled_catalogue.cpp and the generated tables; its
# users reach core/compiled_catalogue.h and link the core sources (texts::Message) besides.
# Every quarn_*.ts there is a language.
set(QUARN_REPOSITORY_DIR ${CMAKE_CURRENT_LIST_DIR}/..)

function(quarn_add_compiled_catalogues target)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  file(GLOB catalogues CONFIGURE_DEPENDS ${QUARN_REPOSITORY_DIR}/updater/resources/translations/quarn_*.ts)
  set(compiler ${QUARN_REPOSITORY_DIR}/tools/catalogue_compiler/compile_catalogues.py)
  set(tables ${CMAKE_CURRENT_BINARY_DIR}/${target}_tables.cpp)
  add_custom_command(
    OUTPUT ${tables}
    COMMAND ${Python3_EXECUTABLE} ${compiler} ${tables} ${catalogues}
    DEPENDS ${compiler} ${catalogues}
    COMMENT "Compiling the translation catalogues into tables"
    VERBATIM)
  add_library(${target} STATIC ${QUARN_REPOSITORY_DIR}/updater/core/compiled_catalogue.cpp ${tables})
  target_include_directories(${target} PUBLIC ${QUARN_REPOSITORY_DIR}/updater)
  target_compile_features(${target} PUBLIC cxx_std_20)
endfunction()
