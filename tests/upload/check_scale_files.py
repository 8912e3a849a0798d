#!/usr/bin/env python3
"""Independent check of the scale data files written for a project.

Reads the project with Python's sqlite3, builds every image from the file
layouts on its own, and compares the files in OUTDIR with them record by
record. Usage:
  check_scale_files.py PROJECT OUTDIR --time YYYY-MM-DDTHH:MM:SS (--trade|--industrial)
Prints the first difference of each file and exits 1 when there is one.
"""
import argparse
import datetime
import os
import sqlite3
import struct
import sys

SCALE_CODEC = "cp1251"
BUFFER_UNITS = 2048


def u16(v):
    return struct.pack("<H", v & 0xFFFF)


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def scale_text(text):
    # One byte per character; a character outside the code page is 0.
    out = bytearray()
    for ch in (text or ""):
        try:
            out += ch.encode(SCALE_CODEC)
        except UnicodeEncodeError:
            out.append(0)
    return bytes(out)


def host_text(text):
    # Template values: Windows-1251 with byte 0x98 for U+0098; others '?'.
    out = bytearray()
    for ch in (text or ""):
        if ch == "\x98":
            out.append(0x98)
            continue
        try:
            out += ch.encode("cp1251")
        except UnicodeEncodeError:
            out += b"?"
    return bytes(out)


def field(text, width):
    return scale_text((text or "")[:width]).ljust(width, b" ")


def to_int(text, default):
    try:
        return int(str(text).strip())
    except (TypeError, ValueError):
        return default


def num(v):
    return 0 if v is None else int(v)


def rows(db, sql):
    db.row_factory = sqlite3.Row
    return db.execute(sql).fetchall()


def goods_images(db):
    goods = bytearray(b"01PC0000000000")
    index = bytearray(b"05PC0000000000")
    for g in rows(db, "select * from Goods order by ID"):
        if not g["ID"]:
            continue
        code = g["Code"] or ""
        opt = bytearray()
        flags0 = min(len(code), 15)
        flags1 = 0x01 | 0x40
        opt += scale_text(code[:15])
        unit = g["BasicUnit"] or ""
        if unit not in ("", "0", "     "):
            flags0 |= 0x10
            opt += field(unit, 5)
        digits = "".join(c for c in (g["Price"] or "") if c.isdigit())
        price = int(digits) if digits else 0
        if price:
            flags0 |= 0x20
            opt += u32(price)
        if num(g["TareWeight"]):
            flags0 |= 0x40
            opt += u32(num(g["TareWeight"]))
        if num(g["UnitWeight"]):
            flags0 |= 0x80
            opt += u32(num(g["UnitWeight"]))
        opt.append(num(g["GoodsTypeID"]) & 0xFF)
        main = 1 if g["MainLabelFormatNumber"] is None else g["MainLabelFormatNumber"]
        total = 1 if g["TotalLabelFormatNumber"] is None else g["TotalLabelFormatNumber"]
        if main != 0 or total != 0:
            flags1 |= 0x02
            opt += bytes([main & 0xFF, total & 0xFF])
        if num(g["AdditionPercent"]):
            flags1 |= 0x04
            opt.append(num(g["AdditionPercent"]) & 0xFF)
        if num(g["NameTextAlignmentID"]):
            flags1 |= 0x08
            opt.append(num(g["NameTextAlignmentID"]) & 0xFF)
        if g["BestBefore"]:
            d = datetime.datetime.fromisoformat(str(g["BestBefore"]).replace(" ", "T"))
            flags1 |= 0x10
            opt += bytes([d.year % 100, d.month, d.day, d.hour, d.minute, d.second])
        minutes = to_int(g["ShelfLife"], 0) * 1440
        if minutes:
            flags1 |= 0x20
            opt += u32(minutes)
        opt += field(g["CertificationCode"], 4)
        if num(g["BarcodePrefix"]) & 0xFF:
            flags1 |= 0x80
            opt.append(num(g["BarcodePrefix"]) & 0xFF)
        name = (g["Name"] or "")[:BUFFER_UNITS]
        ingredients = (g["Ingredients"] or "")[:BUFFER_UNITS]
        texts = u16(len(name)) + scale_text(name) + u16(len(ingredients)) + scale_text(ingredients)
        fixed_length = 4 + len(opt)
        body = bytes([fixed_length, flags0, flags1, 0, 0]) + opt + texts
        goods += u32(g["ID"]) + u16(len(body)) + body
        if num(g["PLU"]) != 0 or (g["Barcode"] or "") != "":
            if num(g["GoodsTypeID"]) == 0:
                key = num(g["PLU"])
            else:
                key = to_int(g["Barcode"], 0)
            number = (len(index) - 14) // 25 + 1
            index += u32(number) + u16(19) + (key & (2**48 - 1)).to_bytes(6, "little")
            index += u32(g["ID"]) + field(unit, 5) + u32(1000)
    return bytes(goods), bytes(index)


