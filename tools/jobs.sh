#!/usr/bin/env bash
# The one place that decides how many processes the build and the tests run
# at once: $XL_TEST_JOBS when set (a whole number from 1), else one per core
# the machine gives this process (nproc honours CPU affinity and cgroup
# limits). tools/test.sh hands the count to CMake as XL_TEST_JOBS and to
# ctest as -j; the corpus harnesses take it as their worker count and tell
# ctest so (PROCESSORS), so ctest's own jobs and their workers together never
# exceed it. Source it, then read $xl_jobs.
xl_jobs=${XL_TEST_JOBS:-$(nproc)}
case "$xl_jobs" in
  ''|*[!0-9]*|0) echo "jobs.sh: XL_TEST_JOBS must be a whole number from 1, not '$xl_jobs'" >&2; exit 2 ;;
esac
