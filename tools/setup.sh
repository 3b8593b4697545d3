#!/usr/bin/env bash
# Installs what the build and the tests need, when it is missing.
set -euo pipefail

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v g++ >/dev/null || need+=(g++)
command -v nm >/dev/null || need+=(binutils)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/gmock/gmock.h ] || need+=(libgmock-dev)
# A second compound-file reader that the tests compare ours with.
command -v gsf >/dev/null || need+=(libgsf-bin)
# The format check of the C++ sources (tools/check_format.sh).
command -v clang-format >/dev/null || need+=(clang-format)
# The independent reader the corpus comparison and the sample check use.
/usr/bin/python3 -c "import xlrd" >/dev/null 2>&1 || need+=(python3 python3-xlrd)
# A second reader (ssconvert) for the corpus files xlrd refuses and for the
# charts; it runs headless, so without the packages it only recommends.
lean=()
command -v ssconvert >/dev/null || lean+=(gnumeric)
# The document properties are compared with Apache POI's property-set
# reader (a Java program the tests compile) and cross-checked with olefile,
# which is also the compound-file reader of the drawing-object comparison's
# record walk.
[ -f /usr/share/java/poi.jar ] || need+=(libapache-poi-java)
command -v javac >/dev/null || need+=(default-jdk-headless)
/usr/bin/python3 -c "import olefile" >/dev/null 2>&1 || need+=(python3-olefile)
# The fuzz target needs clang with its sanitizer and fuzzer runtimes.
command -v clang++ >/dev/null || need+=(clang)
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
  need+=(libclang-rt-dev)

if [ ${#need[@]} -gt 0 ] || [ ${#lean[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  [ ${#need[@]} -eq 0 ] || DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}"
  [ ${#lean[@]} -eq 0 ] ||
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${lean[@]}"
fi