def rewrite(layout, prefix):
    if len(layout) <= 4:
        return layout

    def token(which):
        digit = prefix % 10 if which == "1" else (prefix // 10) % 10 if which == "2" else 0
        return "0" + str(digit)

    if layout[0] == "P":
        layout = token(layout[1]) + layout[2:]
    if layout[2] == "P":
        layout = layout[:2] + token(layout[3]) + layout[4:]
    return layout


def label_formats_image(db):
    image = bytearray(b"06PC0000000000")
    number = 0
    for table in ("MainTemplates", "TotalTemplates"):
        for t in rows(db, "select * from %s order by ID" % table):
            number += 1
            code = num(t["ValueCode"]) & 0xFF
            value = t["Value"] or ""
            if code == 121:
                value = rewrite(value, num(t["BarcodePrefix"]) & 0xFF)
            value = host_text(value)
            scale = num(t["Width"]) if code == 75 else num(t["Scale"])
            image += u32(number) + u16(13 + len(value)) + u16(num(t["FormatNumber"]))
            image += bytes([num(t["PrintDirection"]) & 0xFF, code, num(t["X"]) & 0xFF])
            image += u16(num(t["Y"])) + bytes([num(t["Height"]) & 0xFF, num(t["Width"]) & 0xFF])
            image += u16(scale) + u16(len(value)) + value
    return bytes(image)


def terminal_image(db, trade):
    settings = {r["Name"]: r["Value"] for r in rows(db, "select Name, Value from Settings")}

    def group(entries):
        flags, payload = 0, bytearray()
        for bit, name, encode in entries:
            if name in settings:
                flags |= 1 << bit
                payload += encode(settings[name])
        return u16(4 + len(payload)) + u32(flags) + payload

    def operation(v):
        n = to_int(v, 10)
        return bytes([(10 if n > 11 else n) & 0xFF])

    def switch(v):
        n = to_int(v, 0)
        return bytes([(0 if n > 1 else n) & 0xFF])

    body = bytearray(b"\x00\x00")
    body += group([(0, "SettingsOperation", operation),
                   (2, "SettingsGoods", lambda v: field(v, 15))])
    options = [(1, "OptionPacking", switch), (2, "OptionAutoResetGoods", switch)]
    if trade:
        options.append((6, "OptionFreePrice", switch))
    options += [(13, "Option64GoodsKeys", switch), (15, "OptionGoodsLabelsLink", switch)]
    body += group(options)
    body += group([(i, "Lock%d" % (i + 1), switch) for i in range(10)])
    codes = {r["ID"]: r["Code"] for r in rows(db, "select ID, Code from Goods")}
    keys = rows(db, "select * from Keypad order by Key")[:72]
    bitmap = bytearray(9)
    key_codes = bytearray()
    for i, k in enumerate(keys):
        bitmap[i // 8] |= 1 << (i % 8)
        key_codes += field(codes.get(k["GoodsID"]) if k["GoodsID"] is not None else "", 15)
    body += u16(9 + len(key_codes)) + bitmap + key_codes
    return b"10PC0000000000" + u32(1) + u16(len(body)) + bytes(body)


def catalogue_image(when):
    body = bytes([when.year - 2000, when.month, when.day, when.hour, when.minute, when.second])
    body += b"0" * 36 + b"\x04"
    body += b"".join(b"%02dPC0000000000" % n for n in range(1, 11))
    return b"32PC0000000001" + u32(1) + u16(len(body)) + body


def split_records(data):
    records, pos = [], 14
    while pos + 6 <= len(data):
        length = struct.unpack_from("<H", data, pos + 4)[0]
        records.append(data[pos:pos + 6 + length])
        pos += 6 + length
    tail = data[pos:]
    return data[:14], records, tail


def compare(name, actual, expected):
    if actual == expected:
        return True
    a_name, a_records, a_tail = split_records(actual)
    e_name, e_records, _ = split_records(expected)
    if a_name != e_name:
        print("%s: name %r, expected %r" % (name, a_name, e_name))
        return False
    for i, (a, e) in enumerate(zip(a_records, e_records)):
        if a != e:
            at = next((j for j in range(min(len(a), len(e))) if a[j] != e[j]), min(len(a), len(e)))
            print("%s: record %d differs at byte %d\n  actual   %s\n  expected %s"
                  % (name, i + 1, at, a.hex(" "), e.hex(" ")))
            return False
    print("%s: %d records, expected %d (trailing bytes %d)"
          % (name, len(a_records), len(e_records), len(a_tail)))
    return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("project")
    parser.add_argument("outdir")
    parser.add_argument("--time", required=True)
    kind = parser.add_mutually_exclusive_group(required=True)
    kind.add_argument("--trade", action="store_true")
    kind.add_argument("--industrial", action="store_true")
    args = parser.parse_args()

    db = sqlite3.connect("file:%s?mode=ro" % args.project, uri=True)
    goods, index = goods_images(db)
    expected = {
        "01PC0000000000.dat": goods,
        "02PC0000000000.dat": b"02PC0000000000",
        "03PC0000000000.dat": b"03PC0000000000",
        "04PC0000000000.dat": b"04PC0000000000",
        "05PC0000000000.dat": index,
        "06PC0000000000.dat": label_formats_image(db),
        "07PC0000000000.dat": b"07PC0000000000" + u32(1) + u16(6) + bytes([0x1E, 0, 0, 0, 0, 0]),
        "08PC0000000000.dat": b"08PC0000000000" + u32(1) + u16(16) + bytes(16),
        "10PC0000000000.dat": terminal_image(db, args.trade),
        "32PC0000000001.dat": catalogue_image(datetime.datetime.fromisoformat(args.time)),
        "scales.prj": b"\x01\x00\x00\x00",
    }
    ok = sorted(os.listdir(args.outdir)) == sorted(expected)
    if not ok:
        print("files: %s" % sorted(os.listdir(args.outdir)))
    for name, data in expected.items():
        path = os.path.join(args.outdir, name)
        if not os.path.exists(path):
            print("%s: missing" % name)
            ok = False
            continue
        with open(path, "rb") as f:
            ok = compare(name, f.read(), data) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
