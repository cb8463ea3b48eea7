# Shared helpers for the build.

# vorlyn_library(NAME FOLDER [DEPS ...]): a static library from every .cpp of a source folder
# (with RECURSE, its sub-folders too). New files are picked up at the next build.
function(vorlyn_library name folder)
    cmake_parse_arguments(ARG "RECURSE" "" "DEPS" ${ARGN})
    if(ARG_RECURSE)
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
    else()
        file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# vorlyn_test(NAME SOURCES ... LIBS ...): one GoogleTest executable per module, named by layer
# (Test.Config.Ini); its fixtures are found through VORLYN_SOURCE_DIR / VORLYN_BIN_DIR.
function(vorlyn_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    # Several people add tests to one folder at a time: a test whose sources have not arrived
    # yet is left out with a warning instead of breaking everybody's configuration.
    foreach(src ${ARG_SOURCES})
        if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${src})
            message(WARNING "Test ${name} left out: ${src} is missing")
            return()
        endif()
    endforeach()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} vorlyn_testsupport GTest::gtest GTest::gtest_main)
    add_dependencies(${name} vorlyn_data)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VORLYN_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
        LABELS "${ARG_LABELS}" TIMEOUT 300)
endfunction()

# vorlyn_fuzzer(NAME SOURCE LIBS ...): a libFuzzer target, run briefly by ctest (label "fuzz").
if(NOT TARGET vorlyn_fuzzers)
    add_custom_target(vorlyn_fuzzers)
endif()
# How long ctest runs each target: brief, so the whole stage of 19 targets stays near two
# minutes on two cores; longer runs are for a target started by hand.
set(VORLYN_FUZZ_SECONDS 12 CACHE STRING "Seconds ctest runs each fuzz target")
function(vorlyn_fuzzer name source)
    cmake_parse_arguments(ARG "" "SECONDS" "LIBS;CORPUS" ${ARGN})
    if(NOT ARG_SECONDS)
        set(ARG_SECONDS ${VORLYN_FUZZ_SECONDS})
    endif()
    add_executable(${name} ${source})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    add_dependencies(vorlyn_fuzzers ${name})
    set(corpus_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
    add_test(NAME Fuzz.${name}
        COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                $<TARGET_FILE:${name}> -max_total_time=${ARG_SECONDS} -rss_limit_mb=2048
                -timeout=10 ${corpus_dir} ${ARG_CORPUS})
    set_tests_properties(Fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 600)
    file(MAKE_DIRECTORY ${corpus_dir})
endfunction()
