# Writes one GLSL source into the run directory with its include lines expanded, so the program
# reads self-contained shaders. A line `#include "name.glsl"` is replaced by the text of
# INCLUDE_DIR/name.glsl; include files do not include others.
#   cmake -DSOURCE=<shader> -DOUTPUT=<expanded shader> -DINCLUDE_DIR=<folder> -P ExpandShaderIncludes.cmake
foreach(variable SOURCE OUTPUT INCLUDE_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "ExpandShaderIncludes: ${variable} is not set")
  endif()
endforeach()

# Whole-file string operations: GLSL is full of semicolons, which CMake lists would split on.
# A line break at both ends lets every line, the first and the last too, match as "\n<line>\n".
file(READ "${SOURCE}" source_text)
set(text "\n${source_text}\n")
set(directive "\n[ \t]*#[ \t]*include[ \t]*\"([^\"\n]*)\"[^\n]*")

string(REGEX MATCHALL "${directive}" lines "${text}")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "${directive}" "\\1" name "${line}")
  set(path "${INCLUDE_DIR}/${name}")
  if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
    # The line number of the first use, for the message.
    string(FIND "\n${source_text}" "${line}" offset)
    string(SUBSTRING "\n${source_text}" 0 ${offset} before)
    string(REGEX MATCHALL "\n" breaks "${before}")
    list(LENGTH breaks lineNumber)
    math(EXPR lineNumber "${lineNumber} + 1")
    message(FATAL_ERROR "${SOURCE}:${lineNumber}: unknown shader include \"${name}\" (no such file in ${INCLUDE_DIR})")
  endif()
  file(READ "${path}" included)
  if(included MATCHES "(^|\n)[ \t]*#[ \t]*include[ \t]*\"")
    message(FATAL_ERROR "${path}: shader include files cannot include others (included from ${SOURCE})")
  endif()
  # Whole lines only (a comment that names the directive stays), each use of the include; the
  # included text keeps its last line break, so a blank line parts it from what follows.
  string(FIND "${text}" "${line}\n" at)
  while(at GREATER -1)
    string(REPLACE "${line}\n" "\n${included}\n" text "${text}")
    string(FIND "${text}" "${line}\n" at)
  endwhile()
endforeach()
# Where that blank line meets one of the source's own, one is enough.
string(REGEX REPLACE "\n\n\n+" "\n\n" text "${text}")
string(REGEX REPLACE "^\n" "" text "${text}")
string(REGEX REPLACE "\n$" "" text "${text}")

file(WRITE "${OUTPUT}" "${text}")
