# The WebAssembly build: the same libraries as the desktop, compiled from third_party/ (Debian's
# packages are native code). Header-only libraries come from the system include folder through a
# folder of links to just those libraries, so the system's own C and C++ headers stay out.
set(_web_inc "${CMAKE_BINARY_DIR}/web_include")
file(MAKE_DIRECTORY "${_web_inc}/recastnavigation" "${_web_inc}/polyclipping")
foreach(_h glm nlohmann stb)
  file(CREATE_LINK "/usr/include/${_h}" "${_web_inc}/${_h}" SYMBOLIC)
endforeach()

include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/cmake/web_compat" "${_web_inc}")
add_compile_options(-Wno-deprecated-experimental-coroutine -fwasm-exceptions)
add_link_options(-fwasm-exceptions)

add_library(glm::glm INTERFACE IMPORTED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
# Debian's libstb carries the implementations; here the one the interface uses is compiled.
file(WRITE "${CMAKE_BINARY_DIR}/web_stb_truetype.c"
     "#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb/stb_truetype.h>\n")
add_library(web_stb STATIC "${CMAKE_BINARY_DIR}/web_stb_truetype.c")
target_compile_options(web_stb PRIVATE -w)
add_library(PkgConfig::STB ALIAS web_stb)
add_library(Threads::Threads INTERFACE IMPORTED)

set(_tp "${CMAKE_SOURCE_DIR}/third_party")
file(GLOB_RECURSE _box2d_src "${_tp}/box2d/src/*.cpp")
add_library(web_box2d STATIC ${_box2d_src})
target_include_directories(web_box2d SYSTEM PUBLIC "${_tp}/box2d/include" PRIVATE "${_tp}/box2d/src")
target_compile_options(web_box2d PRIVATE -w)
add_library(box2d::box2d ALIAS web_box2d)

foreach(_lib Recast Detour DetourCrowd)
  file(GLOB _src "${_tp}/recastnavigation/${_lib}/Source/*.cpp")
  file(GLOB _hdr "${_tp}/recastnavigation/${_lib}/Include/*.h")
  foreach(_h IN LISTS _hdr)
    get_filename_component(_name "${_h}" NAME)
    file(CREATE_LINK "${_h}" "${_web_inc}/recastnavigation/${_name}" SYMBOLIC)
  endforeach()
  add_library(web_${_lib} STATIC ${_src})
  target_include_directories(web_${_lib} SYSTEM PUBLIC "${_tp}/recastnavigation/${_lib}/Include")
  target_compile_options(web_${_lib} PRIVATE -w)
  add_library(recast::${_lib} ALIAS web_${_lib})
endforeach()
target_link_libraries(web_DetourCrowd PUBLIC web_Detour)

file(CREATE_LINK "${_tp}/clipper/clipper.hpp" "${_web_inc}/polyclipping/clipper.hpp" SYMBOLIC)
add_library(web_clipper STATIC "${_tp}/clipper/clipper.cpp")
target_include_directories(web_clipper SYSTEM PUBLIC "${_tp}/clipper")
target_compile_options(web_clipper PRIVATE -w)
add_library(PkgConfig::POLYCLIPPING ALIAS web_clipper)

# node: the headless game with the real file system (tests, autoplay, replays);
# browser: the page, with the level set packed beside the script.
set(PLOW_WEB_TARGET "browser" CACHE STRING "node or browser")
set(_web_link -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=1048576)
if(PLOW_WEB_TARGET STREQUAL "node")
  list(APPEND _web_link -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0 -sENVIRONMENT=node)
else()
  list(APPEND _web_link -sENVIRONMENT=web -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2
       -sEXPORTED_RUNTIME_METHODS=FS
       "--preload-file=${CMAKE_SOURCE_DIR}/assets/levels@/assets/levels"
       "--preload-file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
endif()
set(PLOW_WEB_LINK_OPTIONS ${_web_link})
