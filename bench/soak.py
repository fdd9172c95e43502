#!/usr/bin/env python3
"""Long runs of the headless player that unit tests cannot afford.

  bench/soak.py [--build DIR] demo   [--frames N] [--size WxH]  memory at frame 100 and at the end
  bench/soak.py [--build DIR] link   [--seconds S] [--rate R]  host flood with splits and disconnects
  bench/soak.py [--build DIR] budget [--limit-mb MB]       four 8192 generators under a memory limit
  bench/soak.py [--build DIR] all                          the three with their defaults

Needs playerquib, quibtool and the examples built in DIR (default: build).
Exits non-zero when a run fails its check.
"""
import argparse
import json
import os
import random
import re
import socket
import subprocess
import sys
import tempfile
import threading
import time

ENV = dict(os.environ, SDL_VIDEODRIVER=os.environ.get("SDL_VIDEODRIVER", "offscreen"),
           SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))


def run_measured(command, timeout=None):
    """Runs a command; returns (exit status, peak resident MiB, stderr text)."""
    with tempfile.TemporaryFile() as err:
        proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=err, env=ENV)
        deadline = time.monotonic() + timeout if timeout else None
        while True:
            pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
            if pid:
                break
            if deadline and time.monotonic() > deadline:
                proc.kill()
            time.sleep(0.05)
        proc.returncode = os.waitstatus_to_exitcode(status)
        err.seek(0)
        return proc.returncode, usage.ru_maxrss / 1024.0, err.read().decode(errors="replace")


def build_document(build, name, document):
    folder = tempfile.mkdtemp(prefix="quib_soak_")
    source = os.path.join(folder, name + ".json")
    target = os.path.join(folder, name + ".quib")
    with open(source, "w") as f:
        json.dump(document, f)
    subprocess.run([os.path.join(build, "quibtool"), "build", source, "-o", target], check=True,
                   stdout=subprocess.DEVNULL)
    return target


def soak_demo(build, frames, size):
    player = os.path.join(build, "playerquib")
    demo = os.path.join(build, "examples", "demo.quib")
    width, height = size.split("x")
    base = [player, "--headless", "--fixed-step", "0.04", "--width", width, "--height", height]
    status, first, _ = run_measured(base + ["--frames", "100", demo])
    start = time.monotonic()
    status_long, last, _ = run_measured(base + ["--frames", str(frames), demo])
    seconds = time.monotonic() - start
    print(f"demo: peak {first:.0f} MiB after 100 frames, {last:.0f} MiB after {frames} frames "
          f"({frames / seconds:.1f} frames/s)")
    ok = status == 0 and status_long == 0 and last <= first * 1.1
    print("demo:", "OK, within 10%" if ok else f"FAIL (exit {status}/{status_long})")
    return ok


# Counts the host's messages in the script and logs the count and the
# player's clock every frame: the clock gives the frame gaps (free of this
# tool's own scheduling), the last count the total delivered.
LINK_DOCUMENT = {
    "nodes": [{"label": "bg", "class": "Fill"}],
    "root": 0,
    "setupScript1": "soak_count = 0 function add_msg(text) soak_count = soak_count + 1 end "
                    "function ResetTimeUpadtedFlags() end",
    "frameScript": "g_log = string.format(\"soak %d %.4f\", soak_count, quibtime)",
}


def flood(server, rate, seconds, stats):
    """Sends numbered messages at rate per second in random pieces; closes
    the connection every 100 ms and waits for the player to come back."""
    rng = random.Random(1)
    end = time.monotonic() + seconds
    server.settimeout(2.0)
    while time.monotonic() < end:
        try:
            conn, _ = server.accept()
        except socket.timeout:
            stats["reconnect_timeouts"] += 1
            continue
        stats["connections"] += 1
        close_at = min(time.monotonic() + 0.1, end)
        sent_until = time.monotonic()
        with conn:
            while time.monotonic() < close_at:
                due = int((time.monotonic() - sent_until) * rate)
                if due == 0:
                    time.sleep(0.001)
                    continue
                sent_until += due / rate
                data = b"".join(b"DEST[0903]SRC[0201]MSG[SOAK]PARAM[%d]*\0" % (stats["sent"] + i)
                                for i in range(due))
                at = 0
                try:
                    while at < len(data):  # random splits, a whole message by the close
                        piece = rng.randint(1, 97)
                        conn.sendall(data[at:at + piece])
                        at += piece
                except OSError:
                    stats["send_errors"] += 1
                    break
                stats["sent"] += due


