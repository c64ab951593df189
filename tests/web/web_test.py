#!/usr/bin/env python3
"""The browser build in headless Chromium at 540 x 960 with touch emulation.

    web_test.py SITE_DIR [OUT_DIR]
        Level 1 played by its input script to the end-level menu, the plain reward taken,
        level 2 loaded; a reload keeps the coins and the level; the compressed download stays
        under 5 MB. Prints the time to the first frame over a few warm loads and the level's
        frame time (measurements, not checks); writes screenshots to OUT_DIR.

    web_test.py --frame-times SITE_DIR [--desktop-bench PATH]
        Level 1 played by its recorded solution for 30 game seconds, in the page and in the
        desktop build's window benchmark (bench/RenderBench, when built): the frame-time
        distribution of each, side by side.
"""
import argparse
import contextlib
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
STATE = "window.parcelhopState && parcelhopState()"
FIRST_FRAME = ("(() => { const s = window.parcelhopFrameStats && parcelhopFrameStats(); "
               "return s && s.frames > 0 ? s : null; })()")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def check(ok, what, failures):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


@contextlib.contextmanager
def serve(site, scripts):
    """The site on a free port, with an input-script folder; yields the page's address."""
    port = free_port()
    env = dict(os.environ, PARCELHOP_WEB_QUIET="1")
    server = subprocess.Popen([sys.executable, os.path.join(ROOT, "scripts", "web_server.py"),
                               site, "--port", str(port), "--scripts", scripts],
                              stdout=subprocess.DEVNULL, env=env)
    try:
        base = f"http://127.0.0.1:{port}/"
        deadline = time.time() + 10
        while time.time() < deadline:
            with contextlib.suppress(OSError), socket.create_connection(("127.0.0.1", port), 1):
                break
            time.sleep(0.05)
        yield base
    finally:
        server.terminate()
        server.wait()


def percentile(values, p):
    """Nearest rank, as the desktop benchmark reports it."""
    if not values:
        return 0.0
    v = sorted(values)
    return v[min(len(v) - 1, int(p * (len(v) - 1) + 0.5))]


def distribution(values):
    return (f"p50 {percentile(values, 0.5):5.1f}  p99 {percentile(values, 0.99):5.1f}  "
            f"worst {max(values, default=0.0):5.1f} ms, "
            f"{sum(v > 16.7 for v in values)} of {len(values)} over 16.7 ms")


def download_sizes(site, failures):
    """The page's files as the server sends them to a browser that takes gzip: the build's
    compressed copies."""
    sizes = {}
    for name in ("index.html", "parcelhop.js", "parcelhop.worker.js", "parcelhop.wasm",
                 "parcelhop.data"):
        path = os.path.join(site, name)
        compressed = path + ".gz"
        with open(path, "rb") as f:
            raw = len(f.read())
        check(os.path.isfile(compressed) and
              os.path.getmtime(compressed) >= os.path.getmtime(path),
              f"{name} has a current compressed copy", failures)
        sizes[name] = (raw, os.path.getsize(compressed) if os.path.isfile(compressed) else raw)
    raw = sum(r for r, _ in sizes.values())
    packed = sum(g for _, g in sizes.values())
    print(f"download: {raw / 1e6:.2f} MB, {packed / 1e6:.2f} MB gzip "
          + ", ".join(f"{n} {g / 1e3:.0f} kB" for n, (_, g) in sizes.items()))
    check(packed < 5_000_000, "the page's download is under 5 MB compressed", failures)


def first_frames(browser, base, loads=5):
    """Seconds from the start of each warm load to the end of the page's first frame."""
    times = []
    for _ in range(loads):
        browser.navigate(base)
        stats = browser.wait_for(FIRST_FRAME, 60, 0.02)
        if stats:
            times.append(stats["firstFrameAtMs"] / 1000)
        time.sleep(0.3)
    return times


