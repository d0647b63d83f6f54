#!/usr/bin/env python3
"""Checks that the application library was linked in its start-up order.

usage: check_startup_order.py ORDER_FILE LIBRARY

Fails when most of the listed symbols no longer exist (the list is stale: run
scripts/startup-order), or when the listed functions are not packed together at the
front of the library's code (the order was not applied).
"""
import subprocess
import sys


def main():
    order_path, library = sys.argv[1], sys.argv[2]
    with open(order_path) as f:
        listed = [line.strip() for line in f if line.strip()]
    out = subprocess.run(["nm", "--defined-only", "-S", library], check=True,
                         capture_output=True, text=True).stdout
    symbols = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 4:
            symbols[parts[3]] = (int(parts[0], 16), int(parts[1], 16), parts[2])
    found = [name for name in listed if name in symbols]
    share = len(found) / len(listed) if listed else 0
    print(f"{len(found)} of {len(listed)} listed symbols are in the library")
    if share < 0.9:
        sys.exit("the start-up order is stale: run scripts/startup-order")

    functions = sorted({symbols[n][:2] for n in found if symbols[n][2] in "tTwW"})
    code = sum(size for _, size in functions)
    start = functions[0][0]
    end = max(address + size for address, size in functions)
    # Packed: the listed functions fill most of the span they lie in, and nothing
    # unlisted runs ahead of them.
    print(f"listed code {code // 1024} kB spread over {(end - start) // 1024} kB")
    if code < 0.8 * (end - start):
        sys.exit("the listed functions are spread through the library: the order was not applied")
    listed_set = set(found)
    ahead = sum(1 for name, (address, size, kind) in symbols.items()
                if kind in "tTwW" and size > 0 and address < start and name not in listed_set)
    if ahead > 50:
        sys.exit(f"{ahead} unlisted functions lie ahead of the listed ones: the order was not applied")

if __name__ == "__main__":
    main()
