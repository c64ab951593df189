#!/usr/bin/env python3
"""The browser build in headless Chromium at 540 x 960 with touch emulation: level 1 played by
its input script to the end-level menu, the plain reward taken, level 2 loaded; a reload keeps
the coins and the level; the compressed download stays under 5 MB. Prints the time to the
first frame and the frame time (measurements, not checks); writes screenshots to OUT_DIR.

    web_test.py SITE_DIR [OUT_DIR]
"""
import gzip
import json
import os
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def check(ok, what, failures):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def main():
    site = os.path.abspath(sys.argv[1])
    out = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else ".")
    os.makedirs(out, exist_ok=True)
    failures = []

    sizes = {}
    for name in ("index.html", "parcelhop.js", "parcelhop.worker.js", "parcelhop.wasm",
                 "parcelhop.data"):
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        sizes[name] = (len(data), len(gzip.compress(data, 9)))
    raw = sum(r for r, _ in sizes.values())
    packed = sum(g for _, g in sizes.values())
    print(f"download: {raw / 1e6:.2f} MB, {packed / 1e6:.2f} MB gzip "
          + ", ".join(f"{n} {g / 1e3:.0f} kB" for n, (_, g) in sizes.items()))
    check(packed < 5_000_000, "the page's download is under 5 MB compressed", failures)

    port = free_port()
    env = dict(os.environ, PARCELHOP_WEB_QUIET="1")
    server = subprocess.Popen([sys.executable, os.path.join(ROOT, "scripts", "web_server.py"),
                               site, "--port", str(port), "--scripts",
                               os.path.join(HERE, "scripts")],
                              stdout=subprocess.DEVNULL, env=env)
    browser = None
    try:
        time.sleep(0.5)
        browser = cdp.Chromium(540, 960)
        base = f"http://127.0.0.1:{port}/"
        state = "window.parcelhopState && parcelhopState()"

        # A first visit fills the browser's cache; the timed visit below is a warm one.
        browser.navigate(base)
        check(bool(browser.wait_for(state, 60)), "the page starts the game", failures)
        t0 = time.time()
        browser.navigate(base + "?script=level1-reward")
        first = browser.wait_for(f"{state} && parcelhopFrameStats().frames > 0", 60)
        first_frame = time.time() - t0
        # A measurement, not a check: on a busy machine it says more about the load than
        # about the page.
        print(f"first frame after {first_frame:.2f} s (warm cache; the target is under 2 s)")
        check(first is not None, "the scripted page starts", failures)
        start_frames = browser.evaluate("parcelhopFrameStats()")["frames"] if first else 0
        start_wall = time.time()

        done = browser.wait_for(
            f"(() => {{ const s = {state}; return s && s.levelNumber === 2 && "
            "!s.menus.loading && s.gameValues.savedLevelNumber === 2 ? s : null; })()", 300, 0.5)
        browser.screenshot(os.path.join(out, "web-level2.png"))
        check(done is not None, "level 1 played to its end, the reward taken, level 2 loaded",
              failures)
        if done:
            check(done["gameValues"]["playerCoins"] == 30,
                  f"the reward is paid (coins {done['gameValues']['playerCoins']})", failures)
        stats = browser.evaluate("parcelhopFrameStats()")
        if stats and stats["frames"] > start_frames:
            frames = stats["frames"] - start_frames
            wall = time.time() - start_wall
            # The frame's own work returns before the GPU (here SwiftShader, on the CPU) has
            # drawn it; frames per wall second is the honest rate.
            print(f"level 1 in the browser: {frames} frames in {wall:.1f} s, "
                  f"{1000 * wall / frames:.1f} ms a frame; the frame's own work "
                  f"{stats['totalMs'] / stats['frames']:.2f} ms mean (software WebGL 2)")
        check(bool(browser.evaluate("parcelhopPersist()", await_promise=True)),
              "the save folder is stored in IndexedDB", failures)

        browser.navigate(base)
        again = browser.wait_for(f"{state} && parcelhopState().time > 0.5 && parcelhopState()", 60)
        browser.screenshot(os.path.join(out, "web-reload.png"))
        check(again is not None and again["gameValues"]["playerCoins"] == 30 and
              again["levelNumber"] == 2, "a reload keeps the coins and the level", failures)
    finally:
        if browser:
            log = os.path.join(out, "web-console.txt")
            with open(log, "w") as f:
                f.write("\n".join(browser.console) + "\n")
            browser.close()
        server.terminate()
        server.wait()
    if failures:
        print(f"{len(failures)} check(s) failed; the page's console is in {out}/web-console.txt")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