def soak_link(build, seconds, rate):
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    port = server.getsockname()[1]
    document = build_document(build, "link", LINK_DOCUMENT)
    stats = {"sent": 0, "connections": 0, "reconnect_timeouts": 0, "send_errors": 0}
    player = subprocess.Popen([os.path.join(build, "playerquib"), "--headless", "--log", "--port", str(port),
                               document], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=ENV)
    sender = threading.Thread(target=flood, args=(server, rate, seconds, stats))
    sender.start()
    times, counts = [], []
    pattern = re.compile(rb"soak (\d+) ([0-9.]+)")

    def read_log():
        for line in player.stderr:
            m = pattern.search(line)
            if m:
                times.append(float(m.group(2)))
                counts.append(int(m.group(1)))

    reader = threading.Thread(target=read_log, daemon=True)
    reader.start()
    sender.join()
    time.sleep(2.0)  # the last messages still arrive
    player.terminate()
    player.wait(timeout=30)
    reader.join(timeout=5)
    server.close()
    # Gaps count from the end of the first second (the load) to the last
    # message delivered (the end of the flood).
    flood_end = counts.index(counts[-1]) + 1 if counts else 0
    steady = [t for t in times[:flood_end] if t > times[0] + 1.0]
    gaps = [b - a for a, b in zip(steady, steady[1:])]
    longest = max(gaps) if gaps else float("inf")
    delivered = counts[-1] if counts else 0
    frames_per_second = len(steady) / (steady[-1] - steady[0]) if len(steady) > 1 else 0
    print(f"link: {stats['sent']} messages sent at {rate}/s over {seconds} s in {stats['connections']} "
          f"connections, {delivered} delivered; {frames_per_second:.1f} frames/s, "
          f"longest frame gap {longest * 1000:.0f} ms")
    ok = delivered == stats["sent"] and longest < 1.0
    print("link:", "OK" if ok else "FAIL")
    return ok


def soak_budget(build, limit_mb):
    # Four generators of side 8192 (Size 9: 2^(Size + 4)) into a mixer: 1 GiB of floats each.
    names = ["Fill", "Checker", "Plasma", "Perlin"]
    nodes = [{"label": f"big{i}", "class": c, "params": {"Size": 9}} for i, c in enumerate(names)]
    nodes.append({"label": "mix", "class": "Mixer", "inputs": [n["label"] for n in nodes]})
    document = build_document(build, "budget", {"nodes": nodes, "root": len(nodes) - 1})
    status, peak, log = run_measured([os.path.join(build, "playerquib"), "--headless", "--log", "--frames", "3",
                                      "--fixed-step", "0.04", "--memory-limit", str(limit_mb), document],
                                     timeout=600)
    refusals = sorted(set(re.findall(r'node "([^"]*)" refused', log)))
    print(f"budget: limit {limit_mb} MiB, peak {peak:.0f} MiB, exit {status}, refused: {', '.join(refusals) or 'none'}")
    ok = status == 0 and peak < limit_mb + 400 and refusals
    print("budget:", "OK" if ok else "FAIL")
    return bool(ok)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build")
    parser.add_argument("what", choices=["demo", "link", "budget", "all"])
    parser.add_argument("--frames", type=int, default=100000)
    parser.add_argument("--size", default="720x480", help="the demo's window, WxH")
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--rate", type=int, default=10000)
    parser.add_argument("--limit-mb", type=int, default=2048)
    args = parser.parse_args()
    ok = True
    if args.what in ("demo", "all"):
        ok &= soak_demo(args.build, args.frames, args.size)
    if args.what in ("link", "all"):
        ok &= soak_link(args.build, args.seconds, args.rate)
    if args.what in ("budget", "all"):
        ok &= soak_budget(args.build, args.limit_mb)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
