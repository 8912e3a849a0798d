# Install layout: programs in bin/, helper programs in lib/lumora/, read-only
# data under share/lumora/ (found at run time by app/InstalledData.h), desktop
# integration under share/. The build folder keeps the same relative layout
# beside the programs, so both trees behave the same.
include(GNUInstallDirs)

set(LUMORA_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/lumora)
set(LUMORA_HELPER_DESTINATION lib/lumora)

# lumora_install_data(<path relative to the build folder>...): a file or folder
# that the programs read beside themselves, installed under share/lumora/ with
# the same relative path (for example "Languages" or "Help/index.html").
function(lumora_install_data)
  foreach(_relative ${ARGN})
    # A folder is installed as itself: without the trailing "/", which would
    # install only its contents.
    string(REGEX REPLACE "/$" "" _path ${_relative})
    get_filename_component(_parent ${_path} DIRECTORY)
    if(IS_DIRECTORY ${CMAKE_BINARY_DIR}/${_path} OR _relative MATCHES "/$")
      install(DIRECTORY ${CMAKE_BINARY_DIR}/${_path}
              DESTINATION ${LUMORA_DATA_DESTINATION}/${_parent})
    else()
      install(FILES ${CMAKE_BINARY_DIR}/${_relative}
              DESTINATION ${LUMORA_DATA_DESTINATION}/${_parent})
    endif()
  endforeach()
endfunction()

# lumora_install_helper(<target> [<folder under lib/lumora>]): a program the
# main programs start, not one a user calls.
function(lumora_install_helper _target)
  install(TARGETS ${_target} RUNTIME DESTINATION ${LUMORA_HELPER_DESTINATION}/${ARGV1})
endfunction()

install(TARGETS lumora lumora-cli scalesim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The stand-in label editor, where the default "Etikon" path of "Driver.ini"
# finds it (app/InstalledData.h): Etikon/Etikon beside the window program in the
# build tree, lib/lumora/Etikon/Etikon once installed.
lumora_install_helper(etikon Etikon)
# The .xls reader both programs start for every .xls import.
lumora_install_helper(lumora-xls-reader)

# Data the build writes beside the programs.
if(TARGET font_sheets)
  lumora_install_data(Languages/)
endif()

set(_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(_generated ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${_generated})

install(FILES ${_packaging}/lumora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The release date is the date of this version's changelog entry, so the same
# version always carries the same date.
file(STRINGS ${_packaging}/changelog _changelog_lines)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_packaging}/changelog)
list(GET _changelog_lines 0 _changelog_head)
if(NOT _changelog_head MATCHES "^lumora \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog does not start with version ${PROJECT_VERSION}")
endif()
foreach(_line ${_changelog_lines})
  if(_line MATCHES "^ -- .*>  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(_day ${CMAKE_MATCH_1})
    set(_month_name ${CMAKE_MATCH_2})
    set(_year ${CMAKE_MATCH_3})
    break()
  endif()
endforeach()
if(NOT _year)
  message(FATAL_ERROR "packaging/changelog: the first entry has no date line")
endif()
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND _months ${_month_name} _month)
math(EXPR _month "${_month} + 1" OUTPUT_FORMAT DECIMAL)
string(LENGTH "${_day}" _day_digits)
if(_day_digits EQUAL 1)
  set(_day 0${_day})
endif()
if(_month LESS 10)
  set(_month 0${_month})
endif()
set(LUMORA_RELEASE_DATE ${_year}-${_month}-${_day})
configure_file(${_packaging}/org.lumora.lumora.metainfo.xml
               ${_generated}/org.lumora.lumora.metainfo.xml @ONLY)
install(FILES ${_generated}/org.lumora.lumora.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon: one drawing, the bitmaps rendered from it.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
install(FILES ${_packaging}/lumora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
set(_icons)
foreach(_size 48 128 256)
  set(_png ${_generated}/icons/${_size}/lumora.png)
  add_custom_command(OUTPUT ${_png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_generated}/icons/${_size}
    COMMAND ${RSVG_CONVERT} -w ${_size} -h ${_size} -o ${_png} ${_packaging}/lumora.svg
    DEPENDS ${_packaging}/lumora.svg
    COMMENT "Rendering the ${_size} px icon"
    VERBATIM)
  list(APPEND _icons ${_png})
  install(FILES ${_png}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
endforeach()

# Man pages, compressed as Debian ships them: lumora-cli's and scalesim's from
# their own --help texts (lumora-cli's also carries the help of each command),
# the window's written by hand (it has no --help).
find_program(HELP2MAN help2man REQUIRED)
set(_commands_section ${_generated}/lumora-cli-commands.h2m)
add_custom_command(OUTPUT ${_commands_section}
  COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:lumora-cli> -DOUT=${_commands_section}
          -P ${CMAKE_CURRENT_LIST_DIR}/CommandsManSection.cmake
  DEPENDS lumora-cli ${CMAKE_CURRENT_LIST_DIR}/CommandsManSection.cmake
  VERBATIM)
set(_lumora-cli_includes --include=${_commands_section})
set(_manpages)
foreach(_program lumora-cli scalesim)
  set(_page ${_generated}/${_program}.1)
  add_custom_command(OUTPUT ${_page}
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr
            --version-string=${PROJECT_VERSION}
            --include=${_packaging}/${_program}.h2m ${_${_program}_includes}
            --output=${_page} $<TARGET_FILE:${_program}>
    DEPENDS ${_program} ${_packaging}/${_program}.h2m ${_commands_section}
    COMMENT "Writing the man page of ${_program}"
    VERBATIM)
endforeach()
foreach(_page ${_generated}/lumora-cli.1 ${_generated}/scalesim.1 ${_packaging}/lumora.1)
  get_filename_component(_name ${_page} NAME)
  set(_compressed ${_generated}/${_name}.gz)
  add_custom_command(OUTPUT ${_compressed}
    COMMAND gzip -9 -n -c ${_page} > ${_compressed}
    DEPENDS ${_page}
    COMMENT "Compressing the man page ${_name}")
  list(APPEND _manpages ${_compressed})
  install(FILES ${_compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The copyright file and the changelog, where Debian keeps them.
set(_docs ${CMAKE_INSTALL_DATADIR}/doc/lumora)
install(FILES ${_packaging}/copyright DESTINATION ${_docs})
set(_changelog ${_generated}/changelog.gz)
add_custom_command(OUTPUT ${_changelog}
  COMMAND gzip -9 -n -c ${_packaging}/changelog > ${_changelog}
  DEPENDS ${_packaging}/changelog
  COMMENT "Compressing the changelog")
install(FILES ${_changelog} DESTINATION ${_docs})

# A nightly upload, off until a user enables the timer.
install(FILES ${_packaging}/lumora-upload.service ${_packaging}/lumora-upload.timer
        DESTINATION lib/systemd/user)

add_custom_target(lumora_desktop_files ALL DEPENDS ${_icons} ${_manpages} ${_changelog})

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
