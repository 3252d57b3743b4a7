#!/usr/bin/python3
"""Renders every model, quality and speed through ykrender and keeps or compares the files.

The input is a fixed stereo signal (pink noise with tones and silence, the same on every run) at
44.1, 48 and 96 kHz. Each case is one render of it: a model, "Quality" Normal or High, and slow,
fast, or slow switched to fast by the modulation wheel after one second, in blocks of 512 frames
(and one case in blocks of 37 frames). With --write the renders are kept in a folder; with
--against they are compared byte for byte with the renders of such a folder, and each one that
differs is reported with the size of the difference (its peak and RMS against the reference's
peak, in dB, and where in the file it lies). The exit status is 1 when any render differs.

  scripts/check-renders.py [--build build/release] --write FOLDER
  scripts/check-renders.py [--build build/release] --against FOLDER [--keep FOLDER]
"""

import argparse
import math
import os
import subprocess
import sys
import tempfile
import warnings

import numpy as np
from scipy.io import wavfile

MODELS = ["Walnut Tower", "Oak Console", "Black Compact"]
QUALITIES = ["Normal", "High"]
SPEEDS = {
    "slow": [],
    "fast": ["-t", "Slow/fast switch=On"],
    "switch": ["--cc", "1=127@1.0"],
}
RATES = [44100, 48000, 96000]
SECONDS = 3.0
BLOCK = 512


def make_input(rate):
    """Pink-ish noise, a 1 kHz and a 100 Hz tone and a stretch of silence, different per channel."""
    n = int(SECONDS * rate)
    generator = np.random.default_rng(rate)
    white = generator.standard_normal((2, n))
    spectrum = np.fft.rfft(white, axis=1)
    f = np.fft.rfftfreq(n, 1 / rate)
    shape = np.where(f >= 20, 1 / np.sqrt(np.maximum(f, 20)), 0)
    noise = np.fft.irfft(spectrum * shape, n, axis=1)
    noise *= 0.1 / np.sqrt(np.mean(noise ** 2))
    t = np.arange(n) / rate
    tones = 0.2 * np.sin(2 * np.pi * 1000 * t) + 0.2 * np.sin(2 * np.pi * 100 * t)
    signal = noise + np.stack([tones, np.roll(tones, 50)])
    signal[:, int(2.2 * rate):int(2.5 * rate)] = 0
    return signal.T.astype(np.float32)


def cases():
    for rate in RATES:
        for model in MODELS:
            for quality in QUALITIES:
                for speed, options in SPEEDS.items():
                    name = f"{rate}-{model.replace(' ', '')}-{quality}-{speed}"
                    yield name, rate, ["-t", f"Model={model}", "-t", f"Quality={quality}"] + options, BLOCK
    yield "48000-WalnutTower-Normal-switch-block37", 48000, ["-t", "Model=Walnut Tower"] + SPEEDS["switch"], 37


def render_all(build, folder):
    program = os.path.join(build, "tools", "render", "ykrender")
    bundle = os.path.join(build, "YKestrane.vst3")
    if not os.access(program, os.X_OK):
        raise SystemExit(f"check-renders: {program} is not built.")
    environment = dict(os.environ, XDG_DATA_DIRS=os.path.join(build, "data"))
    inputs = {}
    for rate in RATES:
        inputs[rate] = os.path.join(folder, f"input-{rate}.wav")
        wavfile.write(inputs[rate], rate, make_input(rate))
    names = []
    for name, rate, options, block in cases():
        target = os.path.join(folder, name + ".wav")
        command = [program, "--bundle", bundle, "--no-progress", "-n", str(block)] + options
        subprocess.run(command + [inputs[rate], target], check=True, env=environment,
                       stdout=subprocess.DEVNULL)
        names.append(name)
    for path in inputs.values():
        os.remove(path)
    return names


def read(path):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", wavfile.WavFileWarning)
        rate, data = wavfile.read(path)
    return rate, data.astype(np.float64)


def describe(reference_path, path):
    """The size and place of the difference between two renders."""
    rate, reference = read(reference_path)
    other_rate, data = read(path)
    if rate != other_rate or reference.shape != data.shape:
        return f"other format: {other_rate} Hz {data.shape} against {rate} Hz {reference.shape}"
    difference = data - reference
    peak = np.max(np.abs(reference))
    worst = np.max(np.abs(difference))
    rms = math.sqrt(np.mean(difference ** 2))
    differing = np.nonzero(np.any(difference != 0, axis=1))[0]
    db = lambda value: 20 * math.log10(max(value, 1e-30) / peak)
    return (f"peak {db(worst):.1f} dB, RMS {db(rms):.1f} dB against the reference's peak; "
            f"{len(differing)} frames differ, from {differing[0] / rate:.3f} s to {differing[-1] / rate:.3f} s")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                        "build", "release"))
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("--write", help="keep the renders in this folder")
    group.add_argument("--against", help="compare the renders with those in this folder")
    parser.add_argument("--keep", help="with --against: keep the new renders in this folder")
    arguments = parser.parse_args()
    build = os.path.realpath(arguments.build)

    if arguments.write:
        os.makedirs(arguments.write, exist_ok=True)
        render_all(build, arguments.write)
        print(f"check-renders: renders written to {arguments.write}")
        return 0

    with tempfile.TemporaryDirectory(prefix="yk-renders-") as temporary:
        folder = arguments.keep or temporary
        os.makedirs(folder, exist_ok=True)
        names = render_all(build, folder)
        differing = 0
        for name in names:
            reference = os.path.join(arguments.against, name + ".wav")
            path = os.path.join(folder, name + ".wav")
            if not os.path.exists(reference):
                print(f"MISSING {name}: no reference render")
                differing += 1
                continue
            with open(reference, "rb") as a, open(path, "rb") as b:
                same = a.read() == b.read()
            if same:
                print(f"same    {name}")
            else:
                differing += 1
                print(f"DIFFERS {name}: {describe(reference, path)}")
        print("check-renders: " + ("renders differ" if differing else "every render identical"))
        return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
