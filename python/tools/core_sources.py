#!/usr/bin/env python3
"""Print the C++ sources the package compiles, one a line, relative to python/.

The lists are read from the repository's CMake files (the core's areas and the
batch rules library), so that a source added there reaches the package with no
second list to keep. With --version, print the project's version instead.
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
CORE_AREAS = ("stats", "format", "engines", "norms", "scoring")


def library_sources(cmake_file: pathlib.Path, library: str) -> list[str]:
    text = re.sub(r"#[^\n]*", "", cmake_file.read_text())
    found = re.search(r"add_library\(\s*" + library + r"\s+(?:OBJECT|STATIC)\s([^)]*)\)", text)
    if found is None:
        sys.exit(f"{cmake_file}: no add_library({library} ...)")
    folder = cmake_file.parent
    return [str(folder / name) for name in found.group(1).split() if name.endswith(".cpp")]


def project_version() -> str:
    found = re.search(r"project\([^)]*VERSION\s+([0-9.]+)", (ROOT / "CMakeLists.txt").read_text())
    if found is None:
        sys.exit("CMakeLists.txt: no project VERSION")
    return found.group(1)


def main() -> None:
    if sys.argv[1:] == ["--version"]:
        print(project_version())
        return
    sources = []
    for area in CORE_AREAS:
        sources += library_sources(ROOT / "src" / area / "CMakeLists.txt", "varnel_" + area)
    sources += library_sources(ROOT / "src" / "cli" / "CMakeLists.txt", "varnel_batch_rules")
    for source in sources:
        print("../" + pathlib.Path(source).relative_to(ROOT).as_posix())


if __name__ == "__main__":
    main()
