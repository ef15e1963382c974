#!/usr/bin/env python3
"""Times whole larkspur-cli processes against Praat doing the same work, in turns, and their
peak memory.

  synth of a 60 s table at 22050 Hz (8 formants) against Praat's KlattGrid synthesis of the
      same motion (a script made by make_table.py);
  analyze (spectrogram + formants + pitch) of 10 s and 1 s of that synthesis against Praat's
      To Spectrogram, To Formant (burg) and To Pitch;
  synth -j 1 of 100 tables of 0.5 s into a new folder each round (the batch path and the
      writing of many files);
  synth of a 600 s table: peak memory (maximum resident set, as /usr/bin/time -v reports it).

Usage: whole_process.py LARKSPUR_CLI [ROUNDS] [OTHER_LARKSPUR_CLI]
A second batch tool (an older build) is timed in the same turns, for a before/after figure.
"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))

ANALYSIS_SCRIPT = """form Analysis
    sentence Sound_file in.wav
endform
sound = Read from file: sound_file$
spectrogram = To Spectrogram: 0.005, 5000, 0.002, 20, "Gaussian"
selectObject: sound
formant = To Formant (burg): 0, 5, 5500, 0.025, 50
selectObject: sound
pitch = To Pitch (ac): 0, 75, 15, "no", 0.03, 0.45, 0.01, 0.35, 0.14, 600
"""


def run(command):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return (time.perf_counter() - start) * 1000


def peak_kb(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    return after if after > before else None


def timed_in_turns(commands, rounds, before=None):
    """Median and fastest time of each named command, run in turns; before(name), when given,
    is called ahead of each run, untimed."""
    times = {name: [] for name in commands}
    for _ in range(rounds):
        for name, command in commands.items():
            if before:
                before(name)
            times[name].append(run(command))
    return {name: (statistics.median(t), min(t)) for name, t in times.items()}


def main():
    cli = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    other = sys.argv[3] if len(sys.argv) > 3 else None
    work = tempfile.mkdtemp()
    f = lambda name: os.path.join(work, name)
    subprocess.run([sys.executable, os.path.join(HERE, "make_table.py"), "60", f("t60.kpf"),
                    f("t60.praat"), f("praat60.wav")], check=True)
    subprocess.run([sys.executable, os.path.join(HERE, "make_table.py"), "600", f("t600.kpf")],
                   check=True)
    sys.path.insert(0, HERE)
    import make_table
    os.mkdir(f("short"))
    shorts = []
    for k in range(100):
        shorts.append(f(f"short/s{k:03d}.kpf"))
        make_table.write_table(0.5, shorts[-1])
    with open(f("analysis.praat"), "w") as out:
        out.write(ANALYSIS_SCRIPT)
    subprocess.run([cli, "synth", f("t60.kpf"), "-o", f("s60.wav")], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["sox", f("s60.wav"), f("s10.wav"), "trim", "0", "10"], check=True)
    subprocess.run(["sox", f("s60.wav"), f("s1.wav"), "trim", "0", "1"], check=True)

    tools = {"larkspur": cli}
    if other:
        tools["other"] = other
    commands = {}
    for label, tool in tools.items():
        commands[f"synth 60 s ({label})"] = [tool, "synth", f("t60.kpf"), "-o", f("o60.wav")]
    commands["synth 60 s (Praat KlattGrid)"] = ["praat", "--run", f("t60.praat")]
    for seconds in ("10", "1"):
        wav = f(f"s{seconds}.wav")
        for label, tool in tools.items():
            commands[f"analyze {seconds} s ({label})"] = [
                tool, "analyze", wav, "--spectrogram", f("sg.tsv"), "--formants", f("fm.tsv"),
                "--pitch", f("p.tsv")]
        commands[f"analyze {seconds} s (Praat)"] = ["praat", "--run", f("analysis.praat"), wav]
    for label, tool in tools.items():
        commands[f"synth -j 1 100 x 0.5 s ({label})"] = [tool, "synth", "-j", "1", *shorts, "-o",
                                                        f(f"out_{label}")]

    def fresh_folder(name):
        if name.startswith("synth -j 1"):
            label = name[name.index("(") + 1:-1]
            subprocess.run(["rm", "-rf", f(f"out_{label}")], check=True)
            os.mkdir(f(f"out_{label}"))

    load = os.getloadavg()
    print(f"load average before: {load[0]:.1f} {load[1]:.1f} {load[2]:.1f} "
          f"on {os.cpu_count()} cores; {rounds} rounds in turns")
    results = timed_in_turns(commands, rounds, fresh_folder)
    for name, (median, fastest) in results.items():
        print(f"{name:36s} median {median:7.1f} ms   fastest {fastest:7.1f} ms")
    for label, tool in tools.items():
        kb = peak_kb(["/usr/bin/time", "-f", "%M", "-o", f("mem.txt"), tool, "synth",
                      f("t600.kpf"), "-o", f("o600.wav")])
        with open(f("mem.txt")) as mem:
            print(f"synth 600 s ({label}): peak resident {int(mem.read()) / 1024:.1f} MB")
    load = os.getloadavg()
    print(f"load average after: {load[0]:.1f} {load[1]:.1f} {load[2]:.1f}")
    subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    main()
