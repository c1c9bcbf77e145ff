#!/usr/bin/env python3
"""Sums a gcovr JSON summary by folder: each folder's own files, then each product's total."""
import json
import os
import sys
from collections import defaultdict


def main(path):
    with open(path) as f:
        files = json.load(f)["files"]
    folders = defaultdict(lambda: [0, 0])
    products = defaultdict(lambda: [0, 0])
    for entry in files:
        name = entry["filename"]
        covered, total = entry["line_covered"], entry["line_total"]
        for table, key in ((folders, os.path.dirname(name)), (products, name.split("/")[0])):
            table[key][0] += covered
            table[key][1] += total
    print(f"{'folder':32} {'lines':>8} {'covered':>8} {'%':>6}")
    for key in sorted(folders):
        covered, total = folders[key]
        print(f"{key + '/':32} {total:8} {covered:8} {100.0 * covered / max(total, 1):6.1f}")
    print()
    for key in sorted(products):
        covered, total = products[key]
        print(f"{key + '/ (all)':32} {total:8} {covered:8} {100.0 * covered / max(total, 1):6.1f}")


if __name__ == "__main__":
    main(sys.argv[1])
