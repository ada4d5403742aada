#!/usr/bin/env python3
"""Starts, opens and saves real pages with the program and with libxml2, side
by side, then types into one and lays pages of growing size out.

The corpus is the installed HTML documentation (/usr/share/doc): the bodies of
its pages concatenated into a 1 MB and a 5 MB page, and a folder of its pages
as they are. Every measurement runs in a process of its own, five times; the
figures are medians. Start-up: each program started STARTUP_ROUNDS times and
stopped where it would open its first page, timed from just before it is
executed, with its resident memory then. A 50 MB page is opened once a
process, three times, for its peak memory beside its size. Typing: characters
typed at one place of the 1 MB page, Backspaces there, characters at its end,
each key followed by the re-layout of the blocks it dirtied (three processes).
Layout scale: pages of 0.25 to 8 MB opened and laid out at 800 px.
The editing view (with --view, only it): the 1 MB page's layout beside its
open in callgrind's instructions; pages of 0.25 to 5 MB opened in the
view, keys typed as Qt key events into one paragraph, the same in the middle of
each; select-all, Bold and its undo over the 1 MB page, each to its paint (what
a user waits for) and the idle layout after it; the first paint of the 5 MB
page. Each is timed (medians of
three processes) and counted in instructions by callgrind, the repeatable
figure on a busy machine. Then the program itself on the offscreen platform:
from its start to its first idle (a command file it runs then notes it), with
new settings folders (cold) and with the ones a first run made (warm), and
the same with the 50 MB page named on its command line, beside that page's
document open. Each view and program figure is printed beside the one the
last --view run of the same build folder gave (kept in view-figures.json
there), so that running it before and after a change shows both.
Usage: real_pages.py BUILD_FOLDER [--view]
"""
import json
import os
import re
import tempfile
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

DOCS = Path("/usr/share/doc")
ROUNDS = 5
STARTUP_ROUNDS = 21
MIN_PAGES = 300
SIZES = [("1 MB", 1 << 20), ("5 MB", 5 << 20)]
TYPING_KEYS = 300
TYPING_ROUNDS = 3
LARGE_SIZE = 50 << 20
LARGE_ROUNDS = 3
PROGRAM_ROUNDS = 5
LAYOUT_SIZES = [("0.25 MB", 1 << 18), ("1 MB", 1 << 20), ("4 MB", 4 << 20), ("8 MB", 8 << 20)]
VIEW_SIZES = [("0.25 MB", 1 << 18), ("0.5 MB", 1 << 19), ("1 MB", 1 << 20), ("2 MB", 2 << 20), ("5 MB", 5 << 20)]
VIEW_KEYS = 30
VIEW_COUNTED_KEYS = 10
VIEW_ROUNDS = 3
BODY = re.compile(rb"<body[^>]*>(.*?)(?:</body\s*>|\Z)", re.S | re.I)
ROOT_RELATIVE = re.compile(rb"""((?:href|src|action|background)\s*=\s*["']?)/(?!/)""", re.I)


def documentation_pages():
    pages = [p for p in DOCS.rglob("*") if p.suffix in (".html", ".htm") and p.is_file() and not p.is_symlink()]
    return sorted(pages)


def concatenated_page(pages, size, middle=b""):
    head = (b'<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">\n<html>\n<head>\n'
            b'<meta http-equiv="Content-Type" content="text/html; charset=utf-8">\n'
            b"<title>Installed documentation</title>\n</head>\n<body>\n")
    parts, total = [head], len(head)
    while total < size:
        before = total
        for page in pages:
            data = page.read_bytes()
            match = BODY.search(data)
            try:
                body = (match.group(1) if match else b"").decode("utf-8").encode("utf-8")
            except UnicodeDecodeError:
                continue
            # A single huge body (a whole manual on one page) would make
            # the page that one manual.
            if len(body) > size // 4:
                continue
            parts.append(body + b"\n")
            total += len(body) + 1
            if middle and total >= size // 2:
                parts.append(middle)
                total += len(middle)
                middle = b""
            if total >= size:
                break
        if total == before:
            sys.exit("bench: no UTF-8 page bodies to concatenate")
    parts.append(b"</body>\n</html>\n")
    return b"".join(parts)


