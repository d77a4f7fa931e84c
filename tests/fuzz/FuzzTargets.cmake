# The fuzz targets, built two ways: as libFuzzer programs (tests/fuzz, clang)
# and as replays of their committed corpora (tests/, every test build).
set(MGIEDIT_FUZZ_TARGETS texttoint namelist record import csv forms xlsx ods)

# What each target's code under test is, beside the shared part of the test
# support, which needs no window.
set(MGIEDIT_FUZZ_LIBRARIES_texttoint mgirecord)
set(MGIEDIT_FUZZ_LIBRARIES_namelist mgilists)
set(MGIEDIT_FUZZ_LIBRARIES_record mgilists)
set(MGIEDIT_FUZZ_LIBRARIES_import mgicli)
set(MGIEDIT_FUZZ_LIBRARIES_csv mgicli)
set(MGIEDIT_FUZZ_LIBRARIES_forms mgicli)
set(MGIEDIT_FUZZ_LIBRARIES_xlsx mgicli mgitestzip)
set(MGIEDIT_FUZZ_LIBRARIES_ods mgicli mgitestzip)

function(add_fuzz_program executable target)
  if(NOT DEFINED MGIEDIT_FUZZ_LIBRARIES_${target})
    message(FATAL_ERROR "The fuzz target ${target} names no libraries: set MGIEDIT_FUZZ_LIBRARIES_${target}")
  endif()
  set(dir ${PROJECT_SOURCE_DIR}/tests/fuzz)
  qt_add_executable(${executable} ${dir}/fuzz_${target}.cpp ${dir}/FuzzInput.cpp ${ARGN})
  target_link_libraries(${executable} PRIVATE mgitestcore ${MGIEDIT_FUZZ_LIBRARIES_${target}} Qt6::Core)
  # FuzzInput.h, found by its folder as every other header.
  target_include_directories(${executable} PRIVATE ${PROJECT_BINARY_DIR}/include/fuzz)
endfunction()

# The folder of the fuzz programs' own header, alone.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/include/fuzz/tests)
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/tests/fuzz ${PROJECT_BINARY_DIR}/include/fuzz/tests/fuzz SYMBOLIC)
