#!/usr/bin/env python3
"""Fails on a temporary built inside a co_await expression.

GCC 12 may destroy an object of class type that is created inside a co_await expression twice, or
not at all (see src/tallyr/run_on_com_thread.h). So the arguments of an awaited call name what they
pass: `auto job = [...]{...}; co_await run_on_com_thread(worker, std::move(job));`.

For every `co_await f(args)` in src/, tests/ and bench/ each argument may be a name (a, a.b, a->c,
*a, a[i]), std::move of one, a number, true/false/nullptr, or a call of an accessor listed in
ALLOWED_CALLS (they return a reference or a plain number). A lambda, a braced list, a string
literal (it converts to a std::string temporary) or a call of any other function is reported.
Prints one line per breach and exits 1 when there is any.
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
FOLDERS = ("src", "tests", "bench")
SUFFIXES = (".cc", ".h", ".cpp", ".hpp")

# Functions whose call makes no object with a destructor: std::move names its argument, the
# accessors return a reference, statement_sign a double.
ALLOWED_CALLS = {"std::move", "com_worker", "server", "registry", "statement_sign"}

CALL = re.compile(r"([A-Za-z_][A-Za-z_0-9]*(?:::[A-Za-z_][A-Za-z_0-9]*)*)\s*\(")
PREVIOUS_MEMBER = re.compile(r"(?:\.|->)\s*$")


def literal_end(text, i):
    """The index just past the string or character literal that starts at `i`."""
    j = i + 1
    while j < len(text) and text[j] != text[i]:
        j += 2 if text[j] == "\\" else 1
    return j + 1


def strip_comments(text):
    """Blanks out comments, keeping string and character literals and the line count."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c in "\"'":
            j = literal_end(text, i)
            out.append(text[i:j])
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def closing(text, start):
    """The index of the bracket closing the one at `start`, skipping literals."""
    pairs = {"(": ")", "[": "]", "{": "}"}
    depth = []
    i = start
    while i < len(text):
        c = text[i]
        if c in "\"'":
            i = literal_end(text, i)
            continue
        if c in pairs:
            depth.append(pairs[c])
        elif depth and c == depth[-1]:
            depth.pop()
            if not depth:
                return i
        i += 1
    return -1


def split_arguments(text):
    parts, depth, start, i = [], 0, 0, 0
    while i < len(text):
        c = text[i]
        if c in "\"'":
            i = literal_end(text, i)
            continue
        if c in "([{<":
            depth += 1 if c != "<" else 0
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(text[start:i])
            start = i + 1
        i += 1
    parts.append(text[start:])
    return [p.strip() for p in parts if p.strip()]


def argument_problem(argument):
    if '"' in argument:
        return "a string literal"
    if "{" in argument:
        return "a braced list"
    if re.search(r"\[[^\]]*\]\s*(\(|\{|mutable)", argument):
        return "a lambda"
    for match in CALL.finditer(argument):
        name = match.group(1)
        member = PREVIOUS_MEMBER.search(argument[:match.start()]) is not None
        short = name.split("::")[-1]
        if name in ALLOWED_CALLS or (member and short in ALLOWED_CALLS) or short in ALLOWED_CALLS:
            continue
        return "a call of " + name
    return None


def awaited_call(text, at):
    """The (callee end, argument text) of the call that the co_await at `at` awaits, or None."""
    i = at + len("co_await")
    n = len(text)
    while i < n and text[i].isspace():
        i += 1
    # The callee: names joined by ::, ., -> and parenthesised or bracketed parts.
    while i < n:
        m = re.match(r"[A-Za-z_][A-Za-z_0-9]*|::|\.|->|\*", text[i:])
        if m:
            i += len(m.group(0))
            while i < n and text[i].isspace():
                i += 1
            continue
        if text[i] == "(":
            end = closing(text, i)
            if end < 0:
                return None
            # A parenthesised callee such as (*route->route) is followed by its own arguments.
            j = end + 1
            while j < n and text[j].isspace():
                j += 1
            if j < n and text[j] == "(" and text[i - 1] in " \t\n(" and text[i + 1] == "*":
                i = j
                continue
            return text[i + 1:end]
        return None
    return None


def check_file(path):
    text = strip_comments(open(path, encoding="utf-8").read())
    problems = []
    for match in re.finditer(r"\bco_await\b", text):
        arguments = awaited_call(text, match.start())
        if arguments is None:
            continue
        for argument in split_arguments(arguments):
            problem = argument_problem(argument)
            if problem:
                line = text.count("\n", 0, match.start()) + 1
                problems.append("%s:%d: %s inside a co_await expression: %s" %
                                (os.path.relpath(path, ROOT), line, problem,
                                 " ".join(argument.split())))
    return problems


def main():
    problems = []
    for folder in FOLDERS:
        for directory, _, files in os.walk(os.path.join(ROOT, folder)):
            for name in sorted(files):
                if name.endswith(SUFFIXES):
                    problems.extend(check_file(os.path.join(directory, name)))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
