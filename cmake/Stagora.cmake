# Adds every immediate subfolder of DIR that has a CMakeLists.txt, in name order.
# Folders that are themselves subsystems with nested programs add their own children.
function(stagora_add_subdirs dir)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# stagora_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [QT])
# One GoogleTest executable is one CTest test; tests run with temporary
# program and Windows folders and their own shared-memory names, so they never
# touch the user's own nor each other's.
function(stagora_test name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    STAGORA_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    STAGORA_DATA="${PROJECT_SOURCE_DIR}/data")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set(env "STAGORA_HOME=${CMAKE_BINARY_DIR}/testhome/${name}/app"
          "STAGORA_WINDIR=${CMAKE_BINARY_DIR}/testhome/${name}/win"
          "XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/testhome/${name}/run"
          "STAGORA_SHM_NAMESPACE=${name}")
  if(T_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  # Leak checks on, less what the system libraries beneath Qt never free.
  if(STAGORA_SANITIZE MATCHES "address")
    list(APPEND env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
  endif()
  # Sanitized code runs several times slower; the fuzz tests most of all.
  set(timeout 300)
  if(STAGORA_SANITIZE)
    set(timeout 1200)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${timeout})
endfunction()

# stagora_bench(NAME SOURCES ... LIBS ...): a Google Benchmark program, never run by ctest.
function(stagora_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT STAGORA_BENCH)
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
