# Project-wide compiler settings: strict warnings and reproducible IEEE double arithmetic.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_C_STANDARD 11)

option(RUNGE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_compile_options(
  -Wall -Wextra -Werror -Wshadow -Werror=return-type
  # Every operation rounds to double: no fused multiply-add, no value-changing optimisations.
  -ffp-contract=off -fno-fast-math -fno-unsafe-math-optimizations)

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86)$")
  # x87 arithmetic would keep 64-bit significands in registers.
  add_compile_options(-msse2 -mfpmath=sse)
endif()

if(RUNGE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(WIN32)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
  # The .exe and .dll need nothing beside them.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