# The paragraph the view's keys are typed into, the same in the middle of
# every view page: each size's figure is of the same work, so that what grows
# with the page shows. The margins keep the neighbours' decorations (a
# table's header bar above it) out of its lines.
TYPED_PARAGRAPH = (b'<div style="margin: 40px 0"><p>Typed here: the same paragraph in the middle of every page '
                   b'size.</p></div>\n')


def view_page(pages, size):
    """A concatenated page of the size with TYPED_PARAGRAPH between the bodies nearest its middle."""
    return concatenated_page(pages, size, TYPED_PARAGRAPH)


def make_corpus(root):
    pages = documentation_pages()
    if len(pages) < MIN_PAGES:
        sys.exit(f"bench: only {len(pages)} HTML pages under {DOCS}; run scripts/install-deps bench")
    if root.exists():
        shutil.rmtree(root)
    folder = root / "folder"
    for page in pages:
        target = folder / page.relative_to(DOCS)
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(page, target)
    big = []
    for label, size in SIZES:
        path = root / f"page-{label.replace(' ', '')}.html"
        path.write_bytes(concatenated_page(pages, size))
        big.append((label, path))
    return folder, big


def run(program, *args):
    result = subprocess.run([str(program), *map(str, args)], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"bench: {program.name} {' '.join(map(str, args))} failed:\n{result.stderr}")
    values = {}
    for line in result.stdout.splitlines():
        key, _, value = line.partition("=")
        values[key] = number_or_text(value)
    return values


def number_or_text(value):
    try:
        return float(value)
    except ValueError:
        return value


def startup(program):
    before = time.monotonic() * 1000
    f = run(program, "startup")
    return {"main_ms": f["main_clock_ms"] - before, "ready_ms": f["ready_clock_ms"] - before,
            "rss_kb": f["start_rss_kb"]}


def print_startup(tools):
    samples = {name: [] for name in tools}
    for _ in range(STARTUP_ROUNDS):
        for name, program in tools.items():
            samples[name].append(startup(program))
    figures = {name: medians(s) for name, s in samples.items()}
    print(f"\nstart-up to the first open, medians of {STARTUP_ROUNDS} processes     Quillory    libxml2")
    for key, text in (("main_ms", "to main (ms)"), ("ready_ms", "ready to open (ms)")):
        print(f"  {text:<45}{figures['quillory'][key]:10.2f} {figures['libxml2'][key]:10.2f}")
    print(f"  {'resident when ready (MB)':<45}{figures['quillory']['rss_kb'] / 1024:10.1f}"
          f" {figures['libxml2']['rss_kb'] / 1024:10.1f}")


def medians(samples):
    """Medians of the figures; a text (a layout fingerprint) as the first process gave it."""
    return {key: statistics.median(s[key] for s in samples) if isinstance(value, float) else value
            for key, value in samples[0].items()}


def measure_page(tools, page, scratch):
    figures = {}
    for name, program in tools.items():
        figures[name] = {"open": [], "save": []}
    for _ in range(ROUNDS):
        # The tools take turns, so that a busy moment of the machine falls on both.
        for name, program in tools.items():
            figures[name]["open"].append(run(program, "open", page, ROUNDS))
            copy = scratch / f"{name}-{page.name}"
            shutil.copyfile(page, copy)
            figures[name]["save"].append(run(program, "save", copy, page, ROUNDS))
            copy.unlink()
    return {name: {**medians(f["open"]), **{k: v for k, v in medians(f["save"]).items() if k != "peak_rss_kb"}}
            for name, f in figures.items()}


