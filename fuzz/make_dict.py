#!/usr/bin/env python3
"""Writes a libFuzzer dictionary of every key, union discriminator, record
name and enum value of the record schema: usage make_dict.py OUT SCHEMA..."""
import json
import sys


def words(schema):
    for record in schema.get("records", []):
        yield record["name"]
        for field in record.get("fields", []):
            yield field["key"]
    for union in schema.get("unions", []):
        yield union["discriminator"]
        yield from union.get("alternatives", [])
    for enum in schema.get("enums", []):
        for value in enum.get("values", []):
            yield value["wire"] if isinstance(value, dict) and "wire" in value else str(value)


def main():
    found = set()
    for path in sys.argv[2:]:
        with open(path, encoding="utf-8") as f:
            found.update(words(json.load(f)))
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        for w in sorted(found):
            out.write(json.dumps('"%s"' % w) + "\n")


if __name__ == "__main__":
    main()
