# Cross-compiling for 64-bit Windows: Debian's clang and lld against
# MinGW-w64's headers, C runtime and libstdc++ (the POSIX-threads variant,
# which std::thread and std::mutex need). Used for Qt itself and, through
# Qt's own toolchain file, for Vikorel.
#
# clang rather than MinGW's GCC for link-time optimisation: Qt compiles for
# MinGW as big-object COFF (-Wa,-mbig-obj), which GCC 14's LTO plugin cannot
# read, so its link quietly keeps the unoptimised machine code. clang's LTO
# objects are LLVM bitcode, and lld reads them whatever the object format.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER clang-19)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_C_COMPILER_TARGET ${MINGW_TRIPLET})
set(CMAKE_CXX_COMPILER_TARGET ${MINGW_TRIPLET})
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)
# Archives of bitcode need LLVM's archiver for their symbol index.
foreach(tool AR RANLIB)
    string(TOLOWER ${tool} name)
    set(CMAKE_${tool} /usr/bin/llvm-${name}-19)
    set(CMAKE_C_COMPILER_${tool} /usr/bin/llvm-${name}-19)
    set(CMAKE_CXX_COMPILER_${tool} /usr/bin/llvm-${name}-19)
endforeach()

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe that needs no MinGW DLL beside it: libstdc++, libgcc and
# winpthreads linked in (clang's MinGW driver names winpthreads only with
# -pthread). Qt is bitcode, so every program that links it is optimised and
# its machine code made at its link, about a minute and a half per program
# on 2 cores: by default both are done without optimisation (--lto-O0,
# --lto-CGO0), and what ships asks for it (windows/CMakeLists.txt), so a
# test program links in about 12 s instead of 40 s.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -static -pthread -Wl,--lto-O0,--lto-CGO0")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-fuse-ld=lld")

# Cross-built tests run through Wine.
find_program(WINE_PROGRAM NAMES wine wine64)
if(WINE_PROGRAM)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_PROGRAM})
endif()
