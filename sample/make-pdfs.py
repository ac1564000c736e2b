#!/usr/bin/env python3
"""Writes tiny stand-ins for the CD-ROM edition's issue PDFs.

make-pdfs.py PAGEMAP ROOT YYYYMM=PATH ...

PAGEMAP is the layout file of make_database; each YYYYMM=PATH writes that
issue's PDF to ROOT/PATH. Every page shows the issue, its printed page number
(or what it is when it has none) and its place in the file, so that one can
see at a glance whether the viewer opened the article's page.
"""
import os
import sys


def layouts(path):
    issues = {}
    with open(path) as f:
        for line in f:
            key, pages, *pairs = line.split()
            issues[key] = (int(pages), [tuple(map(int, p.split(":"))) for p in pairs])
    return issues


def labels(pages, pairs):
    """The label of every PDF page, from the first to the last."""
    out = []
    for pdf in range(1, pages + 1):
        label = "COVER" if pdf == 1 else "CONTENTS / ADVERTS"
        for start, printed in pairs:
            if pdf >= start:
                label = str(printed + pdf - start) if printed else "COLOUR INSERT (NO PAGE NUMBER)"
        out.append("BACK COVER" if pdf == pages else label)
    return out


def pdf(issue, pages):
    year, month = issue[:4], issue[4:]
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", None,
               b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    kids = []
    for number, label in enumerate(pages, 1):
        big = label.isdigit()
        text = (f"BT /F1 14 Tf 36 550 Td (KELMO  {year}/{month}) Tj ET\n"
                f"BT /F1 {72 if big else 16} Tf {150 if big else 36} 300 Td ({label}) Tj ET\n"
                f"BT /F1 10 Tf 36 40 Td (PDF page {number} of {len(pages)}) Tj ET\n").encode("ascii")
        objects.append(b"<< /Length %d >>\nstream\n%sendstream" % (len(text), text))
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 420 595] "
                       b"/Resources << /Font << /F1 3 0 R >> >> /Contents %d 0 R >>" % len(objects))
        kids.append(b"%d 0 R" % len(objects))
    objects[1] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (b" ".join(kids), len(kids))
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for i, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (i, body)
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    issues = layouts(sys.argv[1])
    for arg in sys.argv[3:]:
        issue, path = arg.split("=", 1)
        if issue not in issues:
            sys.exit(f"make-pdfs.py: no issue {issue} in {sys.argv[1]}")
        target = os.path.join(sys.argv[2], path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(pdf(issue, labels(*issues[issue])))


if __name__ == "__main__":
    main()
