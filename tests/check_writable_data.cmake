# Fails when the library defines a writable data object of its own: a
# variable that every instance in the process would share, so two instances
# in two threads would race on it. Each object symbol's section tells
# (objdump -t); nm's letters cannot, as they give `d` for .data.rel.ro, which
# is read-only once the loader has relocated it.
#
# Writable: .data, .bss, .tdata and .tbss and their suffixed forms
# (.data.rel, .data.rel.local: initialised data holding pointers;
# .data.x, .bss.x from -fdata-sections), except .data.rel.ro*.
#
# The toolchain brings four objects of its own, named here so that nothing
# else passes:
#   __dso_handle  (.data, crtbeginS.o) the library's identity for
#                 __cxa_atexit, written once by the loader's relocation
#   __TMC_END__   (.data, crtendS.o) an empty marker at the end of the
#                 transactional-memory clone table, size 0
#   completed.0   (.bss, crtstuff's __do_global_dtors_aux) the flag that runs
#                 the library's destructors only once at unload
#   DW.ref.__gxx_personality_v0  (.data, GCC's unwind tables in builds
#                 without link-time optimisation) the address of the C++
#                 personality routine the unwinder calls, written once by
#                 the loader's relocation
cmake_policy(SET CMP0057 NEW)  # if(IN_LIST)
execute_process(COMMAND objdump -t -C ${LIBRARY}
  OUTPUT_VARIABLE table RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump -t failed on ${LIBRARY}: ${err}")
endif()
if(table MATCHES "no symbols")
  message(FATAL_ERROR "${LIBRARY} has no symbol table (stripped?): nothing can be checked")
endif()

set(toolchain_own ".data __dso_handle" ".data __TMC_END__" ".bss completed.0"
  ".data DW.ref.__gxx_personality_v0")
string(REGEX MATCHALL "[^\n]+" lines "${table}")
set(objects 0)
set(found "")
foreach(line IN LISTS lines)
  # ADDRESS FLAGS(7 characters, the last one the kind: O object) SECTION\tSIZE NAME
  if(NOT line MATCHES "^[0-9a-fA-F]+ (.......) ([^ \t]+)\t[0-9a-fA-F]+ +(.+)$")
    continue()
  endif()
  set(flags "${CMAKE_MATCH_1}")
  set(section "${CMAKE_MATCH_2}")
  set(name "${CMAKE_MATCH_3}")
  if(NOT flags MATCHES "O$")
    continue()
  endif()
  math(EXPR objects "${objects} + 1")
  if(section MATCHES "^\\.data\\.rel\\.ro")
    continue()
  endif()
  if(NOT section MATCHES "^\\.(data|bss|tdata|tbss)(\\..*)?$")
    continue()
  endif()
  if("${section} ${name}" IN_LIST toolchain_own)
    continue()
  endif()
  list(APPEND found "${name} (${section})")
endforeach()
if(objects EQUAL 0)
  message(FATAL_ERROR "no object symbols read from ${LIBRARY}: the table's layout is not understood")
endif()
if(found)
  list(JOIN found "\n  " shown)
  message(FATAL_ERROR "writable data the library's instances would share:\n  ${shown}")
endif()
message(STATUS "no writable data of its own among ${objects} object symbols")
