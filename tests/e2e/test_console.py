"""The console commands install, doctor and uninstall, and the double-click setup, seen from
outside the process: against a fake `claude` that records its arguments, against the real Claude
Code command line (npm @anthropic-ai/claude-code, installed by scripts/test), and through a
pseudo-terminal. The stand-in application answers doctor's checks."""

import json
import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from console_support import BIN, REAL_CLAUDE, Machine, run_bounded  # noqa: E402
from harness import VERSION  # noqa: E402

COMPANY = "Sinar Harapan Trading Sdn. Bhd."
DOWNLOAD = "https://claude.com/product/claude-code"
HEADER = "\nTallyra Connector for Claude Code - setup\n\n"
CLOSING = "\nNext: restart Claude Code, then ask \"Which company am I connected to?\"\n\n"
REMOVAL = ["mcp", "remove", "tallyra", "--scope", "user"]
LOOKUP = ["mcp", "get", "tallyra"]
INSTALLED = "  [OK] Tallyra is installed.\n"
LOGGED_IN = "  [OK] Tallyra is open and logged in to: %s\n" % COMPANY
REGISTERED = "  [OK] Claude Code is installed and the connector is registered.\n"
NOT_REGISTERED = ("  [!!] Claude Code is installed but the connector is not registered. "
                  "Run: tallyra-mcp.exe install\n")
DELETE_NEEDS_WRITE = ("  [!!] Deleting needs writing too: --allow-delete does nothing without "
                      "--allow-write, so this setup is read-only. To allow both, run: "
                      "tallyra-mcp.exe install --allow-write --allow-delete\n")
HELP = ("Tallyra Connector %s\n\n"
        "  install [--allow-write] [--allow-delete]  set up for Claude Code\n"
        "  doctor  check the setup\n"
        "  uninstall  remove from Claude Code\n\n" % VERSION)
COPY_FAILED = ("  [!!] Could not copy the connector into place. If Claude Code is open, close it "
               "and run setup again.\n")


def registration(machine, *env_entries):
    args = ["mcp", "add", "--scope", "user", "tallyra"]
    for entry in env_entries:
        args += ["-e", entry]
    return args + ["--", machine.installed]


def passing_install(machine, access, verb="Installed to", note=""):
    return (HEADER + note + "  [OK] %s %s\n" % (verb, machine.installed)
            + "  [OK] Connected to Claude Code (%s)\n" % access
            + "\nChecking your setup:\n" + INSTALLED + LOGGED_IN + REGISTERED + CLOSING)


class ConsoleTest(unittest.TestCase):
    def machine(self):
        machine = Machine()
        self.addCleanup(machine.cleanup)
        return machine

    def assert_runnable_copy(self, machine):
        with open(BIN, "rb") as a, open(machine.installed, "rb") as b:
            self.assertTrue(a.read() == b.read(), "the installed copy differs from the program")
        self.assertTrue(os.access(machine.installed, os.X_OK))


