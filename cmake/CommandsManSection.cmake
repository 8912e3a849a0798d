# cmake -DCLI=<lumora-cli> -DOUT=<file> -P CommandsManSection.cmake
# Writes a help2man include file with a COMMANDS section: the help text of
# every command that `lumora-cli --help` lists, so the man page documents
# each command's options.
execute_process(COMMAND ${CLI} --help OUTPUT_VARIABLE _overview RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${CLI} --help failed")
endif()
string(REGEX MATCHALL "\n  [a-z][a-z-]+ " _lines "${_overview}")
set(_out "[COMMANDS]\n")
set(_count 0)
foreach(_line ${_lines})
  string(STRIP "${_line}" _name)
  execute_process(COMMAND ${CLI} help ${_name} OUTPUT_VARIABLE _help RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${CLI} help ${_name} failed")
  endif()
  # Plain roff: backslashes, hyphens and leading dots are escaped.
  string(REPLACE "\\" "\\e" _help "${_help}")
  string(REPLACE "-" "\\-" _help "${_help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" _help "${_help}")
  string(APPEND _out ".SS ${_name}\n.nf\n${_help}.fi\n")
  math(EXPR _count "${_count} + 1")
endforeach()
if(_count EQUAL 0)
  message(FATAL_ERROR "no commands found in the output of ${CLI} --help")
endif()
file(WRITE ${OUT} "${_out}")
