# What an install holds beyond the programs and the desktop files.
#
# Manual pages: every docs/man/NAME.SECTION.scd is turned into roff by scdoc,
# compressed and installed into share/man/manSECTION. The roff is kept beside
# the compressed page in build/man for the tests.
include(GNUInstallDirs)

find_program(GLYPHCUT_SCDOC scdoc)
find_program(GLYPHCUT_GZIP gzip)
if(NOT GLYPHCUT_SCDOC OR NOT GLYPHCUT_GZIP)
  message(FATAL_ERROR "The manual pages need scdoc and gzip (Debian: apt-get install scdoc gzip)")
endif()

file(GLOB GLYPHCUT_MAN_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/docs/man/*.scd")
set(GLYPHCUT_MAN_DIR "${PROJECT_BINARY_DIR}/man")
set(GLYPHCUT_MAN_PAGES "")
foreach(source IN LISTS GLYPHCUT_MAN_SOURCES)
  get_filename_component(page "${source}" NAME_WLE)
  if(NOT page MATCHES "\\.([1-9])$")
    message(FATAL_ERROR "${source}: a manual page source is named NAME.SECTION.scd")
  endif()
  set(section "${CMAKE_MATCH_1}")
  set(roff "${GLYPHCUT_MAN_DIR}/${page}")
  add_custom_command(OUTPUT "${roff}" "${roff}.gz"
      COMMAND ${CMAKE_COMMAND} -DSCDOC=${GLYPHCUT_SCDOC} -DGZIP=${GLYPHCUT_GZIP}
              -DSOURCE=${source} -DROFF=${roff}
              -P "${PROJECT_SOURCE_DIR}/cmake/BuildManPage.cmake"
      DEPENDS "${source}" "${PROJECT_SOURCE_DIR}/cmake/BuildManPage.cmake"
      COMMENT "Manual page ${page}"
      VERBATIM)
  list(APPEND GLYPHCUT_MAN_PAGES "${roff}" "${roff}.gz")
  install(FILES "${roff}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man${section}")
endforeach()
add_custom_target(man_pages ALL DEPENDS ${GLYPHCUT_MAN_PAGES})

# Shell completion for every program with a page in section 1; one bash
# script serves them all, reading each program's --help. bash-completion
# loads it by the command's name.
set(GLYPHCUT_PROGRAMS "")
foreach(source IN LISTS GLYPHCUT_MAN_SOURCES)
  get_filename_component(page "${source}" NAME_WLE)
  if(page MATCHES "^(.+)\\.1$")
    set(program "${CMAKE_MATCH_1}")
    if(TARGET "${program}")
      list(APPEND GLYPHCUT_PROGRAMS "${program}")
    endif()
  endif()
endforeach()
set(GLYPHCUT_COMPLETION "${PROJECT_SOURCE_DIR}/resources/completion/glyphcut.bash")
foreach(program IN LISTS GLYPHCUT_PROGRAMS)
  install(FILES "${GLYPHCUT_COMPLETION}" RENAME "${program}"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions")
endforeach()
# zsh's completion names its programs in its first line and reads their
# --help likewise; Debian's zsh looks in vendor-completions.
install(FILES "${PROJECT_SOURCE_DIR}/resources/completion/_glyphcut"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions")
