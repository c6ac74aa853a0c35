# Checks that a DLL exports exactly the names of a definition file (and EXTRA), read from its
# export table with the toolchain's objdump.
#   cmake -DOBJDUMP=... -DDEF=aview.def [-DEXTRA=name;...] -DDLL=path -P check_exports.cmake
#   cmake -DOBJDUMP=... -DDEF=aview.def -DCPACK=cpack -DCPACK_CONFIG=CPackConfig.cmake
#         -DWORK=dir -DDLL_NAME=AView110.dll -DABSENT=other.dll -P check_exports.cmake
# The second form writes the release zip into WORK as the package target would, unpacks it and
# checks the DLL_NAME inside it; no file named ABSENT may be in the zip.
cmake_minimum_required(VERSION 3.25)

if(CPACK)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK}/unpacked)
  execute_process(COMMAND ${CPACK} --config ${CPACK_CONFIG} -B ${WORK}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  file(GLOB zips ${WORK}/*.zip)
  list(LENGTH zips zip_count)
  if(NOT result EQUAL 0 OR NOT zip_count EQUAL 1)
    message(FATAL_ERROR "cpack wrote no zip (${result}):\n${output}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${zips} WORKING_DIRECTORY ${WORK}/unpacked
    RESULT_VARIABLE result)
  file(GLOB_RECURSE found ${WORK}/unpacked/*/${DLL_NAME})
  file(GLOB_RECURSE absent ${WORK}/unpacked/*/${ABSENT})
  list(LENGTH found found_count)
  if(NOT result EQUAL 0 OR NOT found_count EQUAL 1)
    message(FATAL_ERROR "${zips} holds ${found_count} ${DLL_NAME}")
  endif()
  if(absent)
    message(FATAL_ERROR "${zips} holds ${absent}")
  endif()
  set(DLL ${found})
endif()

file(STRINGS ${DEF} lines)
set(expected ${EXTRA})
set(in_exports FALSE)
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "EXPORTS")
    set(in_exports TRUE)
  elseif(in_exports AND line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)")
    list(APPEND expected ${CMAKE_MATCH_1})
  endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -p ${DLL} RESULT_VARIABLE result OUTPUT_VARIABLE table
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed: ${errors}")
endif()
# The names follow "[Ordinal/Name Pointer] Table", one "[ n] name" a line, up to a blank line.
string(FIND "${table}" "[Ordinal/Name Pointer] Table" start)
set(exported)
if(start GREATER_EQUAL 0)
  string(SUBSTRING "${table}" ${start} -1 table)
  string(REGEX REPLACE "\n[ \t]*\n.*" "" table "${table}")
  string(REGEX MATCHALL "\\[ *[0-9]+\\] +[^\n]+" entries "${table}")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^\\[ *[0-9]+\\] +" "" name "${entry}")
    string(STRIP "${name}" name)
    list(APPEND exported ${name})
  endforeach()
endif()

list(SORT expected)
list(SORT exported)
if(NOT exported STREQUAL expected)
  message(FATAL_ERROR "${DLL} exports [${exported}], not [${expected}]")
endif()
message(STATUS "${DLL} exports exactly [${exported}]")
