#!/usr/bin/env python3
"""Makes the planner database from its schema: make_database.py SCHEMA OUT.

The file is written beside OUT and moved into place, so a failed run never
leaves a half-made database.
"""
import os
import sqlite3
import sys


def main():
    schema_path, out = sys.argv[1], sys.argv[2]
    with open(schema_path, encoding="utf-8") as f:
        schema = f.read()
    tmp = out + ".part"
    if os.path.exists(tmp):
        os.remove(tmp)
    con = sqlite3.connect(tmp)
    try:
        con.executescript(schema)
        con.commit()
    finally:
        con.close()
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
