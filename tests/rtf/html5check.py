#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""html5check.py TOOL FILE...: every file through `TOOL --html`, each result parsed by a
strict HTML5 parser; fails on any parse error, naming the file, line and error.
html5check.py --html FILE...: the files themselves, already HTML."""
import subprocess
import sys

import html5lib


def main():
    tool, files = sys.argv[1], sys.argv[2:]
    if not files:
        sys.exit("html5check: no files given")
    failed = 0
    for path in files:
        if tool == "--html":
            with open(path, "rb") as f:
                html = f.read()
        else:
            run = subprocess.run([tool, "--html", path], capture_output=True, timeout=120)
            if run.returncode != 0:
                print(f"{path}: the tool exited with {run.returncode}: {run.stderr.decode()}")
                failed += 1
                continue
            html = run.stdout
        if not html.startswith(b"<!DOCTYPE html>\n"):
            print(f"{path}: does not start with the HTML5 doctype")
            failed += 1
            continue
        parser = html5lib.HTMLParser(strict=True)
        try:
            parser.parse(html, transport_encoding="utf-8")
        except html5lib.html5parser.ParseError as e:
            line, col = parser.errors[-1][0] if parser.errors else ("?", "?")
            lines = html.decode("utf-8", "replace").split("\n")
            near = lines[line - 1][max(0, col - 60):col + 20] if isinstance(line, int) else ""
            print(f"{path}: line {line}, column {col}: {e}\n    near: {near!r}")
            failed += 1
    print(f"html5check: {len(files) - failed} of {len(files)} valid")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
