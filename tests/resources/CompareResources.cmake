# Draws the pictures into OUT and compares them with the ones in SOURCE:
# every file that makeresources writes must be committed as it draws it.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND "${GENERATOR}" "${OUT}" RESULT_VARIABLE drawn)
if(NOT drawn EQUAL 0)
  message(FATAL_ERROR "makeresources failed: ${drawn}")
endif()
file(GLOB names RELATIVE "${OUT}" "${OUT}/*")
foreach(name tile.bmp logo.bmp glyphcut.ico glyphcut.png glyphcut-16.png glyphcut-48.png glyphcut-64.png
             glyphcut-128.png glyphcut-256.png)
  if(NOT name IN_LIST names)
    message(FATAL_ERROR "makeresources no longer draws ${name}")
  endif()
endforeach()
foreach(name IN LISTS names)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${SOURCE}/${name}" "${OUT}/${name}"
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "resources/${name} is not what makeresources draws; "
                        "run the regenerate_resources target and commit the result")
  endif()
endforeach()
