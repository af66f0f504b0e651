#!/usr/bin/env python3
"""Print the C++ sources the package compiles, one a line, relative to python/.

The list is src/CoreSources.txt, which every build of the core reads. With --version, print the project's version instead.
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]


def core_sources() -> list[str]:
    sources = []
    for line in (ROOT / "src" / "CoreSources.txt").read_text().splitlines():
        source = line.split("#", 1)[0].strip()
        if source:
            sources.append("../src/" + source)
    return sources


def project_version() -> str:
    found = re.search(r"project\([^)]*VERSION\s+([0-9.]+)", (ROOT / "CMakeLists.txt").read_text())
    if found is None:
        sys.exit("CMakeLists.txt: no project VERSION")
    return found.group(1)


def main() -> None:
    if sys.argv[1:] == ["--version"]:
        print(project_version())
        return
    for source in core_sources():
        print(source)


if __name__ == "__main__":
    main()
