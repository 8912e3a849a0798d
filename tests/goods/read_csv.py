"""Reads a CSV file with Python's own csv module (an independent reader):
prints its rows as JSON. Usage: read_csv.py FILE ENCODING (utf-8-sig, cp1251)."""
import csv
import json
import sys

with open(sys.argv[1], encoding=sys.argv[2], newline="") as f:
    rows = list(csv.reader(f, delimiter=";", strict=True))
json.dump(rows, sys.stdout, ensure_ascii=False)
