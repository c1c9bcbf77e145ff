#!/usr/bin/env bash
# Loaded full runs of the README's test command, one after another, beside stress-ng.
cd /work/loaded
CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache JOBS=8 scripts/build test > runs/build.log 2>&1 || { echo "build failed" >> runs/summary.txt; exit 1; }
n=1
while [ ! -f runs/STOP ]; do
  start=$(date -u +%H:%M:%S)
  load=$(cut -d' ' -f1 /proc/loadavg)
  head=$(git log --oneline -1 | cut -c1-7)
  CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache .ci/run > runs/run-$n.log 2>&1
  rc=$?
  sum=$(grep -E 'tests passed|tests failed' runs/run-$n.log | tail -1)
  fails=$(sed -n '/The following tests FAILED/,$p' runs/run-$n.log | grep -E '^\s+[0-9]+ - ' | tr -s ' ' | tr '\n' ';')
  fuzz=$(grep -c 'FAILED' <(grep '^fuzz:' runs/run-$n.log))
  echo "run $n $head start $start load $load end $(date -u +%H:%M:%S) end-load $(cut -d' ' -f1 /proc/loadavg) rc $rc :: $sum :: $fails :: fuzz-failed $fuzz" >> runs/summary.txt
  n=$((n+1))
  find /tmp -maxdepth 1 -name 'morvane-test-*' -mmin +60 -exec rm -rf {} + 2>/dev/null
done
