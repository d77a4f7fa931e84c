# A path as one argument of a desktop entry's Exec line: quoted, with its
# quote, backquote, dollar and backslash escaped, when it holds a character
# that the entry's rules reserve.
function(mgiedit_exec_argument out path)
  if(path MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" path "${path}")
    set(path "\"${path}\"")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()
