# Checked builds, each in its own build folder (scripts/build --sanitize, --fuzz).
#   LUMORA_SANITIZE: AddressSanitizer and UndefinedBehaviorSanitizer (with
#     float-cast-overflow, which -fsanitize=undefined leaves out) on every target;
#     the first finding ends the process, so a test cannot pass over one.
#   LUMORA_FUZZ: the same checks plus libFuzzer coverage, for the targets under
#     tests/fuzz/ (clang only).
option(LUMORA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(LUMORA_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

set(LUMORA_SANITIZER_CHECKS address,undefined,float-cast-overflow)
if(LUMORA_SANITIZE OR LUMORA_FUZZ)
  add_compile_options(-fsanitize=${LUMORA_SANITIZER_CHECKS} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${LUMORA_SANITIZER_CHECKS})
endif()
if(LUMORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "LUMORA_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
