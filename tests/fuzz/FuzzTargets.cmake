# The fuzz targets, built two ways: as libFuzzer programs (tests/fuzz, clang)
# and as replays of their committed corpora (tests/, every test build).
set(MGIEDIT_FUZZ_TARGETS texttoint namelist record import)

function(add_fuzz_program executable target)
  set(dir ${PROJECT_SOURCE_DIR}/tests/fuzz)
  add_executable(${executable} ${dir}/fuzz_${target}.cpp ${dir}/FuzzInput.cpp ${ARGN})
  if(target STREQUAL "record")
    target_sources(${executable} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/ItemBytes.cpp)
  endif()
  target_link_libraries(${executable} PRIVATE mgilists mgirecord Qt6::Core)
  if(target STREQUAL "import")
    target_link_libraries(${executable} PRIVATE mgicli)
  endif()
  target_compile_definitions(${executable} PRIVATE
    MGIEDIT_DEFAULT_NAME_LIST="${PROJECT_SOURCE_DIR}/data/Data.txt")
endfunction()
