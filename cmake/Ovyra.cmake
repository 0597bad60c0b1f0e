# Shared build helpers.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

set(OVYRA_WARNINGS -Wall -Wextra)
option(OVYRA_WERROR "Treat warnings as errors (CI)" OFF)
if(OVYRA_WERROR)
  list(APPEND OVYRA_WARNINGS -Werror)
endif()

# Every test binary links the whole client, and debug info is most of its size: compressed
# debug sections, unused sections dropped at link and thin archives keep the build folders
# within a CI machine's disk.
add_compile_options(-gz -ffunction-sections -fdata-sections)
add_link_options(-gz -Wl,--gc-sections)
foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()

# lld links the test binaries several times faster than the default linker. Each link still
# takes about a gigabyte, so links share a pool sized to the machine's memory.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" OVYRA_HAVE_LLD)
if(OVYRA_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
cmake_host_system_information(RESULT OVYRA_MEM_MIB QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR OVYRA_LINK_JOBS "${OVYRA_MEM_MIB} / 3072")
if(OVYRA_LINK_JOBS LESS 2)
  set(OVYRA_LINK_JOBS 2)
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS ovyra_link=${OVYRA_LINK_JOBS})
set(CMAKE_JOB_POOL_LINK ovyra_link)

if(OVYRA_SANITIZE)
  add_compile_options(-fsanitize=${OVYRA_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${OVYRA_SANITIZE})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang 14 cannot emit the function sanitizer's prologue data for coroutine frames.
    add_compile_options(-fno-sanitize=function)
  endif()
endif()

# ovyra_library(name SOURCES ... DEPS ...): one library target per top-level folder.
option(OVYRA_UNITY_SOURCES "Compile each library's sources in groups" ON)
set(OVYRA_UNITY_SOURCES_BATCH 4 CACHE STRING "Library sources compiled together")

function(ovyra_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${OVYRA_WARNINGS})
  # A world source parses most of the world's headers: a few of them share one unit.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${OVYRA_UNITY_SOURCES}
                        UNITY_BUILD_BATCH_SIZE ${OVYRA_UNITY_SOURCES_BATCH})
  if(OVYRA_UNITY_SOURCES AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

option(OVYRA_UNITY_TESTS "Compile each test executable's files in groups" ON)
set(OVYRA_UNITY_BATCH 6 CACHE STRING "Test files compiled together")

# ovyra_test(name SOURCES ... DEPS ... [LABELS ...]): a GoogleTest executable registered with CTest.
# Label "threaded" marks tests that also run under TSan in CI.
function(ovyra_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${OVYRA_WARNINGS})
  # Each test file parses the same world and test headers, most of its compile time: a
  # folder's files compile a few at a time, which takes about a quarter of the CPU.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${OVYRA_UNITY_TESTS} UNITY_BUILD_BATCH_SIZE ${OVYRA_UNITY_BATCH})
  if(OVYRA_UNITY_TESTS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # In a group, a fixture in a file's anonymous namespace reads as a header's to GCC.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  # Suites that link the client run it composed (tests/support/ClientTestMain.cpp).
  if("game" IN_LIST A_DEPS)
    set(main client_test_main)
  else()
    set(main GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${A_DEPS} ${main} test_support GTest::gtest GTest::gmock Threads::Threads)
  # Absolute, so that sample files are found whatever the compiler was told the source path is.
  target_compile_definitions(${name} PRIVATE OVYRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(NOT A_LABELS)
    set(A_LABELS plain)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS "${A_LABELS}" TIMEOUT 300
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# ovyra_bench(name SOURCES ... DEPS ...)
function(ovyra_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${OVYRA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} test_support benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE OVYRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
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

# ovyra_folder(name DIR dir DEPS ... [EXCLUDE sub ...]): a library of every source below `dir`
# (default: the current folder), so that several people can add files without touching a list.
function(ovyra_folder name)
  cmake_parse_arguments(A "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp ${A_DIR}/*.c)
  foreach(ex IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${A_DIR}/${ex}/")
  endforeach()
  if(NOT srcs)
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp "// no sources\n")
    set(srcs ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
  endif()
  ovyra_library(${name} SOURCES ${srcs} DEPS ${A_DEPS})
endfunction()

# Each test folder: one executable of its plain tests and one of the tests marked
# "// ci: threaded", which also run under TSan. Tests are listed when ctest runs, not at build.
function(ovyra_tests_here)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(plain)
  set(threaded)
  foreach(src IN LISTS srcs)
    file(STRINGS ${src} mark REGEX "^// ci: threaded")
    if(mark)
      list(APPEND threaded ${src})
    else()
      list(APPEND plain ${src})
    endif()
  endforeach()
  set(made)
  if(plain)
    ovyra_test(${folder}_tests SOURCES ${plain} DEPS ${A_DEPS} LABELS plain)
    list(APPEND made ${folder}_tests)
  endif()
  if(threaded)
    ovyra_test(${folder}_threaded_tests SOURCES ${threaded} DEPS ${A_DEPS} LABELS threaded)
    set_property(GLOBAL APPEND PROPERTY OVYRA_THREADED_TESTS ${folder}_threaded_tests)
    list(APPEND made ${folder}_threaded_tests)
  endif()
  set(OVYRA_FOLDER_TESTS ${made} PARENT_SCOPE)
endfunction()

# ovyra_tests_alone(file...): test files of this folder compiled on their own, outside the
# groups: a helper named as in another file, a file-wide `using namespace` before a header
# that names a clashing type (the walk-grid reader's C header), and the like.
function(ovyra_tests_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# ovyra_test_link(DEPS...): extra libraries for every test executable of this folder.
function(ovyra_test_link)
  foreach(t IN LISTS OVYRA_FOLDER_TESTS)
    target_link_libraries(${t} PRIVATE ${ARGN})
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

# Protocol-buffer runtime and .proto text parser for the scripts' message library (net/pb).
find_package(Protobuf REQUIRED)
set(OVYRA_PROTOBUF_LIBS protobuf::libprotobuf protobuf::libprotoc)
