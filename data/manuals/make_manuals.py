#!/usr/bin/env python3
"""Makes the manuals and lessons of the program folder as PDF files.

  make_manuals.py SOURCE_DIR OUTPUT_DIR [RELATIVE.txt ...]

Every text source SOURCE_DIR/<path>.txt becomes OUTPUT_DIR/<path>.pdf (all of
them when no path is named). A source is plain UTF-8 text:
  the first line        the document's title
  "# " line             a heading
  "- " line             a list item
  blank line            ends a paragraph
  other lines           running text, joined into paragraphs
The PDF uses the standard Helvetica fonts (WinAnsi encoding), A4 pages and
compressed page contents; the bytes depend on the source only.
"""
import os
import sys
import zlib

PAGE_W, PAGE_H = 595, 842
MARGIN = 56
BODY, HEADING, TITLE = 11, 14, 20
LEADING = 1.4

# Helvetica advance widths (thousandths of the font size) for 32 ... 126.
_WIDTHS = [
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,
]
# Accented letters take the width of their base letter.
_BASE = {"à": "a", "á": "a", "è": "e", "é": "e", "ì": "i", "í": "i", "ò": "o", "ó": "o",
         "ù": "u", "ú": "u", "À": "A", "È": "E", "É": "E", "Ì": "I", "Ò": "O", "Ù": "U"}


def char_width(c, bold):
    c = _BASE.get(c, c)
    o = ord(c)
    w = _WIDTHS[o - 32] if 32 <= o <= 126 else 556
    return w * (1.06 if bold else 1.0)


def text_width(text, size, bold=False):
    return sum(char_width(c, bold) for c in text) * size / 1000.0


def wrap(text, size, bold, width):
    lines, line = [], ""
    for word in text.split():
        candidate = word if not line else line + " " + word
        if line and text_width(candidate, size, bold) > width:
            lines.append(line)
            line = word
        else:
            line = candidate
    if line:
        lines.append(line)
    return lines


def parse(source):
    """The title and the blocks (kind, text) of a source text."""
    lines = source.splitlines()
    title = lines[0].strip() if lines else ""
    blocks, paragraph = [], []

    def flush():
        if paragraph:
            blocks.append(("text", " ".join(paragraph)))
            paragraph.clear()

    for raw in lines[1:]:
        line = raw.strip()
        if not line:
            flush()
        elif line.startswith("# "):
            flush()
            blocks.append(("heading", line[2:].strip()))
        elif line.startswith("- "):
            flush()
            blocks.append(("item", line[2:].strip()))
        else:
            paragraph.append(line)
    flush()
    return title, blocks


def pdf_string(text):
    data = text.encode("cp1252", errors="replace")
    return b"(" + data.replace(b"\\", b"\\\\").replace(b"(", b"\\(").replace(b")", b"\\)") + b")"


def layout(title, blocks):
    """Page contents: per page a list of (font, size, x, y, text)."""
    pages, page = [], []
    y = PAGE_H - MARGIN
    width = PAGE_W - 2 * MARGIN

    def new_page():
        nonlocal page, y
        pages.append(page)
        page = []
        y = PAGE_H - MARGIN

    def put(font, size, x, lines, space_before, mark=None):
        nonlocal y
        step = size * LEADING
        y -= space_before
        for i, text in enumerate(lines):
            if y - step < MARGIN + 20:
                new_page()
            y -= step
            if i == 0 and mark:
                page.append((font, size, MARGIN, y, mark))
            page.append((font, size, x, y, text))

    put("F2", TITLE, MARGIN, wrap(title, TITLE, True, width), 0)
    y -= 8
    for kind, text in blocks:
        if kind == "heading":
            put("F2", HEADING, MARGIN, wrap(text, HEADING, True, width), 10)
        elif kind == "item":
            indent = 14
            put("F1", BODY, MARGIN + indent, wrap(text, BODY, False, width - indent), 2, "-")
        else:
            put("F1", BODY, MARGIN, wrap(text, BODY, False, width), 6)
    pages.append(page)
    return [p for p in pages if p] or [[]]


def content_stream(runs, number, total):
    out = []
    for font, size, x, y, text in runs:
        out.append(b"BT /%s %d Tf %.2f %.2f Td %s Tj ET" % (font.encode(), size, x, y, pdf_string(text)))
    footer = "%d / %d" % (number, total)
    fx = PAGE_W - MARGIN - text_width(footer, 9)
    out.append(b"BT /F1 9 Tf %.2f %.2f Td %s Tj ET" % (fx, MARGIN / 2, pdf_string(footer)))
    return b"\n".join(out) + b"\n"


def make_pdf(title, blocks, language):
    pages = layout(title, blocks)
    objects = []  # bodies of objects 1 ... n

    def add(body):
        objects.append(body)
        return len(objects)

    catalog = add(None)
    pages_obj = add(None)
    regular = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    bold = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>")
    kids = []
    for i, runs in enumerate(pages):
        data = zlib.compress(content_stream(runs, i + 1, len(pages)), 9)
        stream = add(b"<< /Length %d /Filter /FlateDecode >>\nstream\n%s\nendstream" % (len(data), data))
        kids.append(add(b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %d %d] "
                        b"/Resources << /Font << /F1 %d 0 R /F2 %d 0 R >> >> /Contents %d 0 R >>"
                        % (pages_obj, PAGE_W, PAGE_H, regular, bold, stream)))
    objects[pages_obj - 1] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (
        b" ".join(b"%d 0 R" % k for k in kids), len(kids))
    objects[catalog - 1] = b"<< /Type /Catalog /Pages %d 0 R /Lang %s >>" % (pages_obj, pdf_string(language))
    info = add(b"<< /Title %s /Author (Mirelo Art) /Creator (make_manuals.py) >>" % pdf_string(title))

    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (number, body)
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for off in offsets:
        out += b"%010d 00000 n \n" % off
    out += b"trailer\n<< /Size %d /Root %d 0 R /Info %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, catalog, info, xref)
    return bytes(out)


def language_of(path):
    return "it-IT" if path.endswith("_ita.txt") else "en-GB"


def convert(source_dir, output_dir, relative):
    with open(os.path.join(source_dir, relative), encoding="utf-8") as f:
        title, blocks = parse(f.read())
    target = os.path.join(output_dir, relative[:-4] + ".pdf")
    os.makedirs(os.path.dirname(target), exist_ok=True)
    data = make_pdf(title, blocks, language_of(relative))
    part = target + ".part"
    with open(part, "wb") as f:
        f.write(data)
    os.replace(part, target)


def sources(source_dir):
    found = []
    for root, _dirs, files in os.walk(source_dir):
        for name in files:
            if name.endswith(".txt"):
                found.append(os.path.relpath(os.path.join(root, name), source_dir))
    return sorted(found)


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    source_dir, output_dir = argv[1], argv[2]
    for relative in argv[3:] or sources(source_dir):
        convert(source_dir, output_dir, relative)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
