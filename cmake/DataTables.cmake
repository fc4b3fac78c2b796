# Turns a table file of data/ into a C++ header at build time.
#
# brimzo_data_tables(<target> INPUT <file> OUTPUT <header path> NAMESPACE <ns>)
#   Adds a custom command that writes <header path> (relative to the build tree's generated/
#   folder) from <file>, and adds that folder to <target>'s include path, so sources include the
#   header as "<header path>". Each "table NAME ROWS COLS" block becomes
#     inline constexpr int NAME_rows = ROWS, NAME_cols = COLS; inline constexpr int NAME[] = {...};
#
# Run as a script (cmake -DINPUT=... -DOUTPUT=... -DNAMESPACE=... -P DataTables.cmake) it does the
# conversion itself.

if(CMAKE_SCRIPT_MODE_FILE)
  file(STRINGS "${INPUT}" lines)
  set(body "")
  set(name "")
  set(rows 0)
  set(cols 0)
  set(values "")
  set(count 0)
  set(lineno 0)
  macro(_brimzo_flush_table)
    if(NOT name STREQUAL "")
      math(EXPR want "${rows} * ${cols}")
      if(NOT count EQUAL want)
        message(FATAL_ERROR "${INPUT}: table ${name} has ${count} values, expected ${want}")
      endif()
      string(APPEND body "inline constexpr int ${name}_rows = ${rows};\n")
      string(APPEND body "inline constexpr int ${name}_cols = ${cols};\n")
      string(APPEND body "inline constexpr int ${name}[${want}] = {${values}};\n\n")
    endif()
  endmacro()
  foreach(line IN LISTS lines)
    math(EXPR lineno "${lineno} + 1")
    string(REGEX REPLACE "#.*$" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    if(line MATCHES "^table[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]+([0-9]+)[ \t]+([0-9]+)$")
      _brimzo_flush_table()
      set(name "${CMAKE_MATCH_1}")
      set(rows "${CMAKE_MATCH_2}")
      set(cols "${CMAKE_MATCH_3}")
      set(values "")
      set(count 0)
    elseif(line MATCHES "^-?[0-9]+([ \t]+-?[0-9]+)*$")
      if(name STREQUAL "")
        message(FATAL_ERROR "${INPUT}:${lineno}: values before any table line")
      endif()
      string(REGEX REPLACE "[ \t]+" ";" nums "${line}")
      list(LENGTH nums n)
      if(NOT n EQUAL cols)
        message(FATAL_ERROR "${INPUT}:${lineno}: ${n} values in a row of table ${name}, expected ${cols}")
      endif()
      foreach(v IN LISTS nums)
        if(count GREATER 0)
          string(APPEND values ", ")
        endif()
        string(APPEND values "${v}")
        math(EXPR count "${count} + 1")
      endforeach()
    else()
      message(FATAL_ERROR "${INPUT}:${lineno}: cannot read \"${line}\"")
    endif()
  endforeach()
  _brimzo_flush_table()
  get_filename_component(src_name "${INPUT}" NAME)
  set(text "// Generated at build time from data/${src_name}; edit that file instead.\n#pragma once\n\nnamespace ${NAMESPACE} {\n\n${body}}  // namespace ${NAMESPACE}\n")
  file(WRITE "${OUTPUT}" "${text}")
  return()
endif()

set(BRIMZO_DATA_TABLES_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(brimzo_data_tables target)
  cmake_parse_arguments(ARG "" "INPUT;OUTPUT;NAMESPACE" "" ${ARGN})
  set(gen_root ${PROJECT_BINARY_DIR}/generated)
  set(out ${gen_root}/${ARG_OUTPUT})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${ARG_INPUT} -DOUTPUT=${out} -DNAMESPACE=${ARG_NAMESPACE}
            -P ${BRIMZO_DATA_TABLES_SCRIPT}
    DEPENDS ${ARG_INPUT} ${BRIMZO_DATA_TABLES_SCRIPT}
    COMMENT "Generating ${ARG_OUTPUT} from ${ARG_INPUT}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  target_include_directories(${target} PRIVATE ${gen_root})
endfunction()