def print_page(label, size, figures):
    ours, theirs = figures["quillory"], figures["libxml2"]
    print(f"\n{label} page ({size:,} bytes)        Quillory    libxml2   libxml2 time / ours")
    for key, text in (("open_cold_ms", "open, cold (ms)"), ("open_warm_ms", "open, warm (ms)"),
                      ("save_ms", "save without fsync (ms)"), ("fsync_ms", "fsync alone (ms)")):
        ratio = theirs[key] / ours[key] if ours[key] else float("nan")
        print(f"  {text:<28}{ours[key]:10.2f} {theirs[key]:10.2f} {ratio:10.2f}x")
    print(f"  {'peak RSS (MB)':<28}{ours['peak_rss_kb'] / 1024:10.1f} {theirs['peak_rss_kb'] / 1024:10.1f}"
          f" {ours['peak_rss_kb'] / theirs['peak_rss_kb']:10.2f} (ours / libxml2)")
    above = {name: f["peak_rss_kb"] - f["start_rss_kb"] for name, f in figures.items()}
    print(f"  {'  above RSS at start (MB)':<28}{above['quillory'] / 1024:10.1f} {above['libxml2'] / 1024:10.1f}"
          f" {above['quillory'] / above['libxml2']:10.2f} (ours / libxml2)")
    print(f"  {'saved byte for byte':<28}{'yes' if ours['identical'] else 'NO':>10} "
          f"{'yes' if theirs['identical'] else 'no':>10}")


def print_large_open(tools, root, pages):
    path = root / "page-50MB.html"
    path.write_bytes(concatenated_page(pages, LARGE_SIZE))
    size = path.stat().st_size
    print(f"\n50 MB page ({size:,} bytes), opened once a process, medians of {LARGE_ROUNDS} processes")
    print(f"  {'':<10}{'open (ms)':>12}{'peak RSS (MB)':>15}{'peak / size':>13}{'above start / size':>20}")
    for name, program in tools.items():
        f = medians([run(program, "open", path, 0) for _ in range(LARGE_ROUNDS)])
        peak = f["peak_rss_kb"] * 1024
        above = (f["peak_rss_kb"] - f["start_rss_kb"]) * 1024
        print(f"  {name:<10}{f['open_cold_ms']:12.0f}{peak / (1 << 20):15.1f}{peak / size:13.2f}{above / size:20.2f}")
    path.unlink()


def print_typing(typing, page):
    samples = [run(typing, page, TYPING_KEYS) for _ in range(TYPING_ROUNDS)]
    figures = medians(samples)
    print(f"\ntyping into the 1 MB page, {TYPING_KEYS} keys a burst, medians of {TYPING_ROUNDS} processes (ms)")
    print(f"  {'burst':<12}{'insert':>16}{'re-layout':>16}{'both':>16}   (median / 90th percentile)")
    for burst in ("middle", "backspace", "end"):
        cells = [f"{figures[f'{burst}_{part}_median_ms']:7.3f} /{figures[f'{burst}_{part}_p90_ms']:7.3f}"
                 for part in ("insert", "layout", "total")]
        print(f"  {burst:<12}" + "".join(f"{cell:>16}" for cell in cells))


def print_layout_scale(typing, root, pages):
    print("\nlayout at 800 px beside the open of the same page, medians of 3 processes")
    print(f"  {'page':<10}{'open (ms)':>12}{'layout (ms)':>14}{'layout/open':>13}{'items':>10}{'us/item':>10}"
          f"{'all items':>11}{'us/item':>9}{'ms/MB':>8}  fingerprint of every item's place")
    for label, size in LAYOUT_SIZES:
        path = root / f"scale-{label.replace(' ', '')}.html"
        path.write_bytes(concatenated_page(pages, size))
        f = medians([run(typing, path, 0) for _ in range(3)])
        megabytes = path.stat().st_size / (1 << 20)
        print(f"  {label:<10}{f['open_ms']:12.1f}{f['layout_ms']:14.1f}{f['layout_ms'] / f['open_ms']:13.2f}"
              f"{int(f['items']):10d}{1000 * f['layout_ms'] / f['items']:10.2f}"
              f"{int(f['all_items']):11d}{1000 * f['layout_ms'] / f['all_items']:9.2f}"
              f"{f['layout_ms'] / megabytes:8.1f}  {f['layout_hash']}")
        path.unlink()


