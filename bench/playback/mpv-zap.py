#!/usr/bin/env python3
"""The reference side of the zap benchmark: a running mpv, driven over its
JSON IPC socket, loads each address in turn ("loadfile"); a zap ends with
its "playback-restart" event. The first round warms up and is not printed.
Usage: mpv-zap.py SOCKET ROUNDS HOLD_MS TIMEOUT_MS URL...
Prints "zap URL MS" per zap, "failed URL" for one that did not start in
time, then "median MS"."""
import json
import socket
import sys
import time


def main():
    path, rounds, hold_ms, timeout_ms = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    urls = sys.argv[5:]
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    for _ in range(200):
        try:
            sock.connect(path)
            break
        except OSError:
            time.sleep(0.05)
    else:
        print("mpv-zap: no IPC socket at " + path, file=sys.stderr)
        return 1
    pending = b""

    def drain():
        # Events of the address before (its end, late restarts) are not this zap's.
        sock.setblocking(False)
        try:
            while sock.recv(65536):
                pass
        except (BlockingIOError, InterruptedError):
            pass
        sock.setblocking(True)

    times = []
    for n in range((rounds + 1) * len(urls)):
        url = urls[n % len(urls)]
        drain()
        pending = b""
        started = time.monotonic()
        sock.sendall((json.dumps({"command": ["loadfile", url, "replace"]}) + "\n").encode())
        restarted = False
        deadline = started + timeout_ms / 1000.0
        try:
            while not restarted and time.monotonic() < deadline:
                sock.settimeout(max(0.001, deadline - time.monotonic()))
                chunk = sock.recv(65536)
                if not chunk:
                    break
                pending += chunk
                while b"\n" in pending and not restarted:
                    line, pending = pending.split(b"\n", 1)
                    try:
                        restarted = json.loads(line).get("event") == "playback-restart"
                    except ValueError:
                        pass
        except socket.timeout:
            pass
        ms = (time.monotonic() - started) * 1000.0
        if n >= len(urls):
            print(("zap %s %.1f" % (url, ms)) if restarted else ("failed " + url), flush=True)
            if restarted:
                times.append(ms)
        time.sleep(hold_ms / 1000.0)
    times.sort()
    print("median %s" % ("%.1f" % times[len(times) // 2] if times else "nan"), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
