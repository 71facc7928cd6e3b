#!/usr/bin/python3
"""ffmpeg decoding an RTSP stream, measured the way the viewer's benchmarks measure the viewer.

    ffmpeg_window.py URL WARMUP SECONDS   prints a JSON line

Runs `ffmpeg -threads 1 -rtsp_transport tcp -i URL -f null -` and reads its progress reports.
The CPU time of all its threads (from /proc, in nanoseconds) and its decoded frames are taken
at the first report after WARMUP seconds and at the first after WARMUP + SECONDS; the figures
are the differences, so connecting, probing and the process's start count no more than they do
for the viewer, whose benchmarks also start counting after a warm-up. The whole run's figures
(CPU from its rusage, start-up included) come beside them.
"""
import json
import os
import resource
import subprocess
import sys
import time


def cpu_seconds(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that just ended
    return total / 1e9


def main():
    url, warmup, seconds = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
    command = ["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-threads", "1",
               "-rtsp_transport", "tcp", "-i", url, "-f", "null", "-progress", "pipe:1",
               "-stats_period", "0.1", "-"]
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    process = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)
    start = time.monotonic()
    frames, marks = 0, []
    for line in process.stdout:
        key, _, value = line.strip().partition("=")
        if key == "frame":
            frames = int(value)
        elif key == "progress":
            elapsed = time.monotonic() - start
            if len(marks) == 0 and elapsed >= warmup or len(marks) == 1 and elapsed >= warmup + seconds:
                marks.append((cpu_seconds(process.pid), frames, elapsed))
            if len(marks) == 2:
                break
    process.terminate()
    process.wait()
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    whole_cpu = (after.ru_utime + after.ru_stime) - (before.ru_utime + before.ru_stime)
    if len(marks) < 2:
        print(json.dumps({"mode": "ffmpeg", "error": "the stream ended early", "frames": frames}))
        return 1
    cpu, counted = marks[1][0] - marks[0][0], marks[1][1] - marks[0][1]
    print(json.dumps({"mode": "ffmpeg", "seconds": marks[1][2] - marks[0][2], "cpu_s": cpu, "frames": counted,
                      "cpu_ms_per_frame": cpu * 1000 / counted if counted else 0,
                      "whole_run_cpu_s": whole_cpu, "whole_run_frames": marks[1][1],
                      "whole_run_cpu_ms_per_frame": whole_cpu * 1000 / marks[1][1] if marks[1][1] else 0}))
    return 0


if __name__ == "__main__":
    sys.exit(main())