def counted(program, *args):
    """Instructions of each named step callgrind dumped while running the program."""
    with tempfile.TemporaryDirectory() as folder:
        out = Path(folder) / "callgrind.out"
        command = ["valgrind", "--tool=callgrind", "--instr-atstart=no", f"--callgrind-out-file={out}",
                   str(program), *map(str, args)]
        result = subprocess.run(command, capture_output=True, text=True)
        if result.returncode != 0:
            sys.exit(f"bench: callgrind over {program.name} {' '.join(map(str, args))} failed:\n{result.stderr[-2000:]}")
        steps = {}
        for dump in Path(folder).glob("callgrind.out*"):
            text = dump.read_text(errors="replace")
            name = re.search(r"^desc: Trigger: Client Request: (\S+)", text, re.M)
            total = re.search(r"^(?:summary|totals): (\d+)", text, re.M)
            if name and total:
                steps[name.group(1)] = int(total.group(1))
        return steps


def print_view(view, root, pages, figures, before):
    print("\nthe editing view, Qt key events and idle work to idle; medians of "
          f"{VIEW_ROUNDS} processes (ms), callgrind instructions (M); before: {before.source}")
    print(f"  {'page':<10}{'key (ms)':>10}{'key p90':>10}{'first key':>11}{'key (M instr)':>15}{'before':>9}"
          f"{'/ 0.25 MB':>11}{'first paint (ms)':>18}   goal: under 2 ms, flat with size")
    made = {}
    smallest = None
    for label, size in VIEW_SIZES:
        path = root / f"view-{label.replace(' ', '')}.html"
        path.write_bytes(view_page(pages, size))
        made[label] = path
        f = medians([run(view, "keys", path, VIEW_KEYS) for _ in range(VIEW_ROUNDS)])
        key = counted(view, "keys", path, VIEW_COUNTED_KEYS)["typing"] / VIEW_COUNTED_KEYS / 1e6
        smallest = smallest or key
        figures[f"key {label} (M instr)"] = key
        print(f"  {label:<10}{f['key_median_ms']:10.3f}{f['key_p90_ms']:10.3f}{f['key_first_ms']:11.3f}"
              f"{key:15.2f}{before.text(f'key {label} (M instr)', 9, 2)}{key / smallest:10.2f}x{f['open_ms']:18.1f}")
    page = made["1 MB"]
    f = medians([run(view, "bold", page) for _ in range(VIEW_ROUNDS)])
    steps = counted(view, "bold", page)
    print(f"  Bold over the whole 1 MB page   (ms)   before (M instr)   before   goal")
    for step, text, goal in (("select_all", "select all", "under 20 ms"), ("bold", "Bold, to its paint", "under 20 ms"),
                             ("bold_idle", "  then in idle time", ""), ("undo", "undo, to its paint", "under 20 ms"),
                             ("undo_idle", "  then in idle time", "")):
        figures[f"{step} (ms)"] = f[step + "_ms"]
        figures[f"{step} (M instr)"] = steps[step] / 1e6
        print(f"    {text:<28}{f[step + '_ms']:8.1f}{before.text(f'{step} (ms)', 8, 1)}"
              f"{steps[step] / 1e6:11.1f}{before.text(f'{step} (M instr)', 9, 1)}   {goal}")
    big = root / "paint-5MB.html"
    big.write_bytes(concatenated_page(pages, 5 << 20))
    f = medians([run(view, "paint", big) for _ in range(VIEW_ROUNDS)])
    figures["first paint (ms)"] = f["first_paint_ms"]
    figures["first paint (M instr)"] = counted(view, "paint", big)["first_paint"] / 1e6
    print(f"  first paint of the 5 MB page (goal under 30 ms): {figures['first paint (ms)']:.1f} ms"
          f" (before {before.text('first paint (ms)', 0, 1).strip()}), {figures['first paint (M instr)']:.1f}"
          f" M instructions (before {before.text('first paint (M instr)', 0, 1).strip()})")
    for path in [*made.values(), big]:
        path.unlink()


