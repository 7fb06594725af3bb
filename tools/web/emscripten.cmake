# Building the engine as WebAssembly with Debian's emscripten package (emcc on the system's
# clang 14 and lld 14). Every object is compiled for threads (shared memory and atomics), since
# the engine reads commands while it searches.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emcc's optimizer runs under node and needs acorn, which Debian keeps outside node's own module
# path. The link step therefore runs with NODE_PATH set, however the build is started.
set(TARVIN_NODE_MODULES /usr/share/nodejs CACHE PATH "Where Debian's node modules (acorn) live")
set(ENV{NODE_PATH} ${TARVIN_NODE_MODULES})
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${TARVIN_NODE_MODULES})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${TARVIN_NODE_MODULES})

set(CMAKE_C_FLAGS_INIT "-pthread")
set(CMAKE_CXX_FLAGS_INIT "-pthread -fwasm-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-pthread -fwasm-exceptions")
