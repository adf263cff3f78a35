#!/usr/bin/env python3
"""The demo launcher (scripts/demo, started by ./run) as a newcomer meets it: a scripted
run of the demo schedule ends with status 0 and every entry measured, the one the simulated
ring's dump spoiled measured again under a new name, and however the
demo ends (by itself, SIGTERM, Ctrl-C, the launcher killed) no process of it is left.

Usage: tst_demo.py REPO BUILD_DIR
"""
import os
import pathlib
import signal
import subprocess
import sys
import tempfile
import time
import unittest

REPO = pathlib.Path(sys.argv[1]).resolve()
BUILD = pathlib.Path(sys.argv[2]).resolve()
DEMO_ROWS = 6  # entries of demo/demo.csv


def processes_naming(text):
    """Pids of the processes whose command line holds text."""
    pids = []
    for entry in pathlib.Path("/proc").iterdir():
        if not entry.name.isdigit() or int(entry.name) == os.getpid():
            continue
        try:
            cmdline = (entry / "cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace")
        except OSError:
            continue
        if text in cmdline:
            pids.append(int(entry.name))
    return pids


def wait_for(predicate, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if predicate():
            return True
        time.sleep(0.05)
    return predicate()


class Demo(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.tmp = self.scratch.name
        self.env = dict(os.environ, QT_QPA_PLATFORM="offscreen", ZENTREL_BUILD_DIR=str(BUILD), TMPDIR=self.tmp)
        self.env.pop("ZENTREL_DEMO_KEEP", None)

    def tearDown(self):
        for pid in processes_naming(self.tmp):
            os.kill(pid, signal.SIGKILL)
        self.scratch.cleanup()

    def demo(self, args, output=subprocess.PIPE, **env):
        return subprocess.Popen([str(REPO / "scripts" / "demo"), *args], env=dict(self.env, **env),
                                stdout=output, stderr=output, text=True)

    def demo_folder(self):
        folders = list(pathlib.Path(self.tmp).glob("zentrel-demo.*"))
        return folders[0] if len(folders) == 1 else None

    def journal(self):
        folder = self.demo_folder()
        path = folder / "journal.txt" if folder else None
        return path.read_text() if path and path.exists() else ""

    def assert_nothing_left(self):
        self.assertTrue(wait_for(lambda: not processes_naming(self.tmp), 10),
                        f"still running: {processes_naming(self.tmp)}")

    def test_scripted_run_measures_the_demo_schedule(self):
        p = self.demo(["-e", "-start", "-accept-prompts", "-quit-at-end"], ZENTREL_DEMO_TIME_SCALE="0.05",
                      ZENTREL_DEMO_KEEP="1")
        out, err = p.communicate(timeout=90)
        self.assertEqual(p.returncode, 0, err)
        journal = self.journal()
        ended = [l.split("[")[1].split("]")[0] for l in journal.splitlines() if l.endswith("] ended")]
        stopped = [l.split("[")[1].split("]")[0] for l in journal.splitlines() if l.endswith("] stopped")]
        # The ring's dump came as the third measurement began: stopped, and measured again.
        self.assertEqual(stopped, ["Fe-foil-K.dat"], journal)
        self.assertEqual(len(ended), DEMO_ROWS, journal)
        self.assertEqual(ended[2], "Fe-foil-K_r1.dat", journal)
        self.assertNotIn("Fe-foil-K.dat", ended)
        ring = (self.demo_folder() / "ring-journal.txt").read_text()
        self.assertIn("the beam is dumped", ring)
        self.assertIn("zentrel: The run is held: ring current 0 mA", err)
        self.assertIn("zentrel: Entry 3 is measured again (repeat 1) into [Fe-foil-K_r1.dat]", err)
        self.assertIn("zentrel: The hold is over after", err)
        self.assertIn("files kept in", err)
        # The status page's address is among the first lines.
        self.assertRegex("\n".join(err.splitlines()[:4]), r"(?m)^zentrel: Status page at http://127\.0\.0\.1:\d+/$")
        self.assert_nothing_left()

    def test_a_refused_run_ends_with_status_1_and_its_reason(self):
        # A schedule of the program's own choosing, with an entry that has no holder.
        bad = pathlib.Path(self.tmp) / "bad.csv"
        bad.write_text(",S1,,,s1.dat,Cu,K\n")
        p = self.demo(["-e", "-start", "-accept-prompts", "-quit-at-end", "-schedule", str(bad)],
                      ZENTREL_DEMO_TIME_SCALE="0.02")
        out, err = p.communicate(timeout=90)
        self.assertEqual(p.returncode, 1, err)
        self.assertIn("zentrel: The run was not started: Some invalid values are in the Schedule.\n", err)
        self.assertEqual(self.journal(), "")
        self.assert_nothing_left()

    def stop_mid_run(self, sig, status):
        p = self.demo(["-e", "-start", "-accept-prompts"])
        self.assertTrue(wait_for(lambda: " Start" in self.journal(), 30), self.journal())
        self.assertTrue(processes_naming(self.tmp))
        p.send_signal(sig)
        p.communicate(timeout=20)
        self.assertEqual(p.returncode, status)
        self.assert_nothing_left()
        self.assertIsNone(self.demo_folder(), "the demo folder is removed")

    def test_sigterm_stops_everything(self):
        self.stop_mid_run(signal.SIGTERM, 143)

    def test_ctrl_c_stops_everything(self):
        self.stop_mid_run(signal.SIGINT, 130)

    def test_helpers_end_with_a_killed_launcher(self):
        # The window outlives the launcher and holds its output: none is collected here.
        p = self.demo(["-e"], output=subprocess.DEVNULL)
        self.assertTrue(wait_for(lambda: "RemoteOn" in self.journal(), 30), self.journal())
        zentrel = [pid for pid in processes_naming(self.tmp)
                   if "src/zentrel" in pathlib.Path(f"/proc/{pid}/cmdline").read_bytes().decode(errors="replace")]
        p.kill()
        p.wait(timeout=20)
        # The relay and the target read the end of their input; the window is the user's.
        self.assertTrue(wait_for(lambda: set(processes_naming(self.tmp)) <= set(zentrel), 10))
        for pid in zentrel:
            os.kill(pid, signal.SIGTERM)
        self.assert_nothing_left()

    def test_no_display_is_one_line_with_the_way_out(self):
        env = {k: v for k, v in self.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        p = subprocess.run([str(REPO / "run")], env=env, capture_output=True, text=True, timeout=30)
        self.assertEqual(p.returncode, 1)
        self.assertEqual(p.stdout, "")
        lines = p.stderr.splitlines()
        self.assertEqual(len(lines), 1, p.stderr)
        self.assertIn("no display", lines[0])
        self.assertIn("xvfb-run", lines[0])
        self.assertIn("-platform vnc", lines[0])

    def test_a_display_that_does_not_answer_is_one_line(self):
        env = {k: v for k, v in self.env.items() if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env["DISPLAY"] = ":987"  # no X server there
        p = subprocess.run([str(REPO / "scripts" / "demo")], env=env, capture_output=True, text=True, timeout=30)
        self.assertEqual(p.returncode, 1)
        lines = p.stderr.splitlines()
        self.assertEqual(len(lines), 1, p.stderr)
        self.assertTrue(lines[0].startswith("zentrel: the display [:987] does not answer"), lines[0])
        self.assertIn("xvfb-run", lines[0])
        # Nothing of the demo was started.
        self.assertEqual(self.demo_folder(), None)
        self.assert_nothing_left()

    def test_unknown_argument_is_refused_with_the_usage(self):
        p = subprocess.run([str(REPO / "run"), "-c", "my.cfg"], env=self.env, capture_output=True, text=True,
                           timeout=30)
        self.assertEqual(p.returncode, 2)
        self.assertIn("--real", p.stderr)
        self.assertEqual(p.stdout, "")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