class EarlierFigures:
    """The figures the last --view run of this build folder left, printed
    beside the new ones, so that a change is measured against the build
    before it; the new run's figures replace them at the end."""

    def __init__(self, build):
        self.path = build / "view-figures.json"
        try:
            saved = json.loads(self.path.read_text())
        except (OSError, ValueError):
            saved = {}
        self.figures = saved.get("figures", {})
        self.source = saved.get("when", "none (first run in this build folder)")

    def text(self, key, width, places):
        value = self.figures.get(key)
        return f"{'-' if value is None else f'{value:.{places}f}':>{width}}"

    def save(self, figures):
        when = time.strftime("%Y-%m-%d %H:%M", time.gmtime())
        self.path.write_text(json.dumps({"when": f"the run of {when} UTC", "figures": figures}, indent=1))


READY_SCRIPT = ("<html><body onLoad=\"tl.snapshotString('ready.txt', 'ready'); "
                "tl.quitApplication()\"></body></html>")


class ProgramRuns:
    """The program started as a user starts it, in folders of its own."""

    def __init__(self, program, root):
        self.program = program
        self.root = root
        self.script = root / "ready.htm"
        root.mkdir(parents=True, exist_ok=True)
        self.script.write_text(READY_SCRIPT)

    def forget(self):
        for folder in ("home", "config", "registry"):
            shutil.rmtree(self.root / folder, ignore_errors=True)
            (self.root / folder).mkdir(parents=True)

    def ready_note(self):
        # The script's snapshots go to the program's data folder, under home;
        # the program's temporary folders come and go while it is looked at.
        for folder in ("home", "config"):
            try:
                if note := next((self.root / folder).rglob("ready.txt"), None):
                    return note
            except OSError:
                pass
        return None

    def start(self, *pages):
        """Milliseconds from the start until the command file ran, after the pages opened."""
        (self.root / "run").mkdir(mode=0o700, exist_ok=True)
        if note := self.ready_note():
            note.unlink()
        env = {**os.environ, "HOME": str(self.root / "home"), "XDG_CONFIG_HOME": str(self.root / "config"),
               "XDG_RUNTIME_DIR": str(self.root / "run"), "QUILLORY_REGISTRY_DIR": str(self.root / "registry"),
               "QT_QPA_PLATFORM": "offscreen"}
        command = [str(self.program), "-at", *map(str, pages), f"-qvjs=file://{self.script}"]
        began = time.monotonic()
        child = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        ready = None
        while child.poll() is None:
            if ready is None and self.ready_note():
                ready = (time.monotonic() - began) * 1000
            if time.monotonic() - began > 300:
                child.kill()
            time.sleep(0.001)
        if ready is None and self.ready_note():
            ready = (time.monotonic() - began) * 1000
        if ready is None:
            sys.exit(f"bench: {self.program.name} {' '.join(command[1:])} never became idle")
        return ready


def print_program(program, pages_tool, root, pages, figures, before):
    runs = ProgramRuns(program, root / "program")
    print(f"\nthe program, start to first idle on the offscreen platform, medians of {PROGRAM_ROUNDS} processes (ms)")
    cold = []
    for _ in range(PROGRAM_ROUNDS):
        runs.forget()
        cold.append(runs.start())
    warm = [runs.start() for _ in range(PROGRAM_ROUNDS)]
    figures["start, cold (ms)"] = statistics.median(cold)
    figures["start, warm (ms)"] = statistics.median(warm)
    print(f"  {'':<10}{'now':>10}{'before':>10}   goal: under 300 ms")
    for name in ("cold", "warm"):
        key = f"start, {name} (ms)"
        print(f"  {name:<10}{figures[key]:10.1f}{before.text(key, 10, 1)}")
    path = root / "program-50MB.html"
    # Links from the site's root would have the program ask where the site
    # of the page begins, a question no one is there to answer.
    path.write_bytes(ROOT_RELATIVE.sub(rb"\1./", concatenated_page(pages, LARGE_SIZE)))
    opened = statistics.median(runs.start(path) for _ in range(LARGE_ROUNDS))
    document = statistics.median(run(pages_tool, "open", path, 0)["open_cold_ms"] for _ in range(LARGE_ROUNDS))
    started = statistics.median(warm)
    figures["50 MB in the program / its open"] = (opened - started) / document
    print(f"  50 MB page ({path.stat().st_size:,} bytes) named on the command line, start to first idle: "
          f"{opened:.0f} ms;\n    less the start alone {opened - started:.0f} ms, its document open {document:.0f} ms "
          f"({figures['50 MB in the program / its open']:.2f}x, before"
          f" {before.text('50 MB in the program / its open', 0, 2).strip()}x; goal within 2x)")
    path.unlink()


