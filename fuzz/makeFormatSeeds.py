#!/usr/bin/env python3
"""Writes the seed inputs of fuzz_formatResource into corpus/formatResource/: the formats of
the project's string tables with the arguments their callers pass, laid out as the harness
reads them (FuzzedDataProvider: texts from the front, numbers from the back)."""
import os
import re
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "formatResource")


class Input:
    def __init__(self):
        self.front = b""
        self.back = []  # bytes in the order they are taken from the end

    def text(self, s):
        self.front += s.replace(b"\\", b"\\\\") + b"\\ "

    def integral(self, value, size):
        self.back += list(value.to_bytes(size, "big"))

    def double(self, value=931.5):
        # ConsumeFloatingPointInRange(-1e7, 1e7): the probability as 64 bits
        p = (value + 1e7) / 2e7
        self.integral(int(p * (2**64 - 1)), 8)

    def bytes(self, fmt):
        return self.front + fmt + bytes(reversed(self.back))


def formats():
    found = set()
    for root, _, files in os.walk(os.path.join(HERE, "..", "resources")):
        for name in files:
            if name.endswith(".rc"):
                with open(os.path.join(root, name), encoding="utf-8") as f:
                    for m in re.finditer(r'^\s*\d+\s+"(.*%.*)"\s*$', f.read(), re.M):
                        found.add(m.group(1).replace("\\n", "\n").replace("\\t", "\t"))
    return sorted(found)


def seeds():
    for i, fmt in enumerate(formats()):
        raw = fmt.encode()
        n = fmt.count("%")
        if "%d-%d" in fmt:  # the drive on a port with sub-ports
            s = Input()
            s.integral(0, 1)
            s.integral(5, 4)
            s.integral(1, 4)
            s.text(b"ST1000DM003-1SB102")
            s.text(b"Z9A2K3LM")
            s.double()
            s.integral(255, 2)
        elif fmt.startswith("Port") or "%g GB" in fmt and n == 4:
            s = Input()
            s.integral(1, 1)
            s.integral(3, 4)
            s.text(b"WDC WD5000AAKS")
            s.text(b"WD-WCAV5D482931")
            s.double()
            s.integral(255, 2)
        else:  # up to three arguments, typed after the conversions
            s = Input()
            s.integral(2, 1)
            for conv in re.findall(r"%[-0-9.]*([dsg])", fmt)[:3]:
                kind = {"d": 0, "s": 3, "g": 2}[conv]
                s.integral(kind, 1)
                if kind == 0:
                    s.integral(7, 4)
                elif kind == 3:
                    s.text(b"Mirror")
                else:
                    s.double()
            if len(re.findall(r"%[-0-9.]*[dsg]", fmt)) < 3:
                s.integral(4, 1)
            s.integral(255, 2)
        yield "string-%02d" % i, s.bytes(raw)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
