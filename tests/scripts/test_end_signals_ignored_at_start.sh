#!/usr/bin/env bash
# Test executables started with the system's end signals ignored, as a script's background
# job is started (SIGINT) or a `nohup` (SIGHUP): the requests their tests send still arrive.
# The signals' own test, and the program's whole run asked to end while the print dialog is
# open during the start-up's mail read, which held the run until its watchdog when the
# request was lost.
set -euo pipefail
test_app=${1:?usage: test_end_signals_ignored_at_start.sh TEST_APP TEST_PLATFORM}
test_platform=${2:?usage: test_end_signals_ignored_at_start.sh TEST_APP TEST_PLATFORM}

trap '' TERM INT HUP
"$test_platform" --gtest_filter='TerminationRequests.*' --gtest_brief=1 ||
  { echo "FAILED: the signals' test, started with them ignored"; exit 1; }
"$test_app" --gtest_filter='*/OpenedDuringMailRead.*/PrintDialog*' --gtest_brief=1 ||
  { echo "FAILED: the run asked to end at the print dialog, started with the signals ignored"; exit 1; }
echo "end signals ignored at the start: passed"
