# Draws the pictures into OUT and compares them with the ones in SOURCE.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND "${GENERATOR}" "${OUT}" RESULT_VARIABLE drawn)
if(NOT drawn EQUAL 0)
  message(FATAL_ERROR "makeresources failed: ${drawn}")
endif()
foreach(name tile.bmp logo.bmp glyphcut.ico glyphcut.png)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${SOURCE}/${name}" "${OUT}/${name}"
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "resources/${name} is not what makeresources draws; "
                        "run the regenerate_resources target and commit the result")
  endif()
endforeach()
