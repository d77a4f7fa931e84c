# The fuzz targets, built two ways: as libFuzzer programs (tests/fuzz, clang)
# and as replays of their committed corpora (tests/, every test build).
set(MGIEDIT_FUZZ_TARGETS texttoint namelist record import csv)

function(add_fuzz_program executable target)
  set(dir ${PROJECT_SOURCE_DIR}/tests/fuzz)
  qt_add_executable(${executable} ${dir}/fuzz_${target}.cpp ${dir}/FuzzInput.cpp ${ARGN})
  # The test support they share is the part that needs no window.
  target_link_libraries(${executable} PRIVATE mgitestcore mgilists mgirecord Qt6::Core)
  # FuzzInput.h, found by its folder as every other header.
  target_include_directories(${executable} PRIVATE ${PROJECT_BINARY_DIR}/include/fuzz)
  if(target STREQUAL "import" OR target STREQUAL "csv")
    target_link_libraries(${executable} PRIVATE mgicli)
  endif()
endfunction()

# The folder of the fuzz programs' own header, alone.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/include/fuzz/tests)
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/tests/fuzz ${PROJECT_BINARY_DIR}/include/fuzz/tests/fuzz SYMBOLIC)