class Install(ConsoleTest):
    def test_registrations_follow_the_flags(self):
        cases = [
            (["install"], [], "read-only", "false", "false", ""),
            # Deleting alone is not granted, and install says so.
            (["install", "--allow-delete"], [], "read-only", "false", "false",
             DELETE_NEEDS_WRITE),
            (["install", "--allow-write"], ["TALLYR_ALLOW_WRITE=1"],
             "can read, create and change records", "true", "false", ""),
            (["install", "--allow-write", "--allow-delete"],
             ["TALLYR_ALLOW_WRITE=1", "TALLYR_ALLOW_DELETE=1"],
             "can read, create, change and delete records", "true", "true", ""),
            (["install", "other", "--allow-delete", "--allow-write"],
             ["TALLYR_ALLOW_WRITE=1", "TALLYR_ALLOW_DELETE=1"],
             "can read, create, change and delete records", "true", "true", ""),
        ]
        for args, entries, access, writes, deletes, note in cases:
            with self.subTest(args=args):
                machine = self.machine()
                machine.fake_claude()
                code, out, err = machine.run(args)
                self.assertEqual((code, out, err),
                                 (0, passing_install(machine, access, note=note), b""))
                calls = machine.calls()
                self.assertEqual(calls, [REMOVAL, registration(machine, *entries), LOOKUP])
                self.assertIn(len(calls[1]), (7, 9, 11))
                self.assertEqual(machine.log_messages(),
                                 ["INFO installed (writes %s, deletes %s)" % (writes, deletes)])
                self.assert_runnable_copy(machine)

    def test_install_from_the_installed_copy_copies_nothing(self):
        machine = self.machine()
        machine.fake_claude()
        self.assertEqual(machine.run(["install"])[0], 0)
        before = os.stat(machine.installed)
        machine.clear_calls()
        code, out, _ = machine.run(["install", "--allow-write"], program=machine.installed)
        self.assertEqual(code, 0)
        self.assertEqual(out, passing_install(machine, "can read, create and change records",
                                              "Already installed at"))
        self.assertEqual(os.stat(machine.installed).st_ino, before.st_ino)
        self.assertEqual(machine.calls()[1], registration(machine, "TALLYR_ALLOW_WRITE=1"))
        # Installing again from the build replaces the copy and the registration.
        machine.clear_calls()
        code, out, _ = machine.run(["install"])
        self.assertEqual((code, out), (0, passing_install(machine, "read-only")))
        self.assertEqual(machine.calls()[:2], [REMOVAL, registration(machine)])
        self.assertEqual(os.listdir(os.path.dirname(machine.installed)), ["tallyra-mcp"])

    def test_failed_registration_shows_claude_codes_output_trimmed(self):
        machine = self.machine()
        machine.fake_claude(rules={
            "remove": {"exit": 1, "stderr": "No MCP server named \"tallyra\" in user scope\n"},
            "add": {"exit": 1, "stdout": "\n\n  error: could not write the settings\n",
                    "stderr": "\x1b[31mdisk full\x1b[0m\n\n"}})
        code, out, err = machine.run(["install", "--allow-write"])
        self.assertEqual(code, 1)
        self.assertEqual(out, HEADER + "  [OK] Installed to %s\n" % machine.installed
                         + "  [!!] Claude Code could not add the connector: error: could not "
                         "write the settings\n\ufffd[31mdisk full\ufffd[0m\n")
        self.assertEqual(err, b"")
        # Nothing is logged, and doctor does not run.
        self.assertEqual(machine.calls(), [REMOVAL, registration(machine, "TALLYR_ALLOW_WRITE=1")])
        self.assertEqual(machine.log_messages(), [])

    def test_claude_code_missing(self):
        machine = self.machine()
        code, out, _ = machine.run(["install"])
        self.assertEqual(code, 1)
        self.assertEqual(out, HEADER + "  [OK] Installed to %s\n" % machine.installed
                         + "  [!!] Claude Code was not found. Install it from %s, then run setup "
                         "again.\n" % DOWNLOAD)
        self.assertEqual(machine.log_messages(), [])
        self.assert_runnable_copy(machine)

    def test_claude_code_that_cannot_be_started(self):
        machine = self.machine()
        machine.fake_claude(executable=False)
        code, out, _ = machine.run(["install"])
        self.assertEqual(code, 1)
        self.assertEqual(out, HEADER + "  [OK] Installed to %s\n" % machine.installed
                         + "  [!!] Could not run Claude Code.\n")
        self.assertEqual(machine.log_messages(), [])

    def test_doctor_failing_after_registration(self):
        machine = self.machine()
        machine.fake_claude(rules={"get": {"exit": 1, "stdout": "not here\n"}})
        code, out, _ = machine.run(["install"])
        self.assertEqual(code, 1)
        self.assertEqual(out, HEADER + "  [OK] Installed to %s\n" % machine.installed
                         + "  [OK] Connected to Claude Code (read-only)\n"
                         + "\nChecking your setup:\n" + INSTALLED + LOGGED_IN + NOT_REGISTERED
                         + CLOSING)
        self.assertEqual(machine.log_messages(), ["INFO installed (writes false, deletes false)"])

    def test_copy_failure_stops_before_claude_code(self):
        machine = self.machine()
        machine.fake_claude()
        os.makedirs(machine.data_dir)
        with open(os.path.join(machine.data_dir, "bin"), "w") as f:
            f.write("a file where the folder belongs")
        code, out, _ = machine.run(["install", "--allow-write"])
        self.assertEqual((code, out), (1, HEADER + COPY_FAILED))
        self.assertEqual(machine.calls(), [])
        self.assertEqual(machine.log_messages(), [])


