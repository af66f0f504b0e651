#!/usr/bin/env python3
"""Copy the C++ core into an sdist (meson dist runs this), so it builds without the repository.

Arguments: the core's folder (the repository's src/), the licence file, then the
sources that its CoreSources.txt lists, as meson.build read them. Into core/ of
the sdist go the list, those sources and the headers of their folders; the
licence goes to the top.
"""

import os
import pathlib
import shutil
import sys


def main() -> None:
    core, licence, *sources = sys.argv[1:]
    core = pathlib.Path(core)
    dist = pathlib.Path(os.environ["MESON_PROJECT_DIST_ROOT"])
    copy = dist / "core"
    copy.mkdir()
    shutil.copy2(core / "CoreSources.txt", copy)
    for folder in sorted({pathlib.PurePosixPath(source).parent for source in sources}):
        (copy / folder).mkdir(parents=True)
        for header in sorted((core / folder).glob("*.hpp")):
            shutil.copy2(header, copy / folder)
    for source in sources:
        shutil.copy2(core / source, copy / source)
    shutil.copy2(licence, dist / "LICENSE")


if __name__ == "__main__":
    main()
