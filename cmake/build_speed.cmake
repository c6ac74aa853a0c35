# How fast a fresh build is: ccache where the machine has it, and for the Windows presets
# precompiled system and standard headers (RUNGE_PCH).
#
# RUNGE_PCH changes how headers are read, never with which flags: every object and every
# precompiled header gets the project's warnings and floating-point options (GCC refuses a
# header built otherwise, and -Winvalid-pch makes that an error). A build with it OFF
# compiles each file against only what it includes itself; the native presets build so, and
# the windows-x86 preset does for the Windows code.

find_program(RUNGE_CCACHE ccache)
if(RUNGE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  # Precompiled headers need these to be cached (ccache's manual, "Precompiled headers").
  set(launcher ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${RUNGE_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

if(WIN32)
  set(fast_default ON)
else()
  set(fast_default OFF)
endif()
option(RUNGE_PCH "Precompiled system and standard headers" ${fast_default})

# The headers nearly every file of a kind includes: parsing <windows.h> is most of a small
# file's compile time under MinGW. Nothing that brings <string> (<memory>, <functional>,
# <gtest/gtest.h>): with std::basic_string's code from a precompiled header, GCC 12 reports
# false -Warray-bounds inside memcpy and wmemcpy, which it does not for the same text read
# from the headers themselves.
set(RUNGE_PCH_std <algorithm> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <limits>
    <map> <optional> <utility> <vector>)
set(RUNGE_PCH_windows <windows.h> <commctrl.h> ${RUNGE_PCH_std})

# runge_precompile_headers(): at the end of the top-level list file, for every target above.
# One precompiled header per kind of target (portable, Windows), built once and used by every
# target of that kind; a target with compile options of its own builds its own.
function(runge_precompile_headers)
  if(NOT RUNGE_PCH)
    return()
  endif()
  runge_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(kind IN ITEMS std windows)
    add_library(runge_pch_${kind} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_owner.cpp)
    target_precompile_headers(runge_pch_${kind} PRIVATE ${RUNGE_PCH_${kind}})
  endforeach()
  foreach(target IN LISTS targets)
    runge_precompile_headers_target(${target})
  endforeach()
endfunction()

function(runge_collect_targets dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    # GoogleTest's own sources are built as they come.
    if(sub MATCHES "googletest")
      continue()
    endif()
    runge_collect_targets(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Whether a target's link closure holds a name matching pattern.
function(runge_links target pattern out)
  set(seen "")
  set(queue ${target})
  set(hit FALSE)
  while(queue)
    list(POP_FRONT queue item)
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(item MATCHES "${pattern}")
      set(hit TRUE)
      break()
    endif()
    if(TARGET ${item})
      get_target_property(aliased ${item} ALIASED_TARGET)
      if(aliased)
        list(APPEND queue ${aliased})
        continue()
      endif()
      get_target_property(type ${item} TYPE)
      set(libs "")
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(libs ${item} LINK_LIBRARIES)
      endif()
      get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
      foreach(lib IN LISTS libs interface)
        if(lib AND NOT lib MATCHES "NOTFOUND|^\\$<")
          list(APPEND queue ${lib})
        endif()
      endforeach()
    endif()
  endwhile()
  set(${out} ${hit} PARENT_SCOPE)
endfunction()

function(runge_precompile_headers_target target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(cxx_sources "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${source})
      set(source ${source_dir}/${source})
    endif()
    list(APPEND cxx_sources ${source})
    # A file compiled for another instruction set, or with options of its own, stays alone and
    # reads its headers itself: a precompiled header must match the file's options.
    get_source_file_property(options ${source} DIRECTORY ${source_dir} COMPILE_OPTIONS)
    if(options)
      set_source_files_properties(${source} DIRECTORY ${source_dir} PROPERTIES
        SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  if(NOT cxx_sources)
    return()
  endif()

  runge_links(${target} "^(user32|gdi32|comctl32|psapi|ole32|advapi32|dialog.*|aview_win32)$"
    windows)
  set(kind std)
  if(windows)
    set(kind windows)
  endif()
  # Options beyond the project's own (add_compile_options) need a header of their own.
  get_target_property(own_options ${target} COMPILE_OPTIONS)
  get_property(project_options DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY COMPILE_OPTIONS)
  if(own_options)
    list(REMOVE_ITEM own_options ${project_options})
  endif()
  list(LENGTH cxx_sources files)
  if(own_options OR NOT TARGET runge_pch_${kind})
    # A header of its own pays for itself only over a few files.
    if(files GREATER 2)
      target_precompile_headers(${target} PRIVATE ${RUNGE_PCH_${kind}})
    endif()
  else()
    target_precompile_headers(${target} REUSE_FROM runge_pch_${kind})
  endif()
endfunction()