class UnsafePlaces(ConsoleTest):
    """Environments in which the data folder would be relative, or in the shared temporary
    folder where another user could have prepared it: install puts nothing in place there and
    registers nothing, and the log writes nothing there."""

    def test_a_relative_data_folder_is_never_registered(self):
        cases = [
            ({"LOCALAPPDATA": ""}, (), "TallyraMCP", "LOCALAPPDATA"),
            ({"LOCALAPPDATA": "local"}, (), "local/TallyraMCP", "LOCALAPPDATA"),
            ({"HOME": "home"}, ("LOCALAPPDATA",), "home/.local/share/TallyraMCP", "HOME"),
        ]
        for env, unset, shown, variable in cases:
            with self.subTest(env=env):
                machine = self.machine()
                machine.fake_claude()
                code, out, err = machine.run(["install", "--allow-write"], unset=unset, **env)
                self.assertEqual((code, err), (1, b""))
                self.assertEqual(out, HEADER + "  [!!] The connector's folder would be the "
                                 "relative path %s. Set %s to a full path, then run setup "
                                 "again.\n" % (shown, variable))
                self.assertEqual(machine.calls(), [])
                self.assertEqual(os.listdir(machine.work), [])

    def shared_temp(self, machine):
        """HOME, XDG_DATA_HOME and LOCALAPPDATA unset: the data folder falls back to TMPDIR."""
        tmp = os.path.join(machine.work, "..", "tmp")
        os.makedirs(tmp, exist_ok=True)
        os.chmod(tmp, 0o1777)
        return os.path.realpath(tmp), {"TMPDIR": os.path.realpath(tmp)}

    def test_the_shared_temporary_folder_is_made_owner_only(self):
        machine = self.machine()
        machine.fake_claude()
        tmp, env = self.shared_temp(machine)
        code, out, _ = machine.run(["install"], unset=("HOME", "LOCALAPPDATA"), **env)
        installed = os.path.join(tmp, "TallyraMCP", "bin", "tallyra-mcp")
        self.assertTrue(out.startswith(HEADER + "  [OK] Installed to %s\n" % installed), out)
        self.assertEqual(os.stat(os.path.join(tmp, "TallyraMCP")).st_mode & 0o7777, 0o700)
        self.assertEqual(machine.calls()[1][-1], installed)

    @unittest.skipUnless(os.geteuid() == 0, "preparing a folder as another user needs root")
    def test_a_folder_another_user_prepared_is_refused(self):
        machine = self.machine()
        machine.fake_claude()
        tmp, env = self.shared_temp(machine)
        planted = os.path.join(tmp, "TallyraMCP")
        victim = os.path.join(machine.work, "..", "victim")
        with open(victim, "w") as f:
            f.write("precious\n")
        os.makedirs(planted)
        os.symlink(victim, os.path.join(planted, "server.log"))
        os.chown(planted, 65534, 65534)

        code, out, _ = machine.run(["install"], unset=("HOME", "LOCALAPPDATA"), **env)
        self.assertEqual((code, out), (1, HEADER + "  [!!] The folder %s could not be made, or "
                                       "it is not yours alone. Set HOME to a folder of your own, "
                                       "then run setup again.\n" % planted))
        self.assertEqual(machine.calls(), [])
        self.assertEqual(os.listdir(planted), ["server.log"])

        # Serving (here until its input ends) writes its log lines nowhere rather than through the
        # planted link.
        machine.run([], unset=("HOME", "LOCALAPPDATA"), **env)
        with open(victim) as f:
            self.assertEqual(f.read(), "precious\n")
        self.assertEqual(os.listdir(planted), ["server.log"])


