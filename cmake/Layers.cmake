# The core is a stack of static libraries: platform <- stage <- render <- files. A library sees
# the headers of its own folder and of the libraries it links, and no others, so an include that
# reaches upwards (files/ including editor/, stage/ including render/) fails to build.
#
# Each folder gets an include root of its own in the build tree, holding one link to the folder:
# "stage/Stage.h" is found through <build>/include/stage/stage -> <source>/stage.
#
# The editor stands on files in three rooms: its tools (editor/tools) and its session services
# (editor/session) are layers of their own that know nothing of the window, and the window
# (editor/window) sees both. So a tool or a service that includes a window header fails to
# build. The heap checker (heapcheck/) is a layer of its own that knows nothing of the others.
#
# Inside one library the layers cannot see a file reaching up; where that matters a test under
# tests/structure/ looks at the files themselves (the stage below its history: ctest -R structure).
#
# ruzev4_include_root(VAR): makes the include root of the current folder, its path in VAR. A
# folder inside another (editor/tools) is found by its whole path ("editor/tools/Tool.h") and
# shows nothing of its neighbours.
function(ruzev4_include_root var)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "-" name ${folder})
  set(root ${PROJECT_BINARY_DIR}/include/${name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  set(${var} ${root} PARENT_SCOPE)
endfunction()

# ruzev4_layer(NAME SOURCES ... LINKS ...): the static library of the current folder.
function(ruzev4_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "" "SOURCES;LINKS")
  ruzev4_include_root(root)
  add_library(${name} STATIC ${LAYER_SOURCES})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${LAYER_LINKS})
endfunction()
