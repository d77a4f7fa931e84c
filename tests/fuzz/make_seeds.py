#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: a few small inputs of each
shape a target takes apart, so that fuzzing starts from the paths that matter.
Run from anywhere; it rewrites corpus/<target>/seed-*."""

import pathlib
import random

HERE = pathlib.Path(__file__).resolve().parent
LATIN1, UTF16, ALPHABET = 1, 2, 0


def text(form, chars):
    if form == UTF16:
        return bytes([form]) + chars.encode("utf-16-le")
    if form == LATIN1:
        return bytes([form]) + chars.encode("latin-1")
    return bytes([form]) + bytes(chars)


def record(seed):
    generator = random.Random(seed)
    return bytes(generator.randrange(256) for _ in range(400))


def texttoint():
    yield from (text(LATIN1, t) for t in [
        "12", "-2147483648", "2147483648", "+2147483647", "$FFFFFFFF", "$100000000",
        "$0000000000ff", "  +7", "1 2", "$", "-", "", " ", "0x10", "-0", "$-1",
    ])
    yield text(UTF16, "\uff11\u0662")
    yield text(ALPHABET, [0, 1, 2, 3])


def name_list(form, at, list_text, seed):
    return record(seed) + bytes([form, at & 0xFF, at >> 8]) + list_text


def namelist():
    yield name_list(0, 0, b"", 1)
    yield name_list(0, 0, b"a\r\nb\n\n%x\r#\r\n$\n", 2)
    yield name_list(0, 0, b"0\n1x\n%\n#\n$\n\x00after the zero", 3)
    yield name_list(1, 0, b"", 4)               # the default list as it is
    yield name_list(1, 9000, b"%\n", 5)         # a second "%" line
    yield name_list(2, 1200, b"\n#\n$", 6)      # markers moved up
    yield name_list(2, 30, b"x\r\r\n", 7)       # a broken decimal line


def record_input(seed, choices, texts):
    typed = b"".join(text(LATIN1, t) + b"\xff" for t in texts)
    return record(seed) + bytes([choices]) + typed


def record_target():
    yield bytes(400)
    yield record_input(10, 0, [])
    yield record_input(11, 5, ["A" * 63, "", "12", "$FF", "-1", "300", "0", "x"])
    yield record_input(12, 2, ["B" * 120, "C" * 400] + ["1"] * 30 + ["0A Scimitar", "13", "zz", ""])
    full = bytearray(record(13))
    full[89:400] = b"n" * 311                   # a name without a zero, to the end
    yield bytes(full) + b"\x03"


def import_target():
    head = '{"format": "mgi-item/1"'
    yield (head + '}').encode()
    yield (head + ', "bytes": "' + record(30).hex() + '"}').encode()
    yield (head + ', "bytes": "' + record(31).hex() + '", "fields": {"Price": 1234, "ItemName": "Blade",'
           ' "Quality": 2, "Identified": true, "DmgAbsorbed": 0, "PlusMana": 1023},'
           ' "codes": {"Graphic": {"code": 10, "name": "Scimitar"}, "Prefix": {"code": 255, "name": null}}}').encode()
    run_on = bytearray(record(32))
    run_on[89:400] = b"n" * 311
    yield (head + ', "bytes": "' + bytes(run_on).hex() + '", "fields": {"ItemName": "x"},'
           ' "codes": {"EquipPlace": {"code": 1}}}').encode()
    yield (head + ', "fields": {"Quality": null, "Strength": 256, "UnidName": 5}}').encode()
    yield b'{"format": "mgi-item/1",\n"fields": {"Price": }}'
    yield '{"format": "mgi-item/1", "fields": {"ItemName": "R\u00e9union \u20ac"}}'.encode()


def csv_target():
    header = "File,ItemName,Price,Graphic,Bytes"
    yield f"{header}\na.mgi,Blade,12,0A Scimitar,{record(40).hex()}\n".encode()
    yield ("\ufeff" + header.replace(",", ";") + "\r\nb.mgi;\"R\u00e9union; \"\"old\"\"\";;;\r\n").encode()
    yield b"File\tItemName\n\"two\nlines\"\t x \n\n\n"
    yield b"File,ItemName\na.mgi,\"not closed\n"
    yield b"File,ItemName\na.mgi,a\"b\n"
    yield b"File,ItemName\n\"a\"b,c\n"
    yield b"File,ItemName\na.mgi,R\xe9union\n"
    # A first byte of 90 ("Z") has the target read the text repeated to 4 MiB:
    # without its limits, the reader runs past the fuzzer's memory limit on
    # each of these.
    yield b"Z" + b"," * 31
    yield b"Z" + b"z" * 46
    yield b'Z\n"' + b"q" * 46
    yield b"Z,\n1," + b"2" * 44 + b","


def forms_target():
    yield bytes(400)
    yield record(50) + text(LATIN1, "a.mgi")
    named = bytearray(record(51))
    named[89:95] = b"Blade\0"
    named[153:164] = b'"q", x;\\\t\x01\0'
    yield bytes(named) + text(UTF16, "dir/\u00e9 \"quoted\", \ufeff.mgi")
    yield record(52) + bytes([UTF16]) + b"\x00\xd8a\x00"   # a surrogate alone in the name
    formulas = bytearray(record(53))
    formulas[89:95] = b"=1+1\0"
    formulas[153:162] = b"'quoted\0"
    yield bytes(formulas) + text(LATIN1, "@home.mgi")   # guarded from spreadsheets


def main():
    for target, inputs in [("texttoint", texttoint()), ("namelist", namelist()),
                           ("record", record_target()), ("import", import_target()),
                           ("csv", csv_target()), ("forms", forms_target())]:
        folder = HERE / "corpus" / target
        folder.mkdir(parents=True, exist_ok=True)
        for old in folder.glob("seed-*"):
            old.unlink()
        for number, data in enumerate(inputs, 1):
            (folder / f"seed-{number:02d}").write_bytes(data)


if __name__ == "__main__":
    main()
