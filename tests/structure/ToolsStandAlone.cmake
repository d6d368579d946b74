# Fails when a tool of the stage view includes another tool's header (a circle among the tools
# begins that way) or reaches the window. A tool sees Tool.h and its own header; the tool table
# (ToolTable.*) is the one file that knows every tool.
#
#   cmake -DSOURCE_DIR=<source folder> -P tests/structure/ToolsStandAlone.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "Give the source folder: -DSOURCE_DIR=<folder>")
endif()

file(GLOB tools RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/editor/tools/*.h ${SOURCE_DIR}/editor/tools/*.cpp)
if(NOT tools)
  message(FATAL_ERROR "No tools under ${SOURCE_DIR}/editor/tools")
endif()

set(found "")
foreach(file IN LISTS tools)
  get_filename_component(name ${file} NAME_WE)
  if(name STREQUAL "ToolTable")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^#include \"editor/")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^#include \"editor/tools/(Tool|${name})\\.h\"")
      string(APPEND found "  ${file}: ${line}\n")
    endif()
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR "A tool reaches another tool or the window:\n${found}")
endif()
list(LENGTH tools count)
message(STATUS "${count} files of editor/tools stand alone")
