# Shared build helpers.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

set(OVYRA_WARNINGS -Wall -Wextra)

if(OVYRA_SANITIZE)
  add_compile_options(-fsanitize=${OVYRA_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${OVYRA_SANITIZE})
endif()

# ovyra_library(name SOURCES ... DEPS ...): one library target per top-level folder.
function(ovyra_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${OVYRA_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# ovyra_test(name SOURCES ... DEPS ... [LABELS ...]): a GoogleTest executable registered with CTest.
# Label "threaded" marks tests that also run under TSan in CI.
function(ovyra_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${OVYRA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  if(NOT A_LABELS)
    set(A_LABELS plain)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${A_LABELS}" TIMEOUT 300
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# ovyra_bench(name SOURCES ... DEPS ...)
function(ovyra_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${OVYRA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY OVYRA_BENCHES ${name})
endfunction()

# ovyra_fuzz(name SOURCES ... DEPS ...): libFuzzer target; seeds in fuzz/corpus/<name>/.
function(ovyra_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize=function)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize=function)
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY OVYRA_FUZZERS ${name})
endfunction()

# Third-party libraries, all from Debian packages.
find_package(fmt REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(pugixml REQUIRED)
find_package(nlohmann_json REQUIRED)
pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
add_library(ovyra_recast INTERFACE)
target_include_directories(ovyra_recast INTERFACE /usr/include/recastnavigation)
target_link_libraries(ovyra_recast INTERFACE Detour Recast)

# ovyra_folder(name DEPS ...): a library of every .cpp below the folder, so that several
# people can add files without touching this list. Excluded: sub-folders with their own CMakeLists.
function(ovyra_folder name)
  cmake_parse_arguments(A "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(ex IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${ex}/")
  endforeach()
  if(NOT srcs)
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp "// no sources yet\n")
    set(srcs ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
  endif()
  ovyra_library(${name} SOURCES ${srcs} DEPS ${A_DEPS})
endfunction()

# Each test/bench/fuzz folder: one executable per source file.
function(ovyra_tests_here)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  foreach(src IN LISTS srcs)
    get_filename_component(stem ${src} NAME_WE)
    set(labels plain)
    file(STRINGS ${src} threaded REGEX "^// ci: threaded")
    if(threaded)
      set(labels threaded)
    endif()
    ovyra_test(${folder}_${stem} SOURCES ${src} DEPS ${A_DEPS} LABELS ${labels})
    if(threaded)
      set_property(GLOBAL APPEND PROPERTY OVYRA_THREADED_TESTS ${folder}_${stem})
    endif()
  endforeach()
endfunction()

function(ovyra_benches_here)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench_*.cpp)
  foreach(src IN LISTS srcs)
    get_filename_component(stem ${src} NAME_WE)
    ovyra_bench(${stem} SOURCES ${src} DEPS ${A_DEPS})
  endforeach()
endfunction()

function(ovyra_fuzzers_here)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_*.cpp)
  foreach(src IN LISTS srcs)
    get_filename_component(stem ${src} NAME_WE)
    ovyra_fuzz(${stem} SOURCES ${src} DEPS ${A_DEPS})
  endforeach()
endfunction()

# A game folder without a CMakeLists of its own: every .cpp below it.
function(ovyra_game_folder dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  ovyra_library(${dir} SOURCES ${srcs} DEPS engine native pugixml::pugixml nlohmann_json::nlohmann_json
                ${OVYRA_PROTOBUF_LIBS})
endfunction()

# Protocol-buffer runtime and .proto text parser for the scripts' message library (net/pb).
find_package(Protobuf REQUIRED)
set(OVYRA_PROTOBUF_LIBS protobuf::libprotobuf protobuf::libprotoc)