class HangingClaudeCode(ConsoleTest):
    """A Claude Code that never answers is stopped at the time limit (1 second here; 60 by
    default), and the command says so."""

    TIMEOUT = "  [!!] Claude Code did not answer within 1 second and was stopped.\n"

    def run_with_limit(self, machine, args):
        code, out, err = machine.run(args, TALLYRA_CLAUDE_TIMEOUT="1")
        self.assertEqual(err, b"")
        for pid in machine.pids():
            with self.assertRaises(ProcessLookupError, msg="the fake is still running"):
                os.kill(pid, 0)
        return code, out

    def test_install(self):
        cases = [("remove", [REMOVAL]), ("add", None)]
        for step, calls in cases:
            with self.subTest(step=step):
                machine = self.machine()
                machine.fake_claude(rules={step: {"hang": 60, "stdout": "working\n"}})
                code, out = self.run_with_limit(machine, ["install"])
                self.assertEqual((code, out), (1, HEADER + "  [OK] Installed to %s\n"
                                               % machine.installed + self.TIMEOUT))
                self.assertEqual(machine.calls(), calls or [REMOVAL, registration(machine)])
                self.assertEqual(machine.log_messages(), [])

    def test_doctor(self):
        machine = self.machine()
        machine.fake_claude(rules={"get": {"hang": 60}})
        code, out = self.run_with_limit(machine, ["doctor"])
        self.assertEqual((code, out), (1, "Checking your setup:\n" + INSTALLED + LOGGED_IN
                                       + self.TIMEOUT))

    def test_uninstall(self):
        machine = self.machine()
        machine.fake_claude(rules={"remove": {"hang": 60}})
        code, out = self.run_with_limit(machine, ["uninstall"])
        self.assertEqual((code, out), (0, "\nTallyra Connector - remove\n\n" + self.TIMEOUT
                                       + "  You can delete the folder %s to remove the files.\n\n"
                                       % os.path.dirname(machine.installed)))


class FindingClaudeCode(ConsoleTest):
    def test_programs_in_the_current_folder_are_never_run(self):
        machine = self.machine()
        planted = os.path.join(machine.work, "planted")
        machine.fake_claude(folder=planted)
        os.symlink(os.path.join(planted, "claude"), os.path.join(machine.work, "claude"))
        # Empty and relative PATH entries would name the current folder.
        machine.path = ["", ".", "planted", "./planted", "/usr/bin", "/bin", ""]
        code, out, _ = machine.run(["doctor"])
        self.assertEqual(code, 1)
        self.assertTrue(out.endswith("  [!!] Claude Code was not found. Install it from %s\n"
                                     % DOWNLOAD), out)
        self.assertEqual(machine.calls(planted), [])

    def test_the_per_user_folder_comes_after_path(self):
        machine = self.machine()
        fallback = os.path.join(machine.home, ".local", "bin")
        machine.fake_claude(folder=fallback)
        code, out, _ = machine.run(["doctor"])
        self.assertEqual((code, out.splitlines()[-1]), (0, REGISTERED.rstrip("\n")))
        self.assertEqual(machine.calls(fallback), [LOOKUP])

        machine.fake_claude()  # now one on PATH as well: it wins
        self.assertEqual(machine.run(["doctor"])[0], 0)
        self.assertEqual(machine.calls(), [LOOKUP])
        self.assertEqual(machine.calls(fallback), [LOOKUP])

    def test_a_folder_named_claude_is_passed_over(self):
        machine = self.machine()
        first = os.path.join(machine.work, "first")
        os.makedirs(os.path.join(first, "claude"))
        machine.fake_claude()
        machine.path = [first] + machine.path
        self.assertEqual(machine.run(["doctor"])[0], 0)
        self.assertEqual(machine.calls(), [LOOKUP])


