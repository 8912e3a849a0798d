# lumora_library(NAME <name> [LIBS ...] [PRIVATE_LIBS ...])
# One static library per subsystem folder; its sources are every .cpp/.h in the folder.
# LIBS are the ones its headers expose; PRIVATE_LIBS only its sources use.
function(lumora_library)
  cmake_parse_arguments(L "" "NAME" "LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${L_NAME} STATIC ${_src})
  lumora_publish_headers(${L_NAME})
  target_link_libraries(${L_NAME} PUBLIC ${L_LIBS} PRIVATE ${L_PRIVATE_LIBS})
endfunction()

# lumora_publish_headers(<target> [PRIVATE]): the library's users include its
# headers as "<folder>/Header.h" (the folder relative to src/), and see no other
# folder of src/: a target includes only what it links. The include root is a
# folder of the build holding one link to the target's source folder. A program
# (PRIVATE) reaches its own headers the same way.
function(lumora_publish_headers _target)
  set(_scope PUBLIC)
  if(ARGC GREATER 1)
    set(_scope ${ARGV1})
  endif()
  file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(_root ${CMAKE_BINARY_DIR}/include/${_target})
  get_filename_component(_parent ${_root}/${_folder} DIRECTORY)
  file(MAKE_DIRECTORY ${_parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${_root}/${_folder} SYMBOLIC)
  target_include_directories(${_target} ${_scope} ${_root})
endfunction()

# lumora_qtest(NAME <test> SOURCES ... LIBS ... [ENV ...] [TIMEOUT s] [LOCALES])
# A Qt Test executable registered with CTest, headless by default.
# PREFIX runs it through a wrapper command (for example "unshare -m").
# LOCALES runs it twice: under a point-decimal locale and, as <test>_ru, under ru_RU (comma).
function(lumora_qtest)
  cmake_parse_arguments(T "LOCALES" "NAME;TIMEOUT" "SOURCES;LIBS;ENV;PREFIX" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${T_NAME} COMMAND ${T_PREFIX} $<TARGET_FILE:${T_NAME}>)
  # A run that skipped something and failed nothing shows as skipped in CTest, not
  # as passed; a failure anywhere in the run still fails it.
  set(_skip SKIP_REGULAR_EXPRESSION "Totals: [0-9]+ passed, 0 failed, [1-9][0-9]* skipped")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # Tests run from build/tests/, away from the .xls reader beside the programs.
  set(_env "QT_QPA_PLATFORM=offscreen;LUMORA_BUILD_DIR=${CMAKE_BINARY_DIR};LUMORA_SOURCE_DIR=${PROJECT_SOURCE_DIR};LUMORA_XLS_READER=$<TARGET_FILE:lumora-xls-reader>;${T_ENV}")
  if(T_LOCALES)
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} ${_skip}
      ENVIRONMENT "${_env};LC_ALL=C.UTF-8;LANG=C.UTF-8")
    add_test(NAME ${T_NAME}_ru COMMAND ${T_PREFIX} $<TARGET_FILE:${T_NAME}>)
    set_tests_properties(${T_NAME}_ru PROPERTIES TIMEOUT ${T_TIMEOUT} ${_skip}
      ENVIRONMENT "${_env};LC_ALL=ru_RU.UTF-8;LANG=ru_RU.UTF-8")
  else()
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} ${_skip}
      ENVIRONMENT "${_env}")
  endif()
endfunction()

# Adds every immediate subfolder that has a CMakeLists.txt.
function(lumora_add_subfolders)
  file(GLOB _children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(_child ${_children})
    if(IS_DIRECTORY ${_child} AND EXISTS ${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endfunction()

# lumora_mark_test_code(): every target defined in this folder and below is test
# or benchmark code (see cmake/BuildFlags.cmake for what that relaxes).
function(lumora_mark_test_code)
  set(_folders ${CMAKE_CURRENT_SOURCE_DIR})
  while(_folders)
    list(POP_FRONT _folders _folder)
    get_property(_targets DIRECTORY ${_folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_target ${_targets})
      get_target_property(_type ${_target} TYPE)
      if(NOT _type STREQUAL "UTILITY" AND NOT _type STREQUAL "INTERFACE_LIBRARY")
        set_property(TARGET ${_target} PROPERTY LUMORA_TEST_CODE ON)
      endif()
    endforeach()
    get_property(_subfolders DIRECTORY ${_folder} PROPERTY SUBDIRECTORIES)
    list(APPEND _folders ${_subfolders})
  endwhile()
endfunction()
