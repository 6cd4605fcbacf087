#!/usr/bin/env python3
"""Checks every #include of the tree against the module map in CMakeLists.txt.

Rules:
  - a file under src/<module>/ includes headers of <module>, common/ and the modules its
    TALLYRA_USES_<module> names (plus TALLYRA_ALSO_<module>); sim/ follows TALLYRA_USES_sim;
  - a test under tests/<module>/ may use what <module> may use, transitively, and the stand-in;
  - the shared test support follows TALLYRA_USES_test_support (tests/support/) and
    TALLYRA_USES_test_support_tools (tests/support/tools/); a test includes a part of it only
    when everything that part uses is open to the test;
  - the map itself has no cycle;
  - no file outside src/platform/ includes an operating-system header (bench/ excepted: its
    programs measure processes and threads on Linux and are not part of the product).
Prints one line per breach and exits 1 when there is any.
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))

OS_HEADERS = re.compile(
    r"^(windows|winsock2|ws2tcpip|mswsock|objbase|oleauto|oaidl|propidl|propvarutil|shlobj|"
    r"shellapi|knownfolders|io|direct|process|tlhelp32|unistd|fcntl|pthread|poll|spawn|signal|"
    r"dlfcn|pwd|grp|termios|dirent|sys/[a-z_]+|netinet/[a-z_]+|arpa/[a-z_]+)\.h$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def read_map():
    text = open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8").read()
    modules = re.search(r"set\(TALLYRA_MODULES([^)]*)\)", text).group(1).split()
    uses = {}
    for kind in ("USES", "ALSO"):
        for name, listed in re.findall(r"set\(TALLYRA_%s_(\w+)([^)]*)\)" % kind, text):
            uses.setdefault(name, set()).update(listed.split())
    for module in modules:
        uses.setdefault(module, set())
    return modules, uses


def find_cycle(uses):
    state = {}

    def visit(node, path):
        state[node] = 1
        for used in sorted(uses.get(node, ())):
            if state.get(used) == 1:
                return path + [node, used]
            if used not in state:
                found = visit(used, path + [node])
                if found:
                    return found
        state[node] = 2
        return None

    for node in sorted(uses):
        if node not in state:
            found = visit(node, [])
            if found:
                return found
    return None


def closure(module, uses):
    seen, todo = set(), [module]
    while todo:
        for used in uses.get(todo.pop(), ()):
            if used not in seen:
                seen.add(used)
                todo.append(used)
    return seen


SUPPORT_PARTS = ("test_support", "test_support_tools")


def support_part(path_in_support):
    """The support part a path below tests/support/ (or an include "support/...") belongs to."""
    return "test_support_tools" if path_in_support.split("/")[0] == "tools" else "test_support"


def support_needs(part, uses):
    return closure(part, uses) - set(SUPPORT_PARTS)


def source_files(folder):
    for base, dirs, files in os.walk(os.path.join(ROOT, folder)):
        dirs[:] = [d for d in dirs if d not in ("node_modules", "corpus")]
        for name in files:
            if name.endswith((".h", ".cc", ".cpp")):
                yield os.path.relpath(os.path.join(base, name), ROOT)


def main():
    modules, uses = read_map()
    known = set(modules) | {"common", "sim", "support"}
    breaches = []
    cycle = find_cycle(uses)
    if cycle:
        breaches.append("module map: cycle " + " -> ".join(cycle))
    for folder in ("src", "sim", "tests", "bench"):
        for path in source_files(folder):
            parts = path.split(os.sep)
            if folder == "src":
                owner = parts[1]
                allowed = {owner, "common"} | uses.get(owner, set())
            elif folder == "sim":
                owner = "sim"
                allowed = {"sim", "common"} | uses.get("sim", set())
            elif folder == "tests" and len(parts) > 2 and parts[1] == "support":
                owner = support_part("/".join(parts[2:]))
                allowed = {"common"} | support_needs(owner, uses)
            elif folder == "tests" and len(parts) > 2 and parts[1] in modules:
                owner = parts[1]
                allowed = {owner, "common", "sim"} | closure(owner, uses) | closure("sim", uses)
            else:
                owner, allowed = None, known  # other tests and benchmarks: no layer of their own
            for number, line in enumerate(open(os.path.join(ROOT, path), encoding="utf-8"), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                bracket, header = match.groups()
                if bracket == "<" and OS_HEADERS.match(header):
                    if not path.startswith(os.path.join("src", "platform") + os.sep) and folder != "bench":
                        breaches.append(f"{path}:{number}: operating-system header <{header}> outside src/platform")
                    continue
                top = header.split("/")[0]
                if bracket == '"' and top == "support" and owner is not None:
                    part = support_part(header[len("support/"):])
                    if owner != part and not support_needs(part, uses) <= allowed:
                        breaches.append(f"{path}:{number}: {owner} may not include \"{header}\"")
                    continue
                if bracket == '"' and "/" in header and top in known and top not in allowed:
                    breaches.append(f"{path}:{number}: {owner or folder} may not include \"{header}\"")
    for breach in breaches:
        print(breach)
    if breaches:
        print(f"{len(breaches)} layering breach(es); the module map is in CMakeLists.txt")
        return 1
    print("layering: every include follows the module map")
    return 0


if __name__ == "__main__":
    sys.exit(main())