class Doctor(ConsoleTest):
    def doctor(self, rules=None, with_claude=True, registered=BIN, **env):
        machine = self.machine()
        if with_claude:
            machine.fake_claude(rules=rules, registered=registered)
        code, out, err = machine.run(["doctor"], **env)
        self.assertEqual(err, b"")
        self.assertEqual(machine.log_messages(), [], "doctor logs nothing")
        self.assertFalse(os.path.exists(machine.installed))
        return code, out, machine.calls()

    def test_passing_run(self):
        code, out, calls = self.doctor()
        self.assertEqual((code, out), (0, "Checking your setup:\n" + INSTALLED + LOGGED_IN
                                       + REGISTERED))
        self.assertEqual(calls, [LOOKUP])

    def test_application_checks(self):
        not_logged_in = ("  [!!] Tallyra is not logged in. Open Tallyra and log in to your "
                         "company before using Claude.\n")
        cases = [
            ({"TALLYRA_SIM_NOT_INSTALLED": "1"},
             "  [!!] Tallyra is not installed on this computer.\n"),
            ({"TALLYRA_SIM_FAIL": "Create=0x80080005"},
             INSTALLED + "  [!!] Could not talk to Tallyra (Server execution failed). "
             "Try opening Tallyra once.\n"),
            ({"TALLYRA_SIM_FAIL": "IsLogin=0x800706BA"},
             INSTALLED + "  [!!] Could not talk to Tallyra (The RPC server is unavailable.). "
             "Try opening Tallyra once.\n"),
            # doctor never logs in, even where the server's login settings would work.
            ({"TALLYRA_SIM_NOT_LOGGED_IN": "1", "TALLYR_USER": "ana", "TALLYR_PASSWORD": "pw",
              "TALLYRA_SIM_USER": "ana", "TALLYRA_SIM_PASSWORD": "pw"},
             INSTALLED + not_logged_in),
        ]
        for env, lines in cases:
            with self.subTest(env=env):
                code, out, calls = self.doctor(**env)
                self.assertEqual((code, out), (1, "Checking your setup:\n" + lines + REGISTERED))
                self.assertEqual(calls, [LOOKUP])

    def test_a_company_that_cannot_be_read_fails_the_check(self):
        unreadable = ("  [!!] Tallyra is logged in, but the company could not be read (%s). "
                      "Open the company in Tallyra and try again.\n")
        for member in ["DBManager", "NewDataSet", "FindField"]:
            with self.subTest(member=member):
                code, out, _ = self.doctor(TALLYRA_SIM_FAIL=member + "=0x80004005:always")
                self.assertEqual((code, out), (1, "Checking your setup:\n" + INSTALLED
                                               + unreadable % "Unspecified error" + REGISTERED))

    def test_a_data_folder_that_is_a_file_fails_the_company_check(self):
        machine = self.machine()
        machine.fake_claude()
        with open(machine.data_dir, "w") as f:
            f.write("a file where the folder belongs")
        code, out, err = machine.run(["doctor"])
        self.assertEqual((code, err), (1, b""))
        lines = out.splitlines(True)
        self.assertEqual(lines[:2], ["Checking your setup:\n", INSTALLED])
        self.assertTrue(lines[2].startswith("  [!!] Tallyra is logged in, but the company could "
                                            "not be read ("), out)
        self.assertEqual(lines[3:], [REGISTERED])

    def test_claude_code_checks(self):
        code, out, calls = self.doctor(rules={"get": {"exit": 1, "stderr": "No MCP server"}})
        self.assertEqual((code, out), (1, "Checking your setup:\n" + INSTALLED + LOGGED_IN
                                       + NOT_REGISTERED))
        self.assertEqual(calls, [LOOKUP])

        code, out, _ = self.doctor(with_claude=False, TALLYRA_SIM_NOT_INSTALLED="1")
        self.assertEqual((code, out), (1, "Checking your setup:\n"
                                       "  [!!] Tallyra is not installed on this computer.\n"
                                       "  [!!] Claude Code was not found. Install it from %s\n"
                                       % DOWNLOAD))


    def test_the_registered_program_must_be_this_one(self):
        """The registration may outlive its file, or name an older copy: Claude Code would start
        nothing, or another version."""
        scratch = tempfile.mkdtemp(prefix="tallyra-programs-")
        self.addCleanup(shutil.rmtree, scratch)
        copy = os.path.join(scratch, "a copy", "tallyra-mcp")
        os.makedirs(os.path.dirname(copy))
        shutil.copyfile(BIN, copy)
        older = os.path.join(scratch, "older")
        with open(BIN, "rb") as f:
            program = f.read()
        with open(older, "wb") as f:
            f.write(program[:-1] + bytes([program[-1] ^ 1]))
        missing = os.path.join(scratch, "gone", "tallyra-mcp")
        run_install = "Run: tallyra-mcp.exe install\n"
        cases = [
            (copy, None, 0, REGISTERED),
            (missing, None, 1, "  [!!] Claude Code is set to start %s, but there is no such file. "
             % missing + run_install),
            (older, None, 1, "  [!!] Claude Code is set to start %s, which is not this connector "
             "(another version or another program). " % older + run_install),
            (None, {"get": {"stdout": "tallyra:\n  Type: http\n  URL: https://example.com\n"}}, 1,
             "  [!!] Claude Code's registration of the connector names no program. " + run_install),
        ]
        for registered, rules, expected_code, line in cases:
            with self.subTest(registered=registered, rules=rules):
                code, out, calls = self.doctor(rules=rules, registered=registered)
                self.assertEqual((code, out), (expected_code, "Checking your setup:\n" + INSTALLED
                                               + LOGGED_IN + line))
                self.assertEqual(calls, [LOOKUP])


