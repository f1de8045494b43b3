#!/usr/bin/env python3
"""Runs scripts/lsan-tracer-only on saved ctest logs, one of each kind."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(os.path.dirname(HERE), "lsan-tracer-only")
VALIDATE = "ValidateTest.TheFirstStartOfAVersionValidatesBeforeTheWindow"

# (saved log, whether the failed tests run once more, what the answer names)
# Every log holds a passing crash test of the plug-in checker, whose output
# holds an AddressSanitizer and an UndefinedBehaviorSanitizer report.
CASES = [
    ("tracer-only.log", True, ""),
    ("asan-report.log", False, VALIDATE + ": ==48230==ERROR: AddressSanitizer: heap-use-after"),
    ("failed-check.log", False, VALIDATE + ": [  FAILED  ] " + VALIDATE),
    ("leak.log", False, VALIDATE + ": ==48230==ERROR: LeakSanitizer: detected memory leaks"),
    ("tracer-and-timeout.log", False, "Window.OpensAndCloses failed otherwise"),
]


class LsanTracerOnly(unittest.TestCase):
    def test_saved_logs(self):
        for log, retried, named in CASES:
            with self.subTest(log=log):
                run = subprocess.run([sys.executable, SCRIPT, os.path.join(HERE, "lsan-logs", log)],
                                     capture_output=True, text=True, check=False)
                self.assertEqual(run.returncode, 0 if retried else 1, run.stdout + run.stderr)
                self.assertIn(named, run.stdout)

    def run_on(self, log, *failed_list):
        args = [sys.executable, SCRIPT, "/dev/stdin"]
        if failed_list:
            args.append(failed_list[0])
        return subprocess.run(args, input=log, capture_output=True, text=True, check=False)

    # A skipped test passed: ctest gives its reason where a run's status stands.
    def test_a_skipped_test_is_no_failed_one(self):
        with open(os.path.join(HERE, "lsan-logs", "tracer-only.log"), encoding="utf-8") as f:
            log = f.read()
        skipped = ("4/4 Testing: Models.ANeedForMemoryIsSaid\n"
                   "4/4 Test: Models.ANeedForMemoryIsSaid\n"
                   "Output:\n"
                   "----------------------------------------------------------\n"
                   "[  SKIPPED ] Models.ANeedForMemoryIsSaid\n"
                   "<end of output>\n"
                   "Test time =   1.03 sec\n"
                   "----------------------------------------------------------\n"
                   "Test Pass Reason:\n"
                   "Skip regular expression found in output. Regex=[\\[  SKIPPED \\]]\n"
                   "\"Models.ANeedForMemoryIsSaid\" end time: Jan 02 18:05 UTC\n")
        at = log.index("End testing")
        with tempfile.NamedTemporaryFile("w") as failed:
            failed.write(f"2:{VALIDATE}\n")
            failed.flush()
            run = self.run_on(log[:at] + skipped + log[at:], failed.name)
        self.assertEqual(run.returncode, 0, run.stdout)

    def test_a_log_without_a_failed_test_is_no_tracer_case(self):
        with open(os.path.join(HERE, "lsan-logs", "tracer-only.log"), encoding="utf-8") as f:
            passed = f.read().replace("Test Failed.", "Test Passed.")
        run = self.run_on(passed)
        self.assertEqual(run.returncode, 1)
        self.assertIn("no failed test in the log", run.stdout)

    # ctest writes the log under another name until the run ends: a log left
    # from an earlier run names other failed tests than the run's list.
    def test_the_log_must_be_of_the_run_that_failed(self):
        with open(os.path.join(HERE, "lsan-logs", "tracer-only.log"), encoding="utf-8") as f:
            log = f.read()
        for listed, retried in ((f"2:{VALIDATE}\n", True),
                                (f"2:{VALIDATE}\n7:Window.OpensAndCloses\n", False),
                                ("7:Window.OpensAndCloses\n", False)):
            with self.subTest(listed=listed), tempfile.NamedTemporaryFile("w") as failed:
                failed.write(listed)
                failed.flush()
                run = self.run_on(log, failed.name)
                self.assertEqual(run.returncode, 0 if retried else 1, run.stdout)
                if not retried:
                    self.assertIn("not of the run that failed", run.stdout)

    # The log of the failed tests' second run: it failed, and a tracer that
    # died again is said as such.
    def test_a_second_run_always_fails_and_names_a_second_death(self):
        for log, named in (("tracer-only.log", "tracer died again at the exit of " + VALIDATE),
                           ("leak.log", "not only the tracer: " + VALIDATE)):
            with self.subTest(log=log):
                run = subprocess.run(
                    [sys.executable, SCRIPT, "--again", os.path.join(HERE, "lsan-logs", log)],
                    capture_output=True, text=True, check=False)
                self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
                self.assertIn(named, run.stdout)


if __name__ == "__main__":
    unittest.main()
