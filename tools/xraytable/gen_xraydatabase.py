#!/usr/bin/python3
"""Generates resources/XrayDataBase2.txt, the element X-ray table, from xraylib.

Run by hand with Debian's Python (package python3-xraylib); the build only embeds the result.

    /usr/bin/python3 tools/xraytable/gen_xraydatabase.py [OUT]     write the table (default: stdout)
    /usr/bin/python3 tools/xraytable/gen_xraydatabase.py --check FILE
                                    exit 1 unless FILE is exactly what this script writes
    /usr/bin/python3 tools/xraytable/gen_xraydatabase.py --reference
                                    print xraylib's own values, one element a line, for the tests:
                                    "Z K L1 L2 L3 wK wL1 wL2 wL3 nK nL1 nL2 nL3"
                                    (edges keV, yields, n = number of named lines with energy and rate;
                                    "=" where xraylib has no value; no overrides applied)

Layout (91 columns, comma separated, "=" where there is no value):
  row 1     the column numbers 0..90
  row 2     "#", "IDLINE", then the definition of each column from 2 on ("#" = no definition)
  row 3     "#" and Japanese column titles, Shift-JIS
  rows 4..  one row per element, H (1) to Cf (98)
  last row  a remark starting with "#"

Columns:
  0 symbol, 1 Z, 2 atomic weight
  3, 7, 11, 15, 19   edge energy keV of K, L1, L2, L3, M1 (3..15 also defined as AE-K..AE-L3)
  5, 9, 13, 17, 21   coefficient C of each edge: not tabulated here, "="
  6, 10, 14, 18, 22  coefficient D of each edge: "="
  4, 8, 12, 16, 20, 23, 24, 32..34  no defined content, "="
  25..31             emission energies eV: Ka2, Ka1, Kb, La2, La1, Lb1, Lb2
  35..38             fluorescence yields w-K, w-L1, w-L2, w-L3
  39..90             26 pairs (E = line energy eV, Rate = radiative rate within its shell)

Line names and the xraylib transitions they stand for. Where a name covers two transitions the
energy is the rate-weighted mean and the rate the sum of the transitions xraylib has:
  K:  Ka3 KL1, Ka2 KL2, Ka1 KL3, Kb3 KM2, Kb1 KM3, Kb5 KM4+KM5, Kb2 KN2+KN3, Kb4 KN4+KN5
  L1: Lb4 L1M2, Lb3 L1M3, Lg2 L1N2, Lg3 L1N3
  L2: Ln L2M1, Lb1 L2M4, Lg1 L2N4, Lg6 L2O4
  L3: LI L3M1, La2 L3M4, La1 L3M5, Lb6 L3N1, Lb215 L3N4+L3N5, Lb5 L3O4+L3O5
  M:  Mg M3N5, Mz M5N3, Mb M4N6, Ma M5N6+M5N7
The fixed emission columns use xraylib's KA2, KA1, KB, LA2, LA1, LB1 and LB2 line energies.

Hydrogen and helium carry no edge energies. The iron and copper rows keep the values of the table
this one replaces, which other data and documents quote: Fe weight 55.847 and K edge 7.11326288 keV;
Cu weight 63.546, K edge 8.98436029 keV and Ka1 line 8046.3 eV with rate 0.577108 (OVERRIDES).
"""

import sys

import xraylib as xl

COLUMNS = 91
LAST_Z = 98  # californium

EDGE_SHELLS = [("K", xl.K_SHELL), ("L1", xl.L1_SHELL), ("L2", xl.L2_SHELL), ("L3", xl.L3_SHELL),
               ("M1", xl.M1_SHELL)]
AE_EDGES = ["K", "L1", "L2", "L3"]
YIELD_COLUMN = 35

EMISSION = [("Ka2", xl.KA2_LINE), ("Ka1", xl.KA1_LINE), ("Kb", xl.KB_LINE), ("La2", xl.LA2_LINE),
            ("La1", xl.LA1_LINE), ("Lb1", xl.LB1_LINE), ("Lb2", xl.LB2_LINE)]
EMISSION_COLUMN = 25

LINES = [
    ("K", "Ka3", ["KL1"]), ("K", "Ka2", ["KL2"]), ("K", "Ka1", ["KL3"]), ("K", "Kb3", ["KM2"]),
    ("K", "Kb1", ["KM3"]), ("K", "Kb5", ["KM4", "KM5"]), ("K", "Kb2", ["KN2", "KN3"]),
    ("K", "Kb4", ["KN4", "KN5"]),
    ("L1", "Lb4", ["L1M2"]), ("L1", "Lb3", ["L1M3"]), ("L1", "Lg2", ["L1N2"]), ("L1", "Lg3", ["L1N3"]),
    ("L2", "Ln", ["L2M1"]), ("L2", "Lb1", ["L2M4"]), ("L2", "Lg1", ["L2N4"]), ("L2", "Lg6", ["L2O4"]),
    ("L3", "LI", ["L3M1"]), ("L3", "La2", ["L3M4"]), ("L3", "La1", ["L3M5"]), ("L3", "Lb6", ["L3N1"]),
    ("L3", "Lb215", ["L3N4", "L3N5"]), ("L3", "Lb5", ["L3O4", "L3O5"]),
    ("M", "Mg", ["M3N5"]), ("M", "Mz", ["M5N3"]), ("M", "Mb", ["M4N6"]), ("M", "Ma", ["M5N6", "M5N7"]),
]
LINE_COLUMN = 39