class UnknownCommand(ConsoleTest):
    """A word that is no command, typed at a terminal, is answered with the help text; from a
    pipe it still serves, since a client may start the server with arguments of its own."""

    def run_with_terminal_input(self, machine, args):
        controller, terminal = pty.openpty()
        self.addCleanup(os.close, controller)
        try:
            return run_bounded([BIN, *args], machine.env(), machine.work, stdin=terminal)
        finally:
            os.close(terminal)

    def test_at_a_terminal(self):
        for args in (["instal"], ["--allow-write", "install"], ["Doctor", "x"]):
            with self.subTest(args=args):
                machine = self.machine()
                machine.fake_claude()
                code, out, err = self.run_with_terminal_input(machine, args)
                self.assertEqual((code, out, err.decode("utf-8")),
                                 (1, b"", "Unknown command %s\n\n" % args[0] + HELP))
                self.assertEqual(machine.calls(), [])
                self.assertEqual(machine.log_messages(), [])

    def test_from_a_pipe_it_serves(self):
        machine = self.machine()
        hello = json.dumps({"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {
            "protocolVersion": "2025-06-18", "capabilities": {},
            "clientInfo": {"name": "t", "version": "1"}}}) + "\n"
        proc = subprocess.Popen([BIN, "instal"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, env=machine.env(), cwd=machine.work)
        out, err = proc.communicate(hello.encode(), timeout=120)
        self.assertEqual((proc.returncode, err), (0, b""))
        self.assertEqual(json.loads(out)["result"]["serverInfo"]["name"], "tallyra")


class Uninstall(ConsoleTest):
    def uninstall(self, machine):
        log = machine.log_messages()
        code, out, err = machine.run(["uninstall"])
        self.assertEqual((code, err), (0, b""))
        self.assertEqual(machine.log_messages(), log, "uninstall logs nothing")
        return out

    def expected(self, machine, message):
        return ("\nTallyra Connector - remove\n\n  [OK] %s\n" % message
                + "  You can delete the folder %s to remove the files.\n\n"
                % os.path.dirname(machine.installed))

    def test_removed(self):
        machine = self.machine()
        machine.fake_claude(rules={"remove": {"stdout": "Removed MCP server tallyra\n"}})
        self.assertEqual(self.uninstall(machine),
                         self.expected(machine, "Removed from Claude Code."))
        self.assertEqual(machine.calls(), [REMOVAL])

    def test_every_other_outcome_reads_not_registered(self):
        not_registered = "It was not registered with Claude Code."
        machine = self.machine()
        machine.fake_claude(rules={"remove": {"exit": 1, "stderr": "No MCP server named x\n"}})
        self.assertEqual(self.uninstall(machine), self.expected(machine, not_registered))
        self.assertEqual(machine.calls(), [REMOVAL])

        machine = self.machine()
        machine.fake_claude(executable=False)
        self.assertEqual(self.uninstall(machine), self.expected(machine, not_registered))

        machine = self.machine()
        self.assertEqual(self.uninstall(machine), self.expected(machine, not_registered))

    def test_nothing_is_deleted(self):
        machine = self.machine()
        machine.fake_claude()
        self.assertEqual(machine.run(["install"])[0], 0)
        self.uninstall(machine)
        self.assert_runnable_copy(machine)
        self.assertTrue(os.path.exists(machine.log_path))


class DoubleClick(ConsoleTest):
    """No argument (or an empty one) and a terminal on standard input: install with no
    permissions, then the prompt, then one line read."""

    def run_on_terminal(self, machine, args):
        controller, terminal = pty.openpty()
        self.addCleanup(os.close, controller)
        proc = subprocess.Popen([BIN, *args], stdin=terminal, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, env=machine.env(), cwd=machine.work,
                                start_new_session=True)
        os.close(terminal)
        def stop():
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        self.addCleanup(stop)
        prompt = b"Press Enter to close this window.\n"
        out = b""
        deadline = time.monotonic() + 120
        while not out.endswith(prompt):
            self.assertLess(time.monotonic(), deadline, "no prompt: %r" % out)
            ready, _, _ = select.select([proc.stdout], [], [], 1)
            if ready:
                chunk = os.read(proc.stdout.fileno(), 65536)
                self.assertNotEqual(chunk, b"", "output ended before the prompt: %r" % out)
                out += chunk
        # The program now waits for its one line.
        self.assertIsNone(proc.poll())
        os.write(controller, b"any text\n")
        code = proc.wait(timeout=60)
        out += proc.stdout.read()
        err = proc.stderr.read()
        proc.stdout.close()
        proc.stderr.close()
        return code, out.decode("utf-8"), err

    def test_setup_runs_then_waits_for_enter(self):
        for args in ([], [""]):
            with self.subTest(args=args):
                machine = self.machine()
                machine.fake_claude()
                code, out, err = self.run_on_terminal(machine, args)
                self.assertEqual((code, err), (0, b""))
                self.assertEqual(out, passing_install(machine, "read-only")
                                 + "Press Enter to close this window.\n")
                self.assertEqual(machine.calls(), [REMOVAL, registration(machine), LOOKUP])

    def test_a_failed_setup_still_waits_and_exits_with_1(self):
        machine = self.machine()
        code, out, _ = self.run_on_terminal(machine, [])
        self.assertEqual(code, 1)
        self.assertTrue(out.endswith(", then run setup again.\n"
                                     "Press Enter to close this window.\n"), out)


@unittest.skipUnless(os.path.exists(REAL_CLAUDE),
                     "Claude Code is not installed (scripts/test runs npm ci in tests/e2e/claude)")
class RealClaudeCode(ConsoleTest):
    """The real Claude Code command line, with HOME in a scratch folder and kept off the network.
    A folder that Claude Code trusts makes `claude mcp get` start the registered server; from an
    untrusted folder it only reads the registration."""

    def setUp(self):
        self.m = self.machine()
        os.symlink(os.path.realpath(REAL_CLAUDE), os.path.join(self.m.bin, "claude"))
        self.untrusted = self.m.work
        self.trusted = os.path.join(self.m.home, "project")
        os.makedirs(self.trusted)
        # Without a network of its own, nothing Claude Code tries can leave the machine.
        self.isolate = []
        if shutil.which("unshare") and subprocess.run(
                ["unshare", "-n", "true"], capture_output=True).returncode == 0:
            self.isolate = ["unshare", "-n"]

    def run_ours(self, args, cwd):
        code, out, err = run_bounded([*self.isolate, BIN, *args], self.m.env(), cwd)
        return code, out.decode("utf-8"), err

    def claude(self, args, cwd):
        code, out, err = run_bounded([*self.isolate, os.path.join(self.m.bin, "claude"), *args],
                                     self.m.env(), cwd)
        return code, out.decode("utf-8"), err.decode("utf-8", "replace")

    def settings(self):
        with open(os.path.join(self.m.home, ".claude.json"), encoding="utf-8") as f:
            return json.load(f)

    def trust(self, folder):
        settings = self.settings()
        settings.setdefault("projects", {}).setdefault(folder, {})["hasTrustDialogAccepted"] = True
        with open(os.path.join(self.m.home, ".claude.json"), "w", encoding="utf-8") as f:
            json.dump(settings, f, indent=2)

    def starts(self):
        return [m for m in self.m.log_messages() if m.startswith("INFO starting ")]

    def test_install_check_and_remove(self):
        code, out, err = self.run_ours(["install", "--allow-write", "--allow-delete"],
                                       self.untrusted)
        self.assertEqual((code, err), (0, b""), out)
        self.assertEqual(out, passing_install(self.m, "can read, create, change and delete "
                                                      "records"))
        self.assertEqual(self.settings()["mcpServers"]["tallyra"], {
            "type": "stdio", "command": self.m.installed, "args": [],
            "env": {"TALLYR_ALLOW_WRITE": "1", "TALLYR_ALLOW_DELETE": "1"}})
        # doctor's own check ran from the untrusted folder: no server was started.
        self.assertEqual(self.m.log_messages(), ["INFO installed (writes true, deletes true)"])

        # From a trusted folder Claude Code starts the installed server and talks to it.
        self.trust(self.trusted)
        code, out, err = self.claude(["mcp", "get", "tallyra"], self.trusted)
        self.assertEqual(code, 0, out + err)
        self.assertIn("✔ Connected", out)
        self.assertIn(self.m.installed, out)
        self.assertEqual(self.starts(), ["INFO starting %s (writes on, deletes on, log %s)"
                                         % (VERSION, self.m.log_path)])

        code, out, _ = self.run_ours(["doctor"], self.untrusted)
        self.assertEqual((code, out), (0, "Checking your setup:\n" + INSTALLED + LOGGED_IN
                                       + REGISTERED))
        self.assertEqual(len(self.starts()), 1)

        # A second install with other permissions replaces the registration.
        code, out, _ = self.run_ours(["install"], self.untrusted)
        self.assertEqual(code, 0, out)
        self.assertEqual(self.settings()["mcpServers"]["tallyra"].get("env", {}), {})

        code, out, _ = self.run_ours(["uninstall"], self.untrusted)
        self.assertEqual(code, 0)
        self.assertIn("  [OK] Removed from Claude Code.\n", out)
        self.assertNotIn("tallyra", self.settings().get("mcpServers", {}))
        self.assertNotEqual(self.claude(["mcp", "get", "tallyra"], self.untrusted)[0], 0)

        code, out, _ = self.run_ours(["uninstall"], self.untrusted)
        self.assertEqual(code, 0)
        self.assertIn("  [OK] It was not registered with Claude Code.\n", out)

    def test_doctor_finds_the_registered_program_gone(self):
        self.assertEqual(self.run_ours(["install"], self.untrusted)[0], 0)
        os.remove(self.m.installed)
        code, out, _ = self.run_ours(["doctor"], self.untrusted)
        self.assertEqual((code, out), (1, "Checking your setup:\n" + INSTALLED + LOGGED_IN
                                       + "  [!!] Claude Code is set to start %s, but there is no "
                                       "such file. Run: tallyra-mcp.exe install\n"
                                       % self.m.installed))

    def test_failed_registration_leaves_the_server_unregistered(self):
        self.assertEqual(self.run_ours(["install"], self.untrusted)[0], 0)
        # The real program wrapped so that only its `mcp add` fails: the removal before it has
        # already taken the earlier registration away.
        os.remove(os.path.join(self.m.bin, "claude"))
        wrapper = os.path.join(self.m.bin, "claude")
        with open(wrapper, "w", encoding="utf-8") as f:
            f.write("#!/bin/sh\n[ \"$2\" = add ] && { echo 'refused' >&2; exit 3; }\n"
                    "exec %s \"$@\"\n" % os.path.realpath(REAL_CLAUDE))
        os.chmod(wrapper, 0o755)
        code, out, _ = self.run_ours(["install"], self.untrusted)
        self.assertEqual(code, 1)
        self.assertTrue(out.endswith("  [!!] Claude Code could not add the connector: refused\n"),
                        out)
        self.assertNotIn("tallyra", self.settings().get("mcpServers", {}))


if __name__ == "__main__":
    unittest.main()
