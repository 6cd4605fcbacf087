"""export_pdf round trip against the browser alone, on the same page, in one run.

The server runs on the stand-in's demo company with writing allowed, creates one invoice of 20
lines, and exports it again and again. Its temporary folder is one of our own, so the page each
export writes there can be copied once while the browser prints it; the direct runs then print that
very page with the same browser, the same arguments and the same environment (a fresh folder each
time for the profile, the crash dumps and the browser's temporary files, as every export has)."""

import argparse
import glob
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import Server  # noqa: E402

BROWSER = "/usr/bin/chromium"


def browser_args(folder, pdf, page):
    args = ["--headless", "--disable-gpu", "--no-first-run", "--no-pdf-header-footer"]
    if os.geteuid() == 0:
        args.append("--no-sandbox")
    url = "file://" + urllib.parse.quote(page, safe="/:-._~")
    return args + ["--user-data-dir=" + os.path.join(folder, "profile"),
                   "--crash-dumps-dir=" + os.path.join(folder, "crashes"),
                   "--print-to-pdf=" + pdf, url]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--reps", type=int, default=5)
    options = parser.parse_args()
    os.environ["TALLYRA_MCP_BIN"] = options.server

    scratch = tempfile.mkdtemp(prefix="tallyra-export-bench-")
    server_tmp = os.path.join(scratch, "tmp")
    os.makedirs(server_tmp)
    env = {"TALLYR_ALLOW_WRITE": "1", "TMPDIR": server_tmp, "HOME": scratch,
           "XDG_DOCUMENTS_DIR": os.path.join(scratch, "Documents")}
    server = Server(env=env, data_dir=os.path.join(scratch, "data"))
    server.request("initialize", {"protocolVersion": "2025-06-18", "capabilities": {},
                                  "clientInfo": {"name": "bench", "version": "1"}})
    server.notify("notifications/initialized")

    def call(name, arguments):
        answer = server.request("tools/call", {"name": name, "arguments": arguments})["result"]
        if answer.get("isError"):
            sys.exit(f"{name} failed: {answer['content'][0]['text']}")
        return json.loads(answer["content"][0]["text"])

    items = ["RICE-5KG", "OIL-2KG", "COCOA-1KG", "SHAMPOO-750", "TISSUE-10"]
    lines = [{"ITEMCODE": items[i % len(items)], "QTY": i + 1, "UNITPRICE": 10 + i}
             for i in range(20)]
    created = call("create_record", {"record_type": "SL_IV",
                                     "fields": {"CODE": "300-C0001"}, "lines": lines})
    doc_no = created["DOCNO"]

    # The page, copied while the first export's browser has it open.
    page_copy = os.path.join(scratch, "page.html")
    seen = threading.Event()

    def watch():
        while not seen.is_set():
            for page in glob.glob(os.path.join(server_tmp, "tallyra-mcp-export-*", "*.html")):
                try:
                    shutil.copyfile(page, page_copy)
                    seen.set()
                except OSError:
                    pass
            time.sleep(0.02)

    watcher = threading.Thread(target=watch, daemon=True)
    watcher.start()
    export_args = {"record_type": "SL_IV", "doc_no": doc_no, "open": False}
    first = call("export_pdf", export_args)
    seen.set()
    if first["format"] != "pdf" or not os.path.exists(page_copy):
        sys.exit(f"no PDF or no page to compare with: {first}")

    exports, direct = [], []
    for rep in range(options.reps):
        start = time.monotonic()
        result = call("export_pdf", export_args)
        exports.append(time.monotonic() - start)
        assert result["format"] == "pdf", result

        run_dir = tempfile.mkdtemp(prefix="direct-", dir=scratch)
        page = os.path.join(run_dir, os.path.basename(result["path"])[:-4] + ".html")
        shutil.copyfile(page_copy, page)
        pdf = os.path.join(run_dir, "out.pdf")
        browser_tmp = os.path.join(run_dir, "tmp")
        os.makedirs(browser_tmp)
        start = time.monotonic()
        subprocess.run([BROWSER] + browser_args(run_dir, pdf, page),
                       env={**os.environ, "TMPDIR": browser_tmp}, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        direct.append(time.monotonic() - start)
        assert os.path.getsize(pdf) > 0
        shutil.rmtree(run_dir, ignore_errors=True)

    server.proc.stdin.close()
    server.proc.wait(timeout=60)
    shutil.rmtree(scratch, ignore_errors=True)
    e, d = statistics.median(exports), statistics.median(direct)
    print(f"invoice {doc_no}, 20 lines, {options.reps} runs each, alternating")
    print(f"export_pdf round trip  median {e:.3f} s  (all: {', '.join(f'{x:.2f}' for x in exports)})")
    print(f"browser alone          median {d:.3f} s  (all: {', '.join(f'{x:.2f}' for x in direct)})")
    print(f"ratio export/direct    {e / d:.3f}")


if __name__ == "__main__":
    main()
