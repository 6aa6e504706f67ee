#!/usr/bin/env python3
"""Writes the hand-made seed files of the fuzz corpora (corpus/<harness>/seed-*).

Run from anywhere: python3 fuzz/make_seeds.py. Reproducers found by fuzzing are added
to the corpora next to these seeds under names of their own and are not touched here.
"""
import pathlib
import struct
import zlib

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"
EXAMPLES = pathlib.Path(__file__).resolve().parent.parent / "pairdist" / "examples"


def auc(description=b"CsCl gradient", radii=(6.1, 6.2, 6.3), scans=((20.0, 40000.0, 600.0), (20.1, 45000.0, 1200.0)),
        data_type=b"RA", channel=b"A", cell=1, wavelength=260.0):
    """A run data file, format version 1 (see vt_utils/AUC_FORMAT.md)."""
    out = b"VTAUC\r\n\x1a" + struct.pack("<I", 1) + data_type + channel + b"\0"
    out += struct.pack("<id", cell, wavelength) + struct.pack("<I", len(description)) + description
    out += struct.pack("<II", len(radii), len(scans)) + struct.pack("<%dd" % len(radii), *radii)
    for number, (temperature, rpm, seconds) in enumerate(scans):
        readings = [0.3 + 0.1 * number + 0.05 * i for i in range(len(radii))]
        out += struct.pack("<3d", temperature, rpm, seconds) + struct.pack("<%dd" % len(radii), *readings)
    return out + struct.pack("<I", zlib.crc32(out) & 0xFFFFFFFF)


def text(value):
    raw = value.encode("utf-8") if isinstance(value, str) else value
    return bytes([len(raw)]) + raw


def number(value):
    return b"\0" + b"\0" * 8 if value is None else b"\1" + struct.pack("<d", value)


def raw_row(file_name, triple, data_type, cell, bottom, centerpiece, data):
    cell_bytes = b"\0" if cell is None else b"\1" + struct.pack("<i", cell)
    return (text(file_name) + text(triple) + text(data_type) + cell_bytes + number(bottom) + text(centerpiece)
            + b"\0" + struct.pack("<I", len(data)) + data)


def experiment(run_id, label="CsCl", rotor="8-hole titanium", centerpiece="12 mm", type_="Buoyancy",
               bottom=7.2, c0=1.5e-7, c1=2.4e-12):
    return (text(run_id) + text(label) + text(rotor) + text(centerpiece) + text(type_)
            + number(bottom) + number(c0) + number(c1))


def write(harness, name, data):
    folder = CORPUS / harness
    folder.mkdir(parents=True, exist_ok=True)
    (folder / ("seed-" + name)).write_bytes(data)


def main():
    write("auc_reader", "small.auc", auc())
    write("auc_reader", "bom-and-zero-in-description.auc", auc(description=b"\xef\xbb\xbfZelle\x00zwei \xc2\xb5"))
    write("auc_reader", "interference-cell-99.auc", auc(data_type=b"IP", channel=b"Z", cell=99, wavelength=0.0))
    write("auc_reader", "truncated.auc", auc()[:60])
    # Files a reader once accepted although the writer would not write them back unchanged:
    # the round-trip check of the harness fails if one is ever accepted again.
    reserved = bytearray(auc())
    reserved[15] = 0x20
    write("auc_reader", "reserved-byte-set.auc", bytes(reserved))   # checksum repaired by the harness
    write("auc_reader", "latin1-description.auc", auc(description=b"Zelle zwei \xb5m"))
    write("auc_reader", "surrogate-in-description.auc", auc(description=b"\xed\xa0\x80"))
    write("auc_reader", "overlong-description.auc", auc(description=b"\xc0\xaf"))

    write("run_description", "full.xml", b"""<?xml version="1.0" encoding="UTF-8"?>
<run id="demo" version="1">
    <experiment type="Buoyancy" label="CsCl gradient, three cells"/>
    <rotor name="8-hole titanium" stretch_c0="1.5e-07" stretch_c1="2.4e-12"/>
    <cell number="1" centerpiece="12 mm double sector" bottom_at_rest="7.2"/>
    <cell centerpiece="12 mm double sector" bottom_at_rest="7.2"/>
</run>
""")
    write("run_description", "odd-values.xml", b"""<run id="x&amp;y"><experiment type="buoyancy" label="a&#10;b &lt;c&gt;"/>
<rotor stretch_c0="-1" stretch_c1="nan"/><cell number="0"/><cell number="2" bottom_at_rest="1e400"/><unknown a="1"/></run>
""")
    write("run_description", "not-well-formed.xml", b"<run><experiment type='Buoyancy'></run>")

    one = auc()
    two = auc(cell=2)
    write("database_rows", "two-triples.bin",
          experiment("demo") + raw_row("demo.RA.1.A.260.auc", "1 / A / 260", "RA", 1, 7.2, "12 mm", one)
          + raw_row("demo.RA.2.A.260.auc", "2 / A / 260", "RA", 2, None, "", two))
    write("database_rows", "colon-run-id.bin",
          experiment(":colon", bottom=None, c0=None, c1=None) + raw_row("a.auc", "1 / A / 260", "RA", 1, None, "", one))
    write("database_rows", "same-triple-twice.bin",
          experiment("twice") + raw_row("a.auc", "1 / A / 260", "RA", 1, None, "", one)
          + raw_row("b.auc", "1 / A / 260", "RA", 1, None, "", auc(description=b"copy")))
    write("database_rows", "no-rows.bin", experiment("empty"))

    sphere = (EXAMPLES / "dev_sphere_R30.dat").read_bytes()
    lines = sphere.decode().splitlines(keepends=True)
    header, points = lines[:2], lines[2:]
    write("pairdist_data", "sphere.dat", sphere)
    write("pairdist_data", "text-line-ends-the-data.dat", "".join(header + points[:40] + ["end of data\n"] + points[40:50]).encode())
    write("pairdist_data", "high-q-first-line.dat", ("120.0 1.0 0.1\n" + "".join(points[:30])).encode())
    write("pairdist_data", "zero-sd-outside-range.dat", ("0.00005 1.0 0.0\n" + "".join(points[:30])).encode())
    write("pairdist_data", "commas-and-exponents.dat", "".join(p.strip().replace("   ", ",").replace("e", "D") + "\n" for p in points[:60]).encode())

    write("pairdist_answers", "defaults.d", b"curve.dat\n" + b"\n" * 13)
    write("pairdist_answers", "fixed-short-run.d", b"curve.dat\n0.01\n0.3\nF60\n\nf10\n-0.5\nF1.2\nN\n20\n0\nB\nY\nL\n")
    write("pairdist_answers", "ellipsoid-with-volume-fraction.d", b"curve.dat\n\n\n\n0.02\n\n\n\nE\n\n\nm\n\n\n")
    write("pairdist_answers", "letters-for-a-number.d", b"curve.dat\nabc\n")
    write("pairdist_answers", "too-few-answers.d", b"curve.dat\n\n\n")


if __name__ == "__main__":
    main()
