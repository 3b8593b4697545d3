# The install test: installs the build into a fresh prefix, configures and
# builds the tiny host project beside this script against the installed
# package, and runs it over the sample workbook. Everything it writes stays
# in WORK, inside the build tree.
#
#   cmake -DBUILD=<build dir> -DWORK=<scratch dir> -DSAMPLE=<sample.xls>
#         -DCXX=<compiler> -DCXX_FLAGS=<flags> -DBUILD_TYPE=<type> -P run_install_test.cmake
#
# CXX_FLAGS carries the sanitizer flags of an asan build: a host that loads
# a sanitized library must be built with them too.
foreach(var BUILD WORK SAMPLE CXX BUILD_TYPE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_install_test.cmake needs -D${var}=...")
  endif()
endforeach()

function(run step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${step} failed (${rc}):\n${out}")
  endif()
  message(STATUS "${step}: ok")
  set(output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
run(install ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})
# One process: ctest counts this test as one.
run(configure ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${WORK}/build -G Ninja
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
  -DCMAKE_PREFIX_PATH=${prefix}
  # Only the fresh prefix: a package installed elsewhere on the machine must
  # not stand in for a broken install.
  # (the host project also checks where it found the package).
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF)
run(build ${CMAKE_COMMAND} --build ${WORK}/build -j 1)
run(host ${WORK}/build/install_host ${SAMPLE})
message(STATUS "${output}")
