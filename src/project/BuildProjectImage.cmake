# cmake -DSQLITE=<sqlite3> -DOUT=<image> -DSOURCES=<a.sql|b.sql|...> -P BuildProjectImage.cmake
# Builds one stored project image: runs the SQL files in order into a fresh
# database, then compacts it so the file holds only the final rows.
string(REPLACE "|" ";" _sources "${SOURCES}")
set(_script "${OUT}.sql")
file(WRITE "${_script}" "PRAGMA page_size = 4096;\n")
foreach(_sql ${_sources})
  file(READ "${_sql}" _text)
  file(APPEND "${_script}" "${_text}\n")
endforeach()
file(APPEND "${_script}" "VACUUM;\n")
file(REMOVE "${OUT}")
execute_process(COMMAND "${SQLITE}" -bail "${OUT}"
                INPUT_FILE "${_script}"
                RESULT_VARIABLE _rc ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "Building ${OUT} failed: ${_err}")
endif()
