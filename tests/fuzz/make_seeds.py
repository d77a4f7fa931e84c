#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: a few small inputs of each
shape a target takes apart, so that fuzzing starts from the paths that matter.
Run from anywhere; it rewrites corpus/<target>/seed-*."""

import io
import pathlib
import random
import zipfile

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


def workbook(rows, strings=None, deflate=True, packed=False):
    """A workbook of one sheet around the rows, as tests/support/ZipFile makes one."""
    main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    package = "http://schemas.openxmlformats.org/package/2006/relationships"
    members = [
        ("_rels/.rels", f'<Relationships xmlns="{package}"><Relationship Id="rId1" Type="{rel}/officeDocument" '
                        'Target="xl/workbook.xml"/></Relationships>'),
        ("xl/workbook.xml", f'<workbook xmlns="{main}" xmlns:r="{rel}"><sheets><sheet name="Items" sheetId="1" '
                            'r:id="rId1"/></sheets></workbook>'),
        ("xl/_rels/workbook.xml.rels", f'<Relationships xmlns="{package}"><Relationship Id="rId1" '
                                       f'Type="{rel}/worksheet" Target="worksheets/sheet1.xml"/><Relationship '
                                       f'Id="rId2" Type="{rel}/sharedStrings" Target="sharedStrings.xml"/>'
                                       '</Relationships>'),
        ("xl/worksheets/sheet1.xml", f'<worksheet xmlns="{main}"><sheetData>{rows}</sheetData></worksheet>'),
    ]
    if strings is not None:
        members.append(("xl/sharedStrings.xml", f'<sst xmlns="{main}">{strings}</sst>'))
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED if deflate else zipfile.ZIP_STORED) as archive:
        for name, text in members:
            # Packed: deflated, which the ZipInfo alone does not ask for.
            archive.writestr(zipfile.ZipInfo(name, (2026, 1, 1, 0, 0, 0)), text.encode(),
                             zipfile.ZIP_DEFLATED if packed else None)
    return out.getvalue()


XLSX_ROWS = ('<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t>Price</t></is></c>'
             '<c r="C1" t="s"><v>1</v></c></row>'
             '<row r="3"><c r="A3" t="inlineStr"><is><r><t>a.</t></r><r><t>mgi</t></r></is></c>'
             '<c r="B3"><v>12345.0</v></c><c r="D3" t="b"><v>1</v></c></row>'
             '<row><c><f>1+1</f><v>2</v></c><c t="e"><v>#NAME?</v></c></row>')
XLSX_STRINGS = '<si><t>File</t></si><si><r><t>Item</t></r><r><t>Name</t></r><rPh><t>x</t></rPh></si>'


def xlsx_target():
    yield bytes([0]) + workbook(XLSX_ROWS, XLSX_STRINGS)
    yield bytes([0]) + workbook(XLSX_ROWS, None, deflate=False)
    yield bytes([1]) + XLSX_ROWS.encode() + b"\0" + XLSX_STRINGS.encode()
    yield bytes([3]) + b'<row r="2"><c r="XFD2" t="str"><v>a_x000D_b</v></c></row>'
    yield bytes([1]) + b'<row><c t="s"><v>0</v></c></row>\0<si><t>x</t></si>\0<workbook xmlns:r="r">' \
        b'<sheets><sheet r:id="rId1"/></sheets></workbook>'


def xlsx_bomb():
    """A workbook of some 32 KiB whose sheet unpacks into a comment of 32 MiB."""
    rows = '<row r="1"><c r="A1" t="inlineStr"><is><t>File</t></is></c></row><!--' + "c" * (32 << 20) + "-->"
    return bytes([0]) + workbook(rows, packed=True)


ODS_SPACES = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
              'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
              'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
              'xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0"')
ODS_ROWS = ('<table:table-row><table:table-cell office:value-type="string"><text:p>File</text:p></table:table-cell>'
            '<table:table-cell office:value-type="string"><text:p>Price</text:p></table:table-cell></table:table-row>'
            '<table:table-row table:number-rows-repeated="2"><table:table-cell office:value-type="string">'
            '<text:p>a<text:s text:c="2"/>.mgi</text:p></table:table-cell><table:table-cell '
            'office:value-type="float" office:value="12345" table:number-columns-repeated="2"/></table:table-row>'
            '<table:table-row><table:table-cell office:value-type="date" office:date-value="2026-01-02"/>'
            '</table:table-row>')
ODS_BEFORE = '<table:table table:name="Notes"><table:table-row><table:table-cell/></table:table-row></table:table>'


def ods(tables, deflate=True):
    """An .ods around the tables, as tests/support/ZipFile makes one."""
    content = (f'<office:document-content {ODS_SPACES}><office:body><office:spreadsheet>{tables}'
               '</office:spreadsheet></office:body></office:document-content>')
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as archive:
        archive.writestr(zipfile.ZipInfo("mimetype", (2026, 1, 1, 0, 0, 0)),
                         b"application/vnd.oasis.opendocument.spreadsheet", zipfile.ZIP_STORED)
        archive.writestr(zipfile.ZipInfo("content.xml", (2026, 1, 1, 0, 0, 0)), content.encode(),
                         zipfile.ZIP_DEFLATED if deflate else zipfile.ZIP_STORED)
    return out.getvalue()


def ods_table(rows, name="Table"):
    return f'<table:table table:name="{name}">{rows}</table:table>'


def ods_target():
    yield bytes([0]) + ods(ODS_BEFORE + ods_table(ODS_ROWS))
    yield bytes([0]) + ods(ods_table(ODS_ROWS, "Items"), deflate=False)
    yield bytes([1]) + ODS_ROWS.encode() + b"\0" + ODS_BEFORE.encode()
    yield bytes([3]) + b'<table:table-row><table:table-cell office:value-type="time" office:time-value="PT36H"/>' \
        b'</table:table-row>'
    # A small file that unpacks into a comment of 32 MiB.
    yield bytes([0]) + ods(ods_table(ODS_ROWS + "<!--" + "c" * (32 << 20) + "-->"))


def main():
    for target, inputs in [("texttoint", texttoint()), ("namelist", namelist()),
                           ("record", record_target()), ("import", import_target()),
                           ("csv", csv_target()), ("forms", forms_target()),
                           ("xlsx", list(xlsx_target()) + [xlsx_bomb()]), ("ods", ods_target())]:
        folder = HERE / "corpus" / target
        folder.mkdir(parents=True, exist_ok=True)
        for old in folder.glob("seed-*"):
            old.unlink()
        for number, data in enumerate(inputs, 1):
            (folder / f"seed-{number:02d}").write_bytes(data)


if __name__ == "__main__":
    main()
