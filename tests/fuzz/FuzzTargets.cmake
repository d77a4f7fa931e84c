# The fuzz targets, built two ways: as libFuzzer programs (tests/fuzz, clang)
# and as replays of their committed corpora (tests/, every test build).
set(MGIEDIT_FUZZ_TARGETS texttoint namelist record)

function(add_fuzz_program executable target)
  set(dir ${PROJECT_SOURCE_DIR}/tests/fuzz)
  qt_add_executable(${executable} ${dir}/fuzz_${target}.cpp ${dir}/FuzzInput.cpp ${ARGN})
  # The test support they share is the part that needs no window.
  target_link_libraries(${executable} PRIVATE mgitestcore mgilists mgirecord Qt6::Core)
endfunction()
