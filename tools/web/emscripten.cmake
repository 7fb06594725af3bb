# Building the engine as WebAssembly with Debian's emscripten package (emcc on the system's
# clang 14 and lld 14). Every object is compiled for threads (shared memory and atomics), since
# the engine reads commands while it searches; with TARVIN_WASM_THREADS=OFF (the build of the
# engine for pages that cannot share memory) none is.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emcc's optimizer runs under node and needs acorn, which Debian keeps outside node's own module
# path. The link step therefore runs with NODE_PATH set, however the build is started.
set(TARVIN_NODE_MODULES /usr/share/nodejs CACHE PATH "Where Debian's node modules (acorn) live")
set(ENV{NODE_PATH} ${TARVIN_NODE_MODULES})
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${TARVIN_NODE_MODULES})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${TARVIN_NODE_MODULES})

if(NOT DEFINED TARVIN_WASM_THREADS OR TARVIN_WASM_THREADS)
  set(tarvin_wasm_threads "-pthread")
else()
  set(tarvin_wasm_threads "")
endif()
set(CMAKE_C_FLAGS_INIT "${tarvin_wasm_threads}")
# SIMD128: the network evaluation's vector code (every browser that runs WebAssembly threads has it).
set(CMAKE_CXX_FLAGS_INIT "${tarvin_wasm_threads} -fwasm-exceptions -msimd128")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${tarvin_wasm_threads} -fwasm-exceptions")
