#!/usr/bin/env python3
"""Prints each goal of the performance work beside its anchor and the ratio of the two, from the
outputs that bench/run-all.sh kept (Google Benchmark JSON files and the storage bench's table).

    bench/goals.py RESULTS_DIR
"""
import json
import re
import sys
from pathlib import Path


def runs(results, bench):
    path = results / f"{bench}.json"
    if not path.exists():
        return []
    try:
        data = json.loads(path.read_text())
    except json.JSONDecodeError:
        return []
    return [b for b in data.get("benchmarks", []) if b.get("run_type", "iteration") == "iteration"]


def verdict(met):
    return "met" if met else "NOT MET"


def rows(results):
    # Frame and start-up: ours (game_ms) beside the bare SDL program (bare_ms).
    for bench, what in (("bench_render_frame", "rendered frame 1080x1920, software"),
                        ("bench_startup", "process start to first frame")):
        for b in runs(results, bench):
            if "goal_ratio" not in b or "ratio" not in b or b.get("error_occurred"):
                continue
            label = re.sub(r"^BM_|/iterations:\d+$", "", b["name"])
            goal = f"<= {b['goal_ratio']:g}x"
            met = b["ratio"] <= b["goal_ratio"]
            if "goal_ms" in b:
                goal += f" and <= {b['goal_ms']:g} ms"
                met = met and b["game_ms"] <= b["goal_ms"]
            yield (f"{what}: {label}", f"{b['game_ms']:.2f} ms", f"bare SDL {b['bare_ms']:.2f} ms",
                   f"{b['ratio']:.2f}x", goal, verdict(met))
            if "floor_ms" in b:
                met = b["floor_ratio"] <= b["goal_floor_ratio"]
                yield (f"{what}: {label}, beside one copy and a present", f"{b['game_ms']:.2f} ms",
                       f"copy+present {b['floor_ms']:.2f} ms", f"{b['floor_ratio']:.2f}x",
                       f"<= {b['goal_floor_ratio']:g}x", verdict(met))
            if "peak_ratio" in b:
                met = b["peak_ratio"] <= b["goal_peak_ratio"]
                yield (f"peak memory: {label}", f"{b['game_peak_MiB']:.1f} MiB",
                       f"bare SDL {b['bare_peak_MiB']:.1f} MiB", f"{b['peak_ratio']:.2f}x",
                       f"<= {b['goal_peak_ratio']:g}x", verdict(met))
            if "game_exit_ms" in b:
                extra = b["game_exit_ms"] - b["bare_exit_ms"]
                met = extra <= b["goal_exit_extra_ms"]
                yield (f"exit after quit: {label}", f"{b['game_exit_ms']:.1f} ms",
                       f"bare SDL {b['bare_exit_ms']:.1f} ms", f"+{extra:.1f} ms",
                       f"<= +{b['goal_exit_extra_ms']:g} ms", verdict(met))
    # Frames during a pour, in a window: the slowest frame beside a 60 Hz display's refresh.
    for b in runs(results, "bench_render_frame"):
        if "max_ms" not in b or b.get("error_occurred"):
            continue
        label = re.sub(r"^BM_|/iterations:\d+$", "", b["name"])
        renderer = b.get("label", "")
        yield (f"frames of a pour 1080x1920: {label} ({renderer})", f"max {b['max_ms']:.2f} ms",
               f"median {b['median_ms']:.2f}, p99 {b['p99_ms']:.2f} ms", f"{b['frames']:.0f} frames",
               f"max <= {b['goal_max_ms']:g} ms", verdict(b["max_ms"] <= b["goal_max_ms"]))
    # Level look-up: each stage beside the stage of 100 levels.
    for b in runs(results, "bench_level_store"):
        if "goal_us" not in b:
            continue
        label = re.sub(r"^BM_|/iterations:\d+$", "", b["name"])
        met = b["lookup_us"] < b["goal_us"] and b["ratio"] <= 1.5
        yield (f"level look-up: {label}", f"{b['lookup_us']:.2f} us",
               f"100 levels {b['anchor_100_us']:.2f} us", f"{b['ratio']:.2f}x",
               f"< {b['goal_us']:g} us, flat", verdict(met))
    # Hint search from positions of random play on every shipped level.
    for b in runs(results, "bench_hint"):
        if "p99_ms" not in b or b.get("error_occurred"):
            continue
        n = f"{b['positions']:.0f} positions"
        yield ("hint search: p99", f"{b['p99_ms']:.2f} ms", f"median {b['median_ms']:.3f} ms", n,
               f"<= {b['goal_p99_ms']:g} ms", verdict(b["p99_ms"] <= b["goal_p99_ms"]))
        yield ("hint search: longest", f"{b['max_ms']:.2f} ms",
               f"{b['expanded_max']:.0f} states expanded", n, f"<= {b['goal_max_ms']:g} ms",
               verdict(b["max_ms"] <= b["goal_max_ms"]))
        yield ("hint search: proven shortest", f"{100 * b['shortest_share']:.2f} %",
               f"{b['expanded_mean']:.0f} states on average", n,
               f">= {100 * b['goal_share']:g} %", verdict(b["shortest_share"] >= b["goal_share"]))
    frame = {re.sub(r"^BM_|/iterations:\d+$", "", b["name"]): b for b in runs(results, "bench_hint")
             if "main_thread_us" in b and not b.get("error_occurred")}
    if "FrameSearchOn" in frame and "FrameSearchOff" in frame:
        on, off = frame["FrameSearchOn"]["main_thread_us"], frame["FrameSearchOff"]["main_thread_us"]
        yield ("frame, main thread, hint search on its worker", f"{on:.2f} us",
               f"search off {off:.2f} us", f"{on - off:+.2f} us", "within 100 us",
               verdict(on - off <= 100))
    # Records: ours beside Mono's BinaryFormatter (the storage bench prints the table).
    storage = results / "bench_storage.txt"
    if storage.exists():
        for line in storage.read_text().splitlines():
            m = re.match(r"^(\w+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)x\s+>=10x", line)
            if m:
                op, ours, mono, ratio = m.group(1), *map(float, m.groups()[1:])
                yield (f"record {op}", f"{ours:.2f} us", f"Mono {mono:.2f} us",
                       f"{ratio:.1f}x faster", ">= 10x faster", verdict(ratio >= 10))


def main():
    results = Path(sys.argv[1] if len(sys.argv) > 1 else "build/bench-results")
    table = list(rows(results))
    print("\n== goals, each beside its anchor measured in the same run")
    if not table:
        print("(no goal figures: run the benches first)")
        return
    widths = [max(len(r[i]) for r in table) for i in range(6)]
    for r in table:
        print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
    # Context for the record loads: what the system calls alone cost.
    storage = results / "bench_storage.txt"
    if storage.exists():
        for line in storage.read_text().splitlines():
            if "bare open+fstat+read+close" in line:
                print("  " + line)


if __name__ == "__main__":
    main()
