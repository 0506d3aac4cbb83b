# cmake -DSCDOC=... -DGZIP=... -DSOURCE=page.scd -DROFF=out/page -P BuildManPage.cmake
# Writes ROFF and ROFF.gz; gzip without name or time stamp, so that the
# package holds the same bytes on every build.
get_filename_component(dir "${ROFF}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
execute_process(COMMAND "${SCDOC}" INPUT_FILE "${SOURCE}" OUTPUT_FILE "${ROFF}.tmp"
                RESULT_VARIABLE failed ERROR_VARIABLE message)
if(failed)
  file(REMOVE "${ROFF}.tmp")
  message(FATAL_ERROR "scdoc ${SOURCE}: ${message}")
endif()
file(RENAME "${ROFF}.tmp" "${ROFF}")
execute_process(COMMAND "${GZIP}" -n -9 -c INPUT_FILE "${ROFF}" OUTPUT_FILE "${ROFF}.gz"
                RESULT_VARIABLE failed)
if(failed)
  file(REMOVE "${ROFF}.gz")
  message(FATAL_ERROR "gzip ${ROFF} failed")
endif()
