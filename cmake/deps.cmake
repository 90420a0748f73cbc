# Every library comes from Debian's packages (see scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(box2d REQUIRED)
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED)
# The tests and benchmarks need GoogleTest and Google Benchmark; a tree set up only to play
# (./play, scripts/install-deps play) builds the game without them.
find_package(GTest QUIET)
find_package(benchmark QUIET)
if(GTest_FOUND)
  set(PLOW_TESTS ON CACHE INTERNAL "")
else()
  set(PLOW_TESTS OFF CACHE INTERNAL "")
  message(STATUS "GoogleTest not found: the tests and benchmarks are left out")
endif()
if(NOT benchmark_FOUND)
  set(PLOW_BENCHMARKS OFF)
endif()
find_package(PNG REQUIRED)
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(_lib Recast Detour DetourCrowd)
  find_library(RECAST_${_lib}_LIB ${_lib} REQUIRED)
  add_library(recast::${_lib} UNKNOWN IMPORTED)
  set_target_properties(recast::${_lib} PROPERTIES
    IMPORTED_LOCATION "${RECAST_${_lib}_LIB}"
    INTERFACE_INCLUDE_DIRECTORIES "${RECAST_INCLUDE_DIR}")
endforeach()