def print_layout_instructions(typing, root, pages, figures, before):
    """The 1 MB page's layout against its open, in callgrind's instructions."""
    path = root / "counted-1MB.html"
    path.write_bytes(concatenated_page(pages, 1 << 20))
    steps = counted(typing, path, 0)
    path.unlink()
    print(f"\nthe 1 MB page laid out at 800 px beside its open, callgrind instructions (M); before: {before.source}")
    print(f"  {'':<22}{'now':>10}{'before':>10}")
    for step in ("open", "layout"):
        figures[f"{step} 1 MB (M instr)"] = steps[step] / 1e6
        print(f"  {step:<22}{steps[step] / 1e6:10.1f}{before.text(f'{step} 1 MB (M instr)', 10, 1)}")
    ratio = steps["layout"] / steps["open"]
    figures["layout / open 1 MB"] = ratio
    print(f"  {'layout / open':<22}{ratio:10.2f}{before.text('layout / open 1 MB', 10, 2)}   goal: below 1")


def print_view_and_program(build, view, program, pages_tool, root):
    before = EarlierFigures(build)
    figures = {}
    print_layout_instructions(build / "bench" / "quillory_typing", root, documentation_pages(), figures, before)
    print_view(view, root, documentation_pages(), figures, before)
    print_program(program, pages_tool, root, documentation_pages(), figures, before)
    before.save(figures)


def main():
    build = Path(sys.argv[1]).resolve()
    view = build / "bench" / "quillory_view"
    program = build / "shell" / "app" / "Quillory"
    pages_tool = build / "bench" / "quillory_pages"
    if sys.argv[2:] == ["--view"]:
        root = build / "corpus"
        root.mkdir(exist_ok=True)
        print_view_and_program(build, view, program, pages_tool, root)
        return 0
    tools = {"quillory": pages_tool, "libxml2": build / "bench" / "libxml2_pages"}
    root = build / "corpus"
    folder, big = make_corpus(root)
    scratch = root / "scratch"
    scratch.mkdir()
    print(f"corpus: {DOCS}, medians of {ROUNDS} processes each (cold = first open in a fresh process)")
    status = 0
    print_startup(tools)
    for label, page in big:
        print_page(label, page.stat().st_size, measure_page(tools, page, scratch))
    print(f"\nfolder of real pages, opened and saved over a copy of itself")
    for name, tool in tools.items():
        copy = scratch / f"{name}-folder"
        shutil.copytree(folder, copy)
        f = run(tool, "folder", copy, folder)
        print(f"  {name:<10} {int(f['identical_pages'])} of {int(f['pages'])} pages byte for byte, "
              f"{f['folder_ms']:.0f} ms")
        if name == "quillory" and f["identical_pages"] != f["pages"]:
            status = 1
        shutil.rmtree(copy)
    print_large_open(tools, root, documentation_pages())
    typing = build / "bench" / "quillory_typing"
    print_typing(typing, big[0][1])
    print_layout_scale(typing, root, documentation_pages())
    print_view_and_program(build, view, program, pages_tool, root)
    return status


if __name__ == "__main__":
    sys.exit(main())
