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

    # The command line's readers: the first byte chooses the ending (0 .dat, 1 .pdh,
    # 2 .ABS, 3 .xml, 4 .h5) and the options; the HDF5 seeds are written by
    # make_hdf5_seeds.cpp through the HDF5 library.
    readers = pathlib.Path(__file__).resolve().parent.parent / "pairdist" / "tests" / "data" / "readers"
    write("curve_readers", "sphere.dat", b"\x00" + sphere)
    write("curve_readers", "sphere-columns.dat", b"\xc0" + (readers / "sphere_nm.dat").read_bytes())
    write("curve_readers", "sphere.pdh", b"\x01" + (readers / "sphere.pdh").read_bytes())
    write("curve_readers", "sphere.ABS", b"\x02" + (readers / "sphere.ABS").read_bytes())
    write("curve_readers", "sphere.xml", b"\x03" + (readers / "sphere.xml").read_bytes())
    pdh = (readers / "sphere.pdh").read_bytes().split(b"\n")
    def pdh_with(line, text):
        return b"\x01" + b"\n".join(pdh[:line] + [text] + pdh[line + 1:])
    # Reproducers: a Latin-1 byte in a field the refusal quotes; point counts that
    # are not finite whole numbers in range.
    write("curve_readers", "pdh-latin1-field.pdh", pdh_with(6, b" 1.983190E-02 caf\xe9 1.204347E-03"))
    for name, count in [("nan", b"nan"), ("inf", b"inf"), ("1e300", b"1e300"),
                        ("2-to-64", b"18446744073709551616"), ("negative", b"-1"), ("fraction", b"2.5")]:
        write("curve_readers", "pdh-count-" + name + ".pdh", pdh_with(2, b"  " + count + b" 0 0 0"))
    xml = (readers / "sphere.xml").read_bytes()
    write("curve_readers", "xml-latin1-entry.xml", b"\x03" + xml.replace(b'name="sphere_A"', b'name="caf\xe9"', 1))

    def args(*items):
        return b"\x00".join(item.encode("latin-1") if isinstance(item, str) else item for item in items)
    write("option_parser", "curve.bin", args("curve.dat"))
    write("option_parser", "every-option.bin", args("--qmin", "0.01", "--qmax", "0.3", "--dmax", "=60", "--volume-fraction", "0.02",
                                                     "--log-alpha", "-3", "--smear", "0.01", "--axial-ratio", "=1.5", "--fit-ratio", "e",
                                                     "--points", "60", "--extra", "5", "--transform", "Q", "--background",
                                                     "--columns", "q,dq,I,sd", "--q-unit", "nm", "-j", "2", "--shard", "1/3", "a.dat", "b.dat"))
    write("option_parser", "merge.bin", args("--merge", "a", "b", "--out", "c"))
    # Reproducers: numbers the analysis cannot take.
    for name, option, value in [("qmin-nan", "--qmin", "nan"), ("qmax-nan", "--qmax", "nan"),
                                ("volume-fraction-nan", "--volume-fraction", "nan"), ("dmax-1e39", "--dmax", "1e39"),
                                ("axial-ratio-1e-50", "--axial-ratio", "1e-50"), ("smear-inf", "--smear", "-inf"),
                                ("columns-too-large", "--columns", "99999999999,1,2")]:
        write("option_parser", name + ".bin", args(option, value, "curve.dat"))

    # summary/results writers: eight texts, then raw doubles.
    nan, inf = struct.pack("<d", float("nan")), struct.pack("<d", float("inf"))
    write("summary_writers", "plain.bin", b"\x00".join([b"sphere.dat", b"", b"error4", b"budget ran out", b"w1", b"w2", b"n1", b"n2"])
          + b"\x00" + struct.pack("<4d", 23.2, 0.03, 0.177, 0.0004))
    # Reproducer: a Latin-1 file name and message, CSV quotes, NaN and infinities.
    write("summary_writers", "latin1-names.bin", b"\x00".join([b"caf\xe9.dat", b"entr\xe9e", b"input error", b"caf\xe9.dat: line 7: \"caf\xe9\" is not a number",
                                                                b"warning, \"quoted\"\nnext line", b"\xff\xfe", b"\xc3", b"\xed\xa0\x80"]) + b"\x00" + nan + inf + nan)

    row = '{"index": %s, "file": "a.dat", "entry": "", "folder": "a.pairdist", "status": "ok", "message": ""}'
    def summary(*indices):
        return ('{"curves": [' + ", ".join(row % i for i in indices) + "]}").encode()
    write("merge_rows", "two-rows.json", summary("1", "0"))
    # Reproducers: row indices that cannot be converted; a text of the wrong type.
    write("merge_rows", "index-1e30.json", summary("1e30"))
    write("merge_rows", "index-negative.json", summary("-1"))
    write("merge_rows", "index-fraction.json", summary("0.5"))
    write("merge_rows", "file-a-number.json", b'{"curves": [{"index": 0, "file": 12}]}')
    write("merge_rows", "latin1-in-json.json", summary("0").replace(b"a.dat", b"caf\xe9.dat"))


if __name__ == "__main__":
    main()
