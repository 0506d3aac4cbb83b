# cmake -DCLANG_FORMAT=... -DSOURCE_DIR=... -P CheckFormat.cmake
# Fails, naming the files, when a C++ file of the tree is not as .clang-format
# writes it.
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
    "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
list(FILTER sources EXCLUDE REGEX "^(build|build-[^/]*|out)/")
set(unformatted "")
foreach(source IN LISTS sources)
  execute_process(
      COMMAND "${CLANG_FORMAT}" --dry-run --Werror --style=file "${source}"
      WORKING_DIRECTORY "${SOURCE_DIR}"
      RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(NOT result EQUAL 0)
    list(APPEND unformatted "${source}")
  endif()
endforeach()
if(unformatted)
  list(JOIN unformatted "\n  " shown)
  message(FATAL_ERROR "Not formatted as .clang-format says (clang-format -i FILE):\n  ${shown}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files formatted as .clang-format says")
