#!/usr/bin/python3
"""Where a viewer's CPU went, per thread, from a call-graph profile.

    perf script -F comm,pid,tid,time,period,ip,sym,dso -i perf.data | perf_shares.py SKIP_SECONDS

Each sample goes to the first share below whose rule its call chain meets (a page fault taken
inside the converter counts as a page fault, not as conversion). Samples of the first
SKIP_SECONDS (start-up and warm-up) are left out. Shares are of all samples left.
"""
import collections
import re
import sys

SHARES = [
    ("page faults of fresh buffers", lambda s: has(s, "exc_page_fault")),
    ("buffers given back (munmap)", lambda s: has(s, "munmap")),
    ("conversion and scaling (libswscale)", lambda s: in_library(s, "libswscale")),
    ("judging a frame against the last (PictureChanged)", lambda s: has(s, "PictureChanged")),
    ("JPEG coding (auto save)", lambda s: has(s, "EncodeJpeg") or in_library(s, "libjpeg")),
    ("copy into the window's buffer (drawImage)", lambda s: has(s, "drawImage")),
    # Text drawn by a chain too deep for the profile's stack copy is the menu bar's and the rows'.
    ("menu bar, status rows and labels painted",
     lambda s: has(s, "QMenuBar::paintEvent", "RowLabel::paintEvent", "QLabel::paintEvent", "CaptionBtn",
                   "drawTextItem", "QTextLine::", "QTextEngine::")),
    ("other painting and flushing",
     lambda s: has(s, "paintEvent", "QWidgetRepaintManager", "QBackingStore", "QPainter", "drawWidget")),
    ("decoder (libavcodec)", lambda s: in_library(s, "libavcodec")),
    ("demuxer and network (libavformat)", lambda s: in_library(s, "libavformat")),
    ("window layout and status texts", lambda s: has(s, "setText", "adjustSize", "setGeometry", "QLayout")),
    ("event loop, signals and queued calls",
     lambda s: has(s, "QEventLoop", "QEventDispatcher", "g_main_context", "QCoreApplication", "QMetaObject",
                   "QObject::event", "futex")),
]


def has(stack, *names):
    return any(name in function for function, _ in stack for name in names)


def in_library(stack, library):
    return any(library in dso for _, dso in stack)


def main():
    skip = float(sys.argv[1]) if len(sys.argv) > 1 else 0.0
    head = re.compile(r"^\s*(.+?)\s+(\d+)/(\d+)\s+([\d.]+):\s+(\d+)\s*$")
    frame = re.compile(r"^\s+[0-9a-f]+\s+(.*?)\s+\((.*)\)\s*$")
    shares = collections.defaultdict(collections.Counter)
    names = {}
    first = None
    sample, stack = None, []

    def close():
        if sample is None or sample[2] - first < skip:
            return
        share = next((name for name, rule in SHARES if rule(stack)), "other")
        shares[sample[1]][share] += sample[3]

    for line in sys.stdin:
        if not line.strip():
            close()
            sample, stack = None, []
            continue
        if (m := head.match(line)) and not line.startswith("\t"):
            close()
            pid, tid = int(m.group(2)), int(m.group(3))
            sample, stack = (m.group(1), tid, float(m.group(4)), int(m.group(5))), []
            names[tid] = "user-interface thread" if tid == pid else f"thread of {m.group(1)}"
            first = sample[2] if first is None else first
        elif m := frame.match(line):
            stack.append((m.group(1), m.group(2)))
    close()
    total = sum(sum(c.values()) for c in shares.values()) or 1
    for tid, counts in sorted(shares.items(), key=lambda kv: -sum(kv[1].values())):
        part = sum(counts.values()) / total
        if part < 0.005:
            continue
        print(f"{names[tid]} {tid}: {100 * part:.1f}%")
        for share, value in counts.most_common():
            if value / total >= 0.001:
                print(f"  {100 * value / total:5.1f}%  {share}")


if __name__ == "__main__":
    main()
