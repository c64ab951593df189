"""A small WebDriver BiDi client over the standard library: enough to drive headless Firefox
through a page (navigate, evaluate, screenshot, console lines), as cdp.py drives Chromium."""
import json
import os
import socket
import subprocess
import tempfile
import time

from cdp import Browser, WebSocket


class Firefox(Browser):
    """Headless Firefox with one page at a phone's portrait size."""

    def __init__(self, width=540, height=960):
        self.profile = tempfile.TemporaryDirectory(prefix="parcelhop-firefox-",
                                                   ignore_cleanup_errors=True)
        with open(os.path.join(self.profile.name, "user.js"), "w") as f:
            # A test profile: no first-run pages, no reaching out to Mozilla's services.
            for pref in ('"browser.shell.checkDefaultBrowser", false',
                         '"datareporting.policy.dataSubmissionEnabled", false',
                         '"toolkit.telemetry.reportingpolicy.firstRun", false',
                         '"services.settings.server", "http://127.0.0.1:9/"',
                         '"network.captive-portal-service.enabled", false',
                         '"browser.startup.homepage_override.mstone", "ignore"',
                         # WebGL on Mesa's software rasteriser, which Firefox otherwise
                         # blocks as too slow.
                         '"webgl.force-enabled", true',
                         '"gfx.blocklist.all", -1'):
                f.write(f"user_pref({pref});\n")
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            self.port = s.getsockname()[1]
        self.proc = subprocess.Popen(
            ["firefox-esr", "--headless", "--no-remote", "--profile", self.profile.name,
             "--remote-debugging-port", str(self.port), f"--window-size={width},{height}",
             "about:blank"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.console = []
        self.next_id = 0
        deadline = time.time() + 30
        while True:
            try:
                self.ws = WebSocket(f"ws://127.0.0.1:{self.port}/session")
                break
            except OSError:
                if time.time() > deadline:
                    raise RuntimeError("headless Firefox did not start")
                time.sleep(0.2)
        self.call("session.new", capabilities={})
        self.call("session.subscribe", events=["log.entryAdded"])
        self.context = self.call("browsingContext.getTree")["contexts"][0]["context"]
        self.call("browsingContext.setViewport", context=self.context,
                  viewport={"width": width, "height": height})

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == my_id:
                if msg.get("type") == "error":
                    raise RuntimeError(f"{method}: {msg.get('error')}: {msg.get('message')}")
                return msg.get("result", {})
            if msg.get("method") == "log.entryAdded":
                self.console.append(msg["params"].get("text", ""))

    def evaluate(self, expression, await_promise=False):
        """The expression's value, carried as JSON text."""
        r = self.call("script.evaluate", expression=f"JSON.stringify(({expression}) ?? null)",
                      target={"context": self.context}, awaitPromise=await_promise)
        if r.get("type") == "exception":
            raise RuntimeError(f"{expression}: {r['exceptionDetails'].get('text')}")
        if await_promise:
            r = self.call("script.evaluate", expression=f"({expression}).then(v => "
                          "JSON.stringify(v ?? null))", target={"context": self.context},
                          awaitPromise=True)
        value = r["result"].get("value")
        return json.loads(value) if isinstance(value, str) else None

    def navigate(self, url):
        self.call("browsingContext.navigate", context=self.context, url=url, wait="none")

    def screenshot(self, path):
        data = self.call("browsingContext.captureScreenshot", context=self.context)["data"]
        self._write_png(data, path)

    def close(self):
        try:
            self.call("browser.close")
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except Exception:
            self.proc.kill()
        self.profile.cleanup()
