#!/usr/bin/env python3
"""make_translations.py TABLE TITLE OUTPUT_DIR

Writes the setup resource's translation files from one table, as the
authoring tool would: the key file TITLE.mtx, translations.Map and one
translations.LANGUAGE per language column, all parallel, line for line,
in Windows-1252 with CR LF.

TABLE is UTF-8 text; '#' lines and blank lines are skipped. Its first
other line names the columns: "owner | key | English | German ...".
Every further line is one translated text: the owner (a dialog file for a
dialog text, empty for a command's), the key (the control's name, or the
command's GUID on the line of its first text; empty on the lines of its
further texts) and the text in each language.
"""
import pathlib
import sys


def main(table, title, output):
    rows = []
    for number, line in enumerate(pathlib.Path(table).read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        cells = [cell.strip() for cell in line.split("|")]
        if rows and len(cells) != len(rows[0]):
            sys.exit(f"{table}:{number}: {len(cells)} columns, the header has {len(rows[0])}")
        rows.append(cells)
    header, texts = rows[0], rows[1:]
    out = pathlib.Path(output)
    out.mkdir(parents=True, exist_ok=True)

    def write(name, column):
        data = "".join(row[column] + "\r\n" for row in texts)
        (out / name).write_bytes(data.encode("cp1252"))

    write(title + ".mtx", 1)
    write("translations.Map", 0)
    for column, language in enumerate(header[2:], 2):
        write("translations." + language, column)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: make_translations.py TABLE TITLE OUTPUT_DIR")
    main(*sys.argv[1:])