OVERRIDES = {
    26: {2: "55.847", 3: "7.11326288"},
    29: {2: "63.546", 3: "8.98436029", 43: "8046.3", 44: "0.577108"},
}

NONE = "="


def edge_column(j):
    return 3 + 4 * j


def call(fn, *args):
    """xraylib raises ValueError where it has no data; that and non-positive values are None."""
    try:
        v = fn(*args)
    except ValueError:
        return None
    return v if v > 0 else None


def num(v):
    """Shortest text that reads back as the same double."""
    return NONE if v is None else repr(float(v))


def ev(kev):
    return None if kev is None else round(kev * 1000, 6)


def line_pair(z, transitions):
    """(energy keV, rate) of one named line, None when xraylib has none of its transitions."""
    found = []
    for t in transitions:
        macro = getattr(xl, t + "_LINE")
        e = call(xl.LineEnergy, z, macro)
        r = call(xl.RadRate, z, macro)
        if e is not None and r is not None:
            found.append((e, r))
    if not found:
        return None
    rate = sum(r for _, r in found)
    energy = sum(e * r for e, r in found) / rate
    return energy, rate


def edges(z):
    if z < 3:
        return [None] * len(EDGE_SHELLS)
    return [call(xl.EdgeEnergy, z, shell) for _, shell in EDGE_SHELLS]


def yields(z):
    return [call(xl.FluorYield, z, shell) for _, shell in EDGE_SHELLS[:4]]


def element_row(z):
    row = [NONE] * COLUMNS
    row[0] = xl.AtomicNumberToSymbol(z)
    row[1] = str(z)
    row[2] = num(xl.AtomicWeight(z))
    for j, e in enumerate(edges(z)):
        row[edge_column(j)] = num(e)
    for i, (_, macro) in enumerate(EMISSION):
        row[EMISSION_COLUMN + i] = num(ev(call(xl.LineEnergy, z, macro)))
    for i, w in enumerate(yields(z)):
        row[YIELD_COLUMN + i] = num(w)
    for i, (_, _, transitions) in enumerate(LINES):
        pair = line_pair(z, transitions)
        if pair:
            row[LINE_COLUMN + 2 * i] = num(ev(pair[0]))
            row[LINE_COLUMN + 2 * i + 1] = num(pair[1])
    for k, v in OVERRIDES.get(z, {}).items():
        row[k] = v
    return row


def definition_row():
    row = ["#"] * COLUMNS
    row[1] = "IDLINE"
    for j, edge in enumerate(AE_EDGES):
        row[edge_column(j)] = "AE-" + edge
    for i, edge in enumerate(AE_EDGES):
        row[YIELD_COLUMN + i] = "w-" + edge
    for i, (edge, line, _) in enumerate(LINES):
        row[LINE_COLUMN + 2 * i] = "E-%s-%s" % (edge, line)
        row[LINE_COLUMN + 2 * i + 1] = "Rate-%s-%s" % (edge, line)
    return row


def title_row():
    row = ["予備"] * COLUMNS
    row[0] = "#元素記号"
    row[1] = "原子番号"
    row[2] = "原子量"
    for j, (edge, _) in enumerate(EDGE_SHELLS):
        k = edge_column(j)
        row[k] = "%s吸収端エネルギー(keV)" % edge
        row[k + 2] = "%s係数C" % edge
        row[k + 3] = "%s係数D" % edge
    for i, (line, _) in enumerate(EMISSION):
        row[EMISSION_COLUMN + i] = "%s発光エネルギー(eV)" % line
    for i, edge in enumerate(AE_EDGES):
        row[YIELD_COLUMN + i] = "%s蛍光収率" % edge
    for i, (edge, line, _) in enumerate(LINES):
        row[LINE_COLUMN + 2 * i] = "%s-%sエネルギー(eV)" % (edge, line)
        row[LINE_COLUMN + 2 * i + 1] = "%s-%s相対強度" % (edge, line)
    return row


def remark_row():
    return ["#備考", "xraylib %s の値" % getattr(xl, "__version__", ""), "吸収端はkeV", "発光線はeV",
            "Fe と Cu の一部の値は旧表のもの", "=は値なし"]


def table_bytes():
    rows = [[str(k) for k in range(COLUMNS)], definition_row(), title_row()]
    rows += [element_row(z) for z in range(1, LAST_Z + 1)]
    rows.append(remark_row())
    text = "".join(",".join(r) + "\n" for r in rows)
    return text.encode("shift_jis")


def reference():
    out = []
    for z in range(3, LAST_Z + 1):
        counts = []
        for edge in AE_EDGES:
            counts.append(str(sum(1 for e, _, t in LINES if e == edge and line_pair(z, t))))
        cols = [str(z)] + [num(e) for e in edges(z)[:4]] + [num(w) for w in yields(z)] + counts
        out.append(" ".join(cols))
    return "\n".join(out) + "\n"


def main(argv):
    if len(argv) >= 2 and argv[1] == "--reference":
        sys.stdout.write(reference())
        return 0
    if len(argv) == 3 and argv[1] == "--check":
        with open(argv[2], "rb") as f:
            if f.read() != table_bytes():
                sys.stderr.write("%s differs from the generated table\n" % argv[2])
                return 1
        return 0
    data = table_bytes()
    if len(argv) == 2:
        with open(argv[1], "wb") as f:
            f.write(data)
    else:
        sys.stdout.buffer.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
