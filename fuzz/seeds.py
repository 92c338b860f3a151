#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

Each seed is a well-formed input in the layout its target's comment gives,
built from the record layouts of the files (and from the examples), so the
fuzzer starts from files the programs really write. Run again after a
layout change: python3 fuzz/seeds.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "examples")


def out(target, name, data):
    d = os.path.join(HERE, "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def example(name):
    with open(os.path.join(EXAMPLES, name), "rb") as f:
        return f.read()


def pstr(text, cap):
    b = text.encode("cp437")[:cap]
    return bytes([len(b)]) + b + bytes(cap - len(b))


def ext(scan):
    """An extended key of the key scripts: scan code + 80h."""
    return bytes([0x80 + scan])


F10, ALTQ, ENTER, ESC = ext(0x44), ext(0x10), b"\r", b"\x1b"
UP, DOWN, LEFT, RIGHT, HOME, END, DEL = ext(0x48), ext(0x50), ext(0x4B), ext(0x4D), ext(0x47), ext(0x4F), ext(0x53)


def screens():
    out("screens", "menus", example("MENUS.SCR"))
    out("screens", "demo", example("DEMO.SCR"))
    out("screens", "template-only", example("MENUS.SCR")[:4000])
    out("screens", "short", example("DEMO.SCR")[:6000])


def frames():
    def screen(record, rows):
        """Operations that write the given rows of a 4000-byte record."""
        return b"".join(bytes([0]) + struct.pack("<H", r * 160) + bytes([160]) + record[r * 160:r * 160 + 160]
                        for r in rows)
    SHOW = bytes([5])
    demo, menus = example("DEMO.SCR"), example("MENUS.SCR")
    out("frames", "demo-scroll", bytes([0]) + screen(demo[4000:8000], range(2, 8)) + SHOW +
        bytes([2, 2, 23, 1]) + SHOW + bytes([2, 0, 24, 0x83]) + SHOW +
        bytes([3, 5, 10, 3]) + SHOW + bytes([3, 5, 10, 0x82]) + bytes([4, 10, 5, 0]))
    out("frames", "menus-typing", bytes([1]) + screen(menus[:4000], (0, 1, 11, 12, 24)) + SHOW +
        b"".join(bytes([0]) + struct.pack("<H", (12 * 80 + 20 + i) * 2) + bytes([1]) + c +
                 bytes([4, 21 + i, 12, 0, 5]) for i, c in enumerate([b"d", b"i", b"r"])))
    out("frames", "vt100-boxes", bytes([3]) + bytes([1, 3, 10, 10, 40, 0xB0, 0x1E]) + SHOW +
        bytes([1, 5, 12, 6, 36, 0x20, 0x70, 4, 0, 0, 1]) + SHOW + bytes([2, 3, 12, 0x81]))
    out("frames", "colour-rows", bytes([2]) + b"".join(
        bytes([1, r, 0, 1, 80, 0x41 + r, r * 10 % 256]) for r in range(25)) + SHOW +
        bytes([2, 0, 24, 5]) + SHOW + bytes([2, 0, 24, 0x85]))


def settings():
    colours = [(14, 12), (9, 8), (11, 12), (12, 9), (10, 8), (2, 8), (12, 8),
               (8, 8), (9, 8), (10, 8), (9, 8), (12, 9), (10, 8), (12, 8), (11, 9)]
    dta = bytes([1, 1, 0, 1]) + b"".join(struct.pack("<hh", f, b) for f, b in colours)
    recent = [r"C:\BATS\MENUS.SCR", r"C:\BATS\DEMO.SCR", "SCREENS.PIC"]
    bats = [r"C:\BATS\CUSTMENU.BAT", "DEMO.BAT", "HELLO.BAT"]
    pck = b"".join(pstr(recent[i] if i < len(recent) else "", 80) for i in range(10))
    pck += struct.pack("<h", len(recent))
    pck += b"".join(pstr(bats[i] if i < len(bats) else "", 255) for i in range(10))
    pck += struct.pack("<h", len(bats))
    assert len(dta) == 64 and len(pck) == 3374
    out("settings", "both", bytes([3]) + dta + pck)
    out("settings", "settings-mono", bytes([5]) + dta)
    out("settings", "picks-only", bytes([2]) + dta + pck)
    out("settings", "short-picks", bytes([3]) + dta + pck[:900])


def menudata():
    data = example("VxMenu.dta")
    out("menudata", "example", data + example("CUSTMENU.BAT"))
    out("menudata", "no-batch", data)
    out("menudata", "short", data[:500] + b":1\r\n:2\r\n")


def editor():
    def seed(name, text, keys):
        out("editor", name, struct.pack("<H", len(text)) + text + keys)
    bat = example("CUSTMENU.BAT")
    seed("type-save", bat, b"REM new line\r" + b"\x0bs" + F10)
    seed("find-replace", bat, b"\x11aGOTO\rJUMP\rgn\r" + b"yyyyyy" + F10)
    seed("blocks", bat, b"\x0bb" + DOWN * 3 + b"\x0bk\x0bc\x0bwBLOCK.TXT\r\x0by" + F10)
    seed("long-lines", b"x" * 300 + b"\r\n\ttab\r\n\x1a", END + b"abc" + HOME + DEL * 5 + ALTQ + b"n")
    seed("empty", b"", b"@ECHO OFF\rECHO hi\r\x0bs\x0bd")
    # Found by this target: a block move right after the edited line shrank.
    seed("move-after-editing", b"", b"p" + ext(0x42) + b"\x0b" + ext(0x7F) + b"\x0bV")
    # Found by fuzz_editor_loop: a line break undone in an empty text left the
    # block's end past the text, and the block move read beyond it.
    seed("undo-line-break", b"", b"\r\x0b\x0b\x15V\x0bV")


def qnt():
    def pad(s, n):
        return s.encode("cp437")[:n].ljust(n, b" ")

    def contact(company, name, phone):
        widths = [50, 50, 50, 50, 50, 50, 50, 26, 26, 14, 10, 14, 10, 14]
        fields = [company, "Widgets", name, "", "", "1 Main St", "", "Springfield", "IL", "62701",
                  phone, "12", "", ""]
        return b"".join(pad(f, w) for f, w in zip(fields, widths))

    def head(n):
        return b"000" if n == 0 else pad(str(n), 3)

    def message(date, line1, callback, nxt):
        return (pad(date, 6) + pad("1030", 4) + pad(line1, 50) + b" " * 200 + pad("Ann", 50) +
                pad(callback, 6) + pad("0900", 4) + head(nxt))

    cfg = pad("1", 1) + pad("2400", 4) + pad("ATZ", 20) + b"D" + b"T" + pad("217", 3) + pad("9", 6)
    cfg = cfg.ljust(60) + pad("", 40)
    assert len(cfg) == 100
    q1 = contact("Acme", "Bob Smith", "2175551234") + contact("Zenith", "Carol Jones", "3125550000")
    q2 = head(1) + head(3)
    q3 = message("062095", "Call about the order", "062195", 2) + message("061995", "Price list", "", 0) + \
        message("062095", "Invoice", "062095", 0)

    def seed(name, keys, flags=15, files=(cfg, q1, q2, q3)):
        header = struct.pack("<BBHHH", flags, len(files[0]), len(files[1]), len(files[2]), len(files[3]))
        out("qnt", name, header + b"".join(files) + keys)

    seed("view-all", b"V\r" + b"\r" * 4 + ESC + b"E")
    seed("call-list", b"C" + b"\r" * 4 + b"E")
    seed("purge", b"P06-20-95\rY\r\rE")
    seed("delete", b"DAcme\r\rY\r\rE")
    seed("add", b"AWidget Works\r\rDan\r" + b"\r" * 12 + F10 + b"\rE")
    seed("list-file", b"LF\rLIST.TXT\r\r\rE")
    seed("mono-initialize", b"I\r\r\r\r\r\r\r" + F10 + b"E", flags=31)
    seed("no-files", b"V\r\rE", flags=0)
    seed("damaged-links", b"V\r\r\r\rE", files=(cfg, q1, b"9  4  ", q3[:400]))


def command():
    batch = example("CUSTMENU.BAT")
    out("command", "custmenu", b"3 extra\r\n" + batch)
    out("command", "demo", b"\r\n" + example("DEMO.BAT"))
    out("command", "loop", b"a b c d e f g h i j k\r\n:top\r\nSET X=%1%X%\r\nSHIFT\r\nIF \"%1\"==\"\" GOTO end\r\n"
        b"GOTO top\r\n:end\r\nECHO %X% | TYPE > OUT.TXT < IN.TXT\r\n")
    out("command", "redirections", b"%%\r\nECHO a>>b|c<d\r\nFOR %%F IN (*.BAT) DO TYPE %%F\r\n"
        b"COPY \"a b\"+c d /B\r\nSET PATH=%PATH%;C:\\BIN\r\nECHO %PATH%\r\n")


def keys():
    out("keys", "xterm-keys", b"\x1b[A\x1b[B\x1bOP\x1b[15~\x1b[1;5D\x1b[2~\x7f\r\t")
    out("keys", "utf8", "é╔═╗ ½".encode("utf-8") + b"\x1bq\x1b")
    out("keys", "partial", b"\x1b[1;\x1b[\xc3")
    out("keys", "mouse-and-paste", b"\x1b[<0;10;5M\x1b[200~text\x1b[201~")


for f in (screens, frames, settings, menudata, editor, qnt, command, keys):
    f()