def play_and_reload(site, out):
    failures = []
    download_sizes(site, failures)
    with serve(site, os.path.join(HERE, "scripts")) as base:
        # Paced like a player's browser: the page's load and frames as they would come.
        browser = cdp.Chromium(540, 960, paced=True)
        try:
            # The first visit fills the cache; the rest are warm loads.
            browser.navigate(base)
            check(bool(browser.wait_for(STATE, 60)), "the page starts the game", failures)
            sent = browser.evaluate(
                "performance.getEntriesByType('resource').filter(e => /parcelhop\\.(wasm|data|js)$/"
                ".test(e.name)).map(e => [e.name.split('/').pop(), e.encodedBodySize, "
                "e.decodedBodySize])")
            check(len(sent) == 3 and all(0 < enc < dec / 2 for _, enc, dec in sent),
                  "the wasm, data and script came compressed: " +
                  ", ".join(f"{n} {enc / 1e3:.0f} of {dec / 1e3:.0f} kB" for n, enc, dec in sent),
                  failures)
            # A measurement, not a check: on a busy machine it says more about the load than
            # about the page.
            firsts = first_frames(browser, base)
            if firsts:
                print("first frame after " + ", ".join(f"{t:.2f}" for t in sorted(firsts)) +
                      " s (warm cache, from the start of the load; the target is under 2 s)")
            browser.navigate(base + "?script=level1-reward")
            first = browser.wait_for(f"{STATE} && parcelhopFrameStats().frames > 0", 60)
            check(first is not None, "the scripted page starts", failures)
            start_wall = time.time()

            done = browser.wait_for(
                f"(() => {{ const s = {STATE}; return s && s.levelNumber === 2 && "
                "!s.menus.loading && s.gameValues.savedLevelNumber === 2 ? s : null; })()",
                300, 0.5)
            browser.screenshot(os.path.join(out, "web-level2.png"))
            check(done is not None, "level 1 played to its end, the reward taken, level 2 loaded",
                  failures)
            if done:
                check(done["gameValues"]["playerCoins"] == 30,
                      f"the reward is paid (coins {done['gameValues']['playerCoins']})", failures)
            times = browser.evaluate("parcelhopFrameTimes(100000)")
            if times and len(times["interval"]) > 1:
                print(f"level 1 and the reward in the browser ({time.time() - start_wall:.0f} s"
                      f", software WebGL 2), frame to frame: {distribution(times['interval'][1:])}")
            check(bool(browser.evaluate("parcelhopPersist()", await_promise=True)),
                  "the save folder is stored in IndexedDB", failures)

            browser.navigate(base)
            again = browser.wait_for(f"{STATE} && parcelhopState().time > 0.5 && "
                                     "parcelhopState()", 60)
            browser.screenshot(os.path.join(out, "web-reload.png"))
            check(again is not None and again["gameValues"]["playerCoins"] == 30 and
                  again["levelNumber"] == 2, "a reload keeps the coins and the level", failures)
        finally:
            with open(os.path.join(out, "web-console.txt"), "w") as f:
                f.write("\n".join(browser.console) + "\n")
            browser.close()
    if failures:
        print(f"{len(failures)} check(s) failed; the page's console is in {out}/web-console.txt")
        return 1
    return 0


def desktop_frames(bench):
    """The desktop window benchmark's figures for the same run, or None."""
    if not bench or not os.path.isfile(bench):
        return None
    # One run, as the browser's is one.
    r = subprocess.run([bench, "--benchmark_filter=BM_WindowLevel1Frames",
                        "--benchmark_format=json"], capture_output=True, text=True, timeout=600,
                       env=dict(os.environ, PARCELHOP_BENCH_RUNS="1"))
    try:
        runs = json.loads(r.stdout).get("benchmarks", []) if r.returncode == 0 else []
    except json.JSONDecodeError:
        runs = []
    if not runs or "p50_ms" not in runs[0]:
        print(f"the desktop benchmark gave no figures: {(r.stderr or r.stdout).strip()[:300]}")
        return None
    return runs[0]


def browser_frames(base, paced):
    """Each frame's interval and own time (ms) of the level-1 solution's 30 s, and the wall
    seconds of the whole load; None when the page did not play to its end."""
    browser = cdp.Chromium(540, 960, paced=paced)
    try:
        start = time.time()
        # Unpaced, each frame waits for its drawing: the page would otherwise queue a score of
        # frames for SwiftShader and then stall on them all at once.
        browser.navigate(base + "?script=level01&seconds=30" +
                         ("" if paced else "&finish-frames=1"))
        if not browser.wait_for("window.parcelhopFinished && parcelhopFinished()", 900, 0.5):
            return None
        wall = time.time() - start
        times = browser.evaluate("parcelhopFrameTimes(100000)")
    finally:
        browser.close()
    # The first frame builds the scene's first level; the distribution is the ones after it,
    # as the desktop benchmark reports.
    return times["interval"][1:], times["work"][1:], wall


def frame_times(site, bench):
    solutions = os.path.join(ROOT, "assets", "levels", "solutions")
    print("level 1, 30 game seconds at 1/60 s a frame, 540 x 960, after the first frame:")
    with serve(site, solutions) as base:
        for paced, what in ((False, "unpaced, each frame waiting for its drawing"),
                            (True, "paced at 60 Hz, as a player's browser runs it")):
            run = browser_frames(base, paced)
            if run is None:
                print(f"FAIL the page ({what}) did not play the level-1 solution to its end")
                return 1
            interval, work, wall = run
            print(f"  browser, {what} ({len(interval) + 1} frames, {wall:.0f} s):")
            print(f"    frame to frame:  {distribution(interval)}")
            print(f"    the frame itself: {distribution(work)}")
    print("    (headless Chromium, WebGL 2 on SwiftShader)")
    desktop = desktop_frames(bench)
    if desktop:
        print(f"  desktop, each frame timed to glFinish:")
        print(f"    frame to frame:  p50 {desktop['p50_ms']:5.1f}  p99 {desktop['p99_ms']:5.1f}  "
              f"worst {desktop['worst_ms']:5.1f} ms, {int(desktop['over_16_7ms'])} of "
              f"{int(desktop['frames']) - 1} over 16.7 ms")
        print("    (bench/RenderBench BM_WindowLevel1Frames: SDL's offscreen window on Mesa's "
              "llvmpipe)")
    else:
        print("  desktop: no figure (build the default preset's bench/RenderBench, or name it "
              "with --desktop-bench)")
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--frame-times", action="store_true")
    ap.add_argument("--desktop-bench",
                    default=os.path.join(ROOT, "build", "default", "bench", "RenderBench"))
    ap.add_argument("site")
    ap.add_argument("out", nargs="?", default=".")
    a = ap.parse_args()
    site = os.path.abspath(a.site)
    if a.frame_times:
        return frame_times(site, a.desktop_bench)
    out = os.path.abspath(a.out)
    os.makedirs(out, exist_ok=True)
    return play_and_reload(site, out)


if __name__ == "__main__":
    sys.exit(main())
