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
# Shared memory names are the machine's: two build trees running one test at
# once (two checkouts of one user) would share its blocks, and each would
# read the other's sound. The namespace of a test run carries its tree.
string(MD5 STAGORA_TREE_TAG "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${STAGORA_TREE_TAG}" 0 8 STAGORA_TREE_TAG)

# stagora_test(NAME [QT] [WINDOW_MANAGER_ONLY] [SHARDS n] SOURCES ... LIBS ...): a test
# program and its test; WINDOW_MANAGER_ONLY builds the program for
# stagora_test_under_window_manager alone, which registers its one run.
function(stagora_test name)
  cmake_parse_arguments(T "QT;WINDOW_MANAGER_ONLY" "SHARDS" "SOURCES;LIBS" ${ARGN})
  # Each test program in a session of its own (tests/support/PrivateSession.cpp).
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/PrivateSession.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    STAGORA_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    STAGORA_DATA="${PROJECT_SOURCE_DIR}/data")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(T_WINDOW_MANAGER_ONLY)
    return()
  endif()
  # A program whose cases wait on real time runs in SHARDS parts side by
  # side (name_1of5 ...), so that none outlasts the time limit on one core.
  if(NOT T_SHARDS)
    set(T_SHARDS 1)
  endif()
  foreach(shard RANGE 1 ${T_SHARDS})
    set(run ${name})
    if(T_SHARDS GREATER 1)
      set(run ${name}_${shard}of${T_SHARDS})
    endif()
    add_test(NAME ${run} COMMAND ${name})
    set(env "STAGORA_HOME=${CMAKE_BINARY_DIR}/testhome/${run}/app"
            "STAGORA_WINDIR=${CMAKE_BINARY_DIR}/testhome/${run}/win"
            "XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/testhome/${run}/run"
            "STAGORA_SHM_NAMESPACE=${run}.${STAGORA_TREE_TAG}")
    if(T_SHARDS GREATER 1)
      math(EXPR index "${shard} - 1")
      list(APPEND env "GTEST_TOTAL_SHARDS=${T_SHARDS}" "GTEST_SHARD_INDEX=${index}")
    endif()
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
    set_tests_properties(${run} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${timeout})
  endforeach()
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

# stagora_test_under_faces(NAME): runs the test NAME (made by stagora_test)
# once more under each sans-serif face that a desktop's "Arial", "MS Sans
# Serif" and default font come out as, each through a private fontconfig
# file that shows only that face's folder; so a layout that holds only at
# the build machine's face fails here. A first test per face checks that
# the face is installed (scripts/packages.txt) and is what "Arial" gives.
set(STAGORA_FACES dejavu liberation urw)
set(STAGORA_FACE_dejavu_DIR /usr/share/fonts/truetype/dejavu)
set(STAGORA_FACE_dejavu_FAMILY "DejaVu Sans")
set(STAGORA_FACE_liberation_DIR /usr/share/fonts/truetype/liberation2)
set(STAGORA_FACE_liberation_FAMILY "Liberation Sans")
set(STAGORA_FACE_urw_DIR /usr/share/fonts/opentype/urw-base35)
set(STAGORA_FACE_urw_FAMILY "Nimbus Sans")
function(stagora_test_under_faces name)
  find_program(STAGORA_FC_MATCH fc-match)
  foreach(face ${STAGORA_FACES})
    set(conf ${CMAKE_BINARY_DIR}/fontfaces/${face}.conf)
    get_property(made GLOBAL PROPERTY STAGORA_FACE_${face}_MADE)
    if(NOT made)
      set_property(GLOBAL PROPERTY STAGORA_FACE_${face}_MADE TRUE)
      # The system's rules (aliases, hinting) with one folder of fonts.
      file(WRITE ${conf}
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
        "  <dir>${STAGORA_FACE_${face}_DIR}</dir>\n"
        "  <cachedir>${CMAKE_BINARY_DIR}/fontfaces/cache-${face}</cachedir>\n"
        "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n</fontconfig>\n")
      add_test(NAME fonts_face_${face} COMMAND ${STAGORA_FC_MATCH} Arial)
      set_tests_properties(fonts_face_${face} PROPERTIES
        ENVIRONMENT "FONTCONFIG_FILE=${conf}"
        PASS_REGULAR_EXPRESSION "\"${STAGORA_FACE_${face}_FAMILY}\""
        FIXTURES_SETUP face_${face})
    endif()
    set(run ${name}_face_${face})
    set(home ${CMAKE_BINARY_DIR}/testhome/${run})
    set(env "STAGORA_HOME=${home}/app" "STAGORA_WINDIR=${home}/win" "XDG_RUNTIME_DIR=${home}/run"
            "STAGORA_SHM_NAMESPACE=${run}.${STAGORA_TREE_TAG}" "QT_QPA_PLATFORM=offscreen" "FONTCONFIG_FILE=${conf}")
    set(timeout 300)
    if(STAGORA_SANITIZE MATCHES "address")
      list(APPEND env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
    endif()
    if(STAGORA_SANITIZE)
      set(timeout 1200)
    endif()
    add_test(NAME ${run} COMMAND ${name})
    set_tests_properties(${run} PROPERTIES ENVIRONMENT "${env}" FIXTURES_REQUIRED face_${face} TIMEOUT ${timeout})
  endforeach()
endfunction()

# stagora_test_under_window_manager(NAME [SCREEN WxH]): runs the test program
# NAME (made by stagora_test) once more as NAME_wm on a private X server with a
# window manager, so frames, placement and the keyboard focus are real.
function(stagora_test_under_window_manager name)
  cmake_parse_arguments(W "" "SCREEN" "" ${ARGN})
  if(NOT W_SCREEN)
    set(W_SCREEN 1024x768)
  endif()
  set(run ${name}_wm)
  set(home ${CMAKE_BINARY_DIR}/testhome/${run})
  set(env "STAGORA_HOME=${home}/app" "STAGORA_WINDIR=${home}/win" "XDG_RUNTIME_DIR=${home}/run"
          "STAGORA_SHM_NAMESPACE=${run}.${STAGORA_TREE_TAG}" "QT_QPA_PLATFORM=xcb" "STAGORA_TEST_WINDOW_MANAGER=1")
  if(STAGORA_SANITIZE MATCHES "address")
    list(APPEND env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
  endif()
  add_test(NAME ${run}
    COMMAND xvfb-run -a -s "-screen 0 ${W_SCREEN}x24 -nolisten tcp"
            ${PROJECT_SOURCE_DIR}/tests/support/under-window-manager.sh --ready $<TARGET_FILE:wm-ready>
            $<TARGET_FILE:${name}>)
  set_tests_properties(${run} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 1200)
endfunction()
