# Import libraries whose calls are imported on first use (delayed imports) instead of by
# the loader at start: a library that is not one of Windows' KnownDLLs, imported at start,
# is searched for in the program's own folder first, so that a DLL of its name planted
# beside the program (in a downloads folder, say) would run inside it. A delayed import is
# loaded by the program itself, from the system folder
# (updater/win32/system_folder_imports_win32.cpp).
#
# quarn_delay_import_library(NAME DEF) makes the target NAME, an import library for the
# calls DEF lists.
find_program(QUARN_DLLTOOL NAMES ${QUARN_MINGW_TRIPLE}-dlltool REQUIRED)

function(quarn_delay_import_library name def)
  set(library ${CMAKE_CURRENT_BINARY_DIR}/lib${name}.a)
  set(listing ${def})
  set(options)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # The 32-bit calls are __stdcall: the symbols keep their argument sizes, the names
    # looked up in the DLL do not (--kill-at).
    list(APPEND options --kill-at)
  else()
    set(listing ${CMAKE_CURRENT_BINARY_DIR}/${name}.def)
    file(READ ${def} text)
    string(REGEX REPLACE "@[0-9]+" "" text "${text}")
    file(WRITE ${listing} "${text}")
  endif()
  add_custom_command(OUTPUT ${library}
    COMMAND ${QUARN_DLLTOOL} --input-def ${listing} --output-delaylib ${library} ${options}
    DEPENDS ${def}
    COMMENT "Delayed-import library ${name}")
  add_custom_target(${name}_make DEPENDS ${library})
  add_library(${name} INTERFACE)
  add_dependencies(${name} ${name}_make)
  target_link_libraries(${name} INTERFACE ${library})
endfunction()
