# Fails when the stage (stage/Stage.h, stage/Stage.cpp) reaches up into what builds on it: the
# history, the clipboard's block, the stamp or the resets of the whole editing state. They share
# the stage library, so the include layers cannot tell; this looks at the two files themselves.
#
#   cmake -DSOURCE_DIR=<source folder> -P tests/structure/StageStandsAlone.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "Give the source folder: -DSOURCE_DIR=<folder>")
endif()

# Includes of the headers above, and the names only they declare.
set(above_headers "stage/(History|Clipboard|Stamp|EditingState)\\.h")
set(above_names "StageHistory|TStepKind|ClipOrigin|ClipAllLayers|TClipBlock|PenStamp|TStamp|ResetModule|InitStartupStage")

set(found "")
foreach(file stage/Stage.h stage/Stage.cpp)
  if(NOT EXISTS ${SOURCE_DIR}/${file})
    message(FATAL_ERROR "${SOURCE_DIR}/${file} is missing")
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    # Comments may name what lies above; code may not.
    string(REGEX REPLACE "//.*$" "" code "${line}")
    if(code MATCHES "#include \"${above_headers}\"" OR code MATCHES "(^|[^A-Za-z0-9_])(${above_names})([^A-Za-z0-9_]|$)")
      string(APPEND found "  ${file}:${number}: ${line}\n")
    endif()
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR "The stage reaches into what builds on it:\n${found}")
endif()
message(STATUS "stage/Stage.h and stage/Stage.cpp stand alone")
