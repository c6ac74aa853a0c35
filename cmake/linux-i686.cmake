# Linux i686 with the host's multilib GCC: the portable code as 32-bit programs, linked
# statically so that qemu-i386 needs no 32-bit loader or libraries from the host.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32 -static")
# The 64-bit libraries beside the 32-bit ones in /usr/lib32 must not be found.
list(APPEND CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)
# Programs run through tools/x86-exec: by the kernel where it executes 32-bit programs, else
# under qemu-i386. runge-table --help is what it tries first.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/x86-exec
    ${CMAKE_BINARY_DIR}/bin/runge-table)
