# lumora_build_flags: the one place for the compile and link options of every
# target of the tree (libraries, programs, tools, tests, benchmarks, fuzz
# targets). It is linked into every target by link_libraries() in the top-level
# CMakeLists.txt, so a target cannot forget it.
#
#   warnings   a strict set, kept at zero; LUMORA_WERROR (CI) turns them into errors
#   Qt         no implicit conversions between bytes and text, no narrowing in
#              connect(), nothing deprecated up to the Qt version Debian ships
#   hardening  what Debian's dpkg-buildflags gives with hardening=+all: stack
#              protector, _FORTIFY_SOURCE, PIE, full RELRO with immediate binding;
#              left out of the checked builds, where the sanitizers do that work
add_library(lumora_build_flags INTERFACE)

option(LUMORA_WERROR "Treat compiler warnings as errors" OFF)

set(_gnu $<CXX_COMPILER_ID:GNU>)
target_compile_options(lumora_build_flags INTERFACE
  -Wall -Wextra
  -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wsuggest-override -Wold-style-cast
  -Wcast-qual -Wconversion -Wsign-conversion
  # GCC's own; clang (the fuzz build) does not know them.
  $<${_gnu}:-Wduplicated-cond -Wduplicated-branches -Wlogical-op -Wuseless-cast>
  $<$<BOOL:${LUMORA_WERROR}>:-Werror>)

# Tests and benchmarks (LUMORA_TEST_CODE, set by lumora_mark_test_code) compare
# against thousands of literal texts and keep Qt's implicit conversion from
# ASCII literals; what ships does not.
set(_shipped $<NOT:$<BOOL:$<TARGET_PROPERTY:LUMORA_TEST_CODE>>>)
target_compile_definitions(lumora_build_flags INTERFACE
  $<${_shipped}:QT_NO_CAST_FROM_ASCII> QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  # Qt 6.4 (Debian 12) knows the first name, Qt 6.5 and later the second.
  QT_DISABLE_DEPRECATED_BEFORE=0x060400 QT_DISABLE_DEPRECATED_UP_TO=0x060400)

if(NOT LUMORA_SANITIZE AND NOT LUMORA_FUZZ)
  # Position-independent executables: CMake passes -fPIE and -pie once it knows the
  # linker takes them.
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  target_compile_options(lumora_build_flags INTERFACE
    -fstack-protector-strong -fstack-clash-protection -fcf-protection
    -Wformat -Werror=format-security)
  # _FORTIFY_SOURCE needs the optimiser; a Debug build would only warn about it.
  target_compile_definitions(lumora_build_flags INTERFACE
    $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  target_link_options(lumora_build_flags INTERFACE
    -Wl,-z,relro -Wl,-z,now)
endif()
