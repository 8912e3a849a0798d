# lumora_library(NAME <name> [LIBS ...] [PRIVATE_LIBS ...])
# One static library per subsystem folder; its sources are every .cpp/.h in the folder.
# LIBS are the ones its headers expose; PRIVATE_LIBS only its sources use.
function(lumora_library)
  cmake_parse_arguments(L "" "NAME" "LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${L_NAME} STATIC ${_src})
  target_include_directories(${L_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${L_NAME} PUBLIC ${L_LIBS} PRIVATE ${L_PRIVATE_LIBS})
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
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${T_NAME} COMMAND ${T_PREFIX} $<TARGET_FILE:${T_NAME}>)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # Tests run from build/tests/, away from the .xls reader beside the programs.
  set(_env "QT_QPA_PLATFORM=offscreen;LUMORA_BUILD_DIR=${CMAKE_BINARY_DIR};LUMORA_SOURCE_DIR=${PROJECT_SOURCE_DIR};LUMORA_XLS_READER=$<TARGET_FILE:lumora-xls-reader>;${T_ENV}")
  if(T_LOCALES)
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT}
      ENVIRONMENT "${_env};LC_ALL=C.UTF-8;LANG=C.UTF-8")
    add_test(NAME ${T_NAME}_ru COMMAND ${T_PREFIX} $<TARGET_FILE:${T_NAME}>)
    set_tests_properties(${T_NAME}_ru PROPERTIES TIMEOUT ${T_TIMEOUT}
      ENVIRONMENT "${_env};LC_ALL=ru_RU.UTF-8;LANG=ru_RU.UTF-8")
  else()
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${_env}")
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
