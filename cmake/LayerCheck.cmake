# The layer check: brimzo_layer() declares one row of the dependency table (cmake/Layers.cmake),
# brimzo_check_layers() checks the build against it once every folder has been added.
#
#   brimzo_layer(NAME [FOLDERS dir...] TARGETS target... [GENERATED header...] [USES layer...]
#                [OPTION option])
#
# NAME is the layer's folder unless FOLDERS names its folders. USES names the layers it may use
# directly; each must be declared before it, so the table is in order and has no cycle. What a
# layer may use in all is that list and everything those layers may use. GENERATED names headers
# the build writes (as the sources include them) that belong to the layer. OPTION names the
# setting without which the layer's targets are not built.
#
# Links are checked at configure time: a target of a layer may link only targets of its own layer
# and of the layers it may use, and every target listed must exist. Includes are checked by
# tools/layers/check_layers.py in a build step that every target of the layers waits for, so an
# upward #include "..." fails the build before anything compiles.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(BRIMZO_LAYER_CHECKER ${CMAKE_CURRENT_LIST_DIR}/../tools/layers/check_layers.py)

function(brimzo_layer name)
  cmake_parse_arguments(ARG "" "OPTION" "FOLDERS;TARGETS;GENERATED;USES" ${ARGN})
  get_property(layers GLOBAL PROPERTY BRIMZO_LAYERS)
  if(name IN_LIST layers)
    message(FATAL_ERROR "layer ${name} is declared twice")
  endif()
  if(NOT ARG_FOLDERS)
    set(ARG_FOLDERS ${name})
  endif()
  set(closure "")
  foreach(used IN LISTS ARG_USES)
    if(NOT used IN_LIST layers)
      message(FATAL_ERROR "layer ${name} uses ${used}, which is not declared above it: a layer may "
                          "use only layers below it (the table is in order, lowest first)")
    endif()
    get_property(below GLOBAL PROPERTY BRIMZO_LAYER_USES_ALL_${used})
    list(APPEND closure ${used} ${below})
  endforeach()
  list(REMOVE_DUPLICATES closure)
  set_property(GLOBAL APPEND PROPERTY BRIMZO_LAYERS ${name})
  set_property(GLOBAL PROPERTY BRIMZO_LAYER_FOLDERS_${name} ${ARG_FOLDERS})
  set_property(GLOBAL PROPERTY BRIMZO_LAYER_TARGETS_${name} ${ARG_TARGETS})
  set_property(GLOBAL PROPERTY BRIMZO_LAYER_GENERATED_${name} ${ARG_GENERATED})
  set_property(GLOBAL PROPERTY BRIMZO_LAYER_USES_${name} ${ARG_USES})
  set_property(GLOBAL PROPERTY BRIMZO_LAYER_USES_ALL_${name} ${closure})
  set_property(GLOBAL PROPERTY BRIMZO_LAYER_OPTION_${name} ${ARG_OPTION})
  foreach(target IN LISTS ARG_TARGETS)
    get_property(owner GLOBAL PROPERTY BRIMZO_TARGET_LAYER_${target})
    if(owner)
      message(FATAL_ERROR "target ${target} is listed in layers ${owner} and ${name}")
    endif()
    set_property(GLOBAL PROPERTY BRIMZO_TARGET_LAYER_${target} ${name})
  endforeach()
endfunction()

# "a, b, c" or "nothing of ours".
function(_brimzo_layer_list out)
  list(JOIN ARGN ", " text)
  if(text STREQUAL "")
    set(text "nothing of ours")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Every target declared in `dir` and the folders below it.
function(_brimzo_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _brimzo_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(brimzo_check_layers)
  get_property(layers GLOBAL PROPERTY BRIMZO_LAYERS)
  set(errors "")
  set(table "")
  set(all_folders "")
  set(checked_targets "")
  foreach(layer IN LISTS layers)
    get_property(folders GLOBAL PROPERTY BRIMZO_LAYER_FOLDERS_${layer})
    get_property(targets GLOBAL PROPERTY BRIMZO_LAYER_TARGETS_${layer})
    get_property(generated GLOBAL PROPERTY BRIMZO_LAYER_GENERATED_${layer})
    get_property(uses_all GLOBAL PROPERTY BRIMZO_LAYER_USES_ALL_${layer})
    get_property(option GLOBAL PROPERTY BRIMZO_LAYER_OPTION_${layer})
    list(APPEND all_folders ${folders})
    # The include checker's copy of the table: one line a layer.
    list(JOIN folders " " f)
    list(JOIN generated " " g)
    list(JOIN uses_all " " u)
    string(APPEND table "${layer}\t${f}\t${g}\t${u}\n")
    if(option AND NOT ${option})
      continue()
    endif()
    _brimzo_layer_list(allowed ${uses_all})
    foreach(target IN LISTS targets)
      if(NOT TARGET ${target})
        string(APPEND errors "  layer ${layer} lists ${target}, which no CMakeLists.txt declares\n")
        continue()
      endif()
      list(APPEND checked_targets ${target})
      get_target_property(links ${target} LINK_LIBRARIES)
      get_target_property(deps ${target} MANUALLY_ADDED_DEPENDENCIES)
      foreach(lib IN LISTS links deps)
        get_property(lib_layer GLOBAL PROPERTY BRIMZO_TARGET_LAYER_${lib})
        if(lib_layer AND NOT lib_layer STREQUAL layer AND NOT lib_layer IN_LIST uses_all)
          string(APPEND errors "  ${target} (layer ${layer}) links ${lib} (layer ${lib_layer}); "
                               "${layer} may use ${allowed}\n")
        endif()
      endforeach()
    endforeach()
  endforeach()

  # A target of ours outside the tests and benchmarks that no layer lists would escape the check.
  _brimzo_targets_below(${PROJECT_SOURCE_DIR} declared)
  foreach(target IN LISTS declared)
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    get_property(owner GLOBAL PROPERTY BRIMZO_TARGET_LAYER_${target})
    if(NOT owner AND NOT rel MATCHES "^(tests|bench)(/|$)")
      string(APPEND errors "  ${target} (declared in ${rel}) is in no layer of cmake/Layers.cmake\n")
    endif()
  endforeach()

  if(errors)
    message(FATAL_ERROR "The build does not match the layer table (cmake/Layers.cmake, "
                        "docs/architecture.md):\n${errors}")
  endif()

  # The include check: a build step over every C++ source of the layers' folders.
  set(table_file ${PROJECT_BINARY_DIR}/layers/table.tsv)
  file(CONFIGURE OUTPUT ${table_file} CONTENT "${table}")
  set(globs "")
  foreach(folder IN LISTS all_folders)
    list(APPEND globs ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.cpp
                      ${PROJECT_SOURCE_DIR}/${folder}/*.in)
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${globs})
  list(REMOVE_DUPLICATES sources)
  set(stamp ${PROJECT_BINARY_DIR}/layers/includes.checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} ${BRIMZO_LAYER_CHECKER} --root ${PROJECT_SOURCE_DIR} --table ${table_file}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${BRIMZO_LAYER_CHECKER} ${table_file} ${sources}
    COMMENT "Checking every #include against the layer table"
    VERBATIM)
  add_custom_target(brimzo_layer_check ALL DEPENDS ${stamp})
  foreach(target IN LISTS checked_targets)
    add_dependencies(${target} brimzo_layer_check)
  endforeach()
endfunction()
