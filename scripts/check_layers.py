#!/usr/bin/env python3
"""Every #include "layer/..." in src/ names the file's own layer or one below it; siblings do not see each other."""
import re
import sys
from pathlib import Path

RANKS = {
    "platform": 0,
    "core": 1,
    "net": 2, "vm": 2, "render": 2, "audio": 2,
    "models": 3,
    "server": 4,
    "scene": 5,
    "effects": 6,
    "world": 7,
    "client": 8,
    "ui": 9,
    "builtins": 10,
    "host": 11,
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/', re.M)


def main():
    faults = []
    for path in sorted(Path("src").rglob("*")):
        if path.suffix not in {".h", ".cpp", ".inc"}:
            continue
        layer = path.relative_to("src").parts[0]
        if layer not in RANKS:
            continue
        for target in INCLUDE.findall(path.read_text(errors="replace")):
            if target == layer or target not in RANKS:
                continue
            if RANKS[target] >= RANKS[layer]:
                faults.append(f"{path}: {layer} may not include {target}/")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
