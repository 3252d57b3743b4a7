#!/usr/bin/python3
"""Measures rotary-speaker renderers with one analysis and prints one table.

Renders sine tones (1 kHz for the horn, 100 Hz for the bass rotor, -12 dBFS, each on its own) and
pink noise (-12 dBFS RMS, the same signal on both channels) at 48 kHz through YKestrane (the render
host ykrender over the built VST 3 bundle) and, where they are installed, through setBfree's whirl
and Calf's rotary speaker (LV2, through Debian's lv2file), and prints for each model and speed:

  rate       the rotation rate (Hz) found in the tone's frequency modulation
  FM fund    the rotation-rate component of the relative instantaneous frequency, per channel
             (percent; 2 pi r f / c for a mouth at radius r turning at f)
  FM swing   half the peak-to-peak instantaneous frequency of the turn-averaged curve (percent)
  AM         the amplitude modulation: the envelope's rotation-rate component a (relative to the
             mean envelope) as the level swing 20 log10((1 + a) / (1 - a)) dB, per channel
  L/R phase  the phase of the right channel's rotation-rate component against the left's, for the
             frequency and for the amplitude modulation (degrees, 180 is antiphase)
  oob        the power outside the tone +-150 Hz (interpolation and other products) against the
             whole (dB)
  sidebands  YKestrane's frame-rate sidebands (the tone +- turns per second x frames, +-60 Hz)
             against the tone, "Quality" Normal and High, measured on the 1 kHz tone alone
  tick       on the same renders, the power above 6 kHz (the images of the frame rate) against
             the tone's: over the whole render, and in the loudest 48th of a horn turn
  level      the pink noise's output power (both channels) against its input power (dB)
  mono       the mono-sum loss: the level of the mono sum (L + R) / 2 against the channels' mean
             level, 10 log10(((P_L + P_R) / 2) / P_((L+R)/2)) dB: 0 for equal channels, 3 for
             unrelated ones, more where they cancel
  L-R        the largest third-octave difference of the channels' long-term spectra, 40 Hz-10 kHz
  response   the third-octave response to pink noise (both channels' power against the input's)

YKestrane's tones are measured with one rotor alone ("Balance" at its ends), so that each figure
belongs to one rotor, and with both rotors on the two tones together (a line below). The peers
run with their own settings for slow and fast (setBfree's motors "slow" and "fast", Calf's speed
modes "Chorale" and "Tremolo") and are measured after PEER_SETTLE seconds, once their rotors
have reached their speed (setBfree's drum takes about twenty seconds). With --check the script
holds the product to its limits (see LIMITS below) and exits with status 1 when one fails.

With --switches (or --switches-only, which measures nothing else) it also switches each model's
horn from slow to fast and back (the modulation wheel) at times that land at different horn angles
and prints the images above 6 kHz of the 1 kHz tone in the loudest 48th of a turn while the speed
changes, against those at the steady speeds.

  scripts/measure-rotary.py [--build build/release] [--models all|NAME,...] [--speeds fast,slow]
                            [--seconds S] [--no-peers] [--check] [--response]
                            [--switches | --switches-only]
"""

import argparse
import math
import os
import shutil
import subprocess
import sys
import tempfile
import warnings

import numpy as np
from scipy.io import wavfile
from scipy import signal as sps

RATE = 48000
SPEED_OF_SOUND = 343.0
LEVEL = 10 ** (-12 / 20)
HORN_TONE = 1000.0
DRUM_TONE = 100.0
# The models: name, horn radius and drum radius (m), as tools/kestranedata/YKestraneModels.h has them.
MODELS = [("Walnut Tower", 0.15, 0.20), ("Oak Console", 0.16, 0.19), ("Black Compact", 0.14, 0.21)]
# The effect's default rotation rates (Hz): horn slow and fast, and the bass rotor's factors.
HORN_RATES = {"slow": 2 ** -0.5145731728297583, "fast": 2 ** 2.584962500721156}
DRUM_FACTORS = {"slow": 2 ** -0.269, "fast": 2 ** -0.2}
# The normalised values of "Slow rate" and "Slow rate bass" that are the default fast rates.
FAST_RATE_SLOW_NORMALISED = (2.584962500721156 + 3.321928094887362) / (4.321928094887362 + 3.321928094887362)
FAST_BASS_SLOW_NORMALISED = (-0.2 + 2) / 4
TICK_BAND = 6000.0
THIRD_OCTAVES = [20, 25, 31.5, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630, 800,
                 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000]

# The product's limits (--check).
LIMITS = {
    "rate_tolerance": 0.05,      # the modulation's rate found within 5 % of the rotor's
    "fm_tolerance": 0.15,        # horn FM fundamental within 15 % of 2 pi r f / c
    "drum_am": (3.0, 8.0),       # dB, each channel
    "drum_am_balance": 2.0,      # dB between the channels
    "antiphase": (150.0, 210.0), # degrees between the channels' drum AM
    "lr_spectrum": 2.0,          # dB, third octaves 40 Hz-10 kHz
    "hollow": 6.0,               # dB below the 200 Hz-4 kHz mean, 63 Hz-5 kHz (and 50 Hz)
    "level": 2.0,                # dB, pink noise out against in
    "mono_loss": 1.0,            # dB
    "dynamics_zero_am": 1.0,     # dB
    "tick": -90.0,               # dB, the images above 6 kHz in the loudest part of a turn (fast)
    # dB, the same while the speed changes ("Quality" Normal and High), or no louder than at the
    # steady speeds before and after the change
    "switch_tick": -90.0,
}


def pink_noise(seconds, seed=1):
    """Periodic pink noise, 20 Hz-20 kHz, at LEVEL RMS: every frequency of the file's length at
    the magnitude 1 / sqrt(f) with a random phase, so that band powers carry no chance error."""
    n = int(seconds * RATE)
    phases = np.random.default_rng(seed).uniform(0, 2 * np.pi, n // 2 + 1)
    spectrum = np.exp(1j * phases)
    f = np.fft.rfftfreq(n, 1 / RATE)
    shape = np.zeros_like(f)
    band = (f >= 20) & (f <= 20000)
    shape[band] = 1 / np.sqrt(f[band])
    x = np.fft.irfft(spectrum * shape, n)
    return x * (LEVEL / np.sqrt(np.mean(x ** 2)))


def tone(frequency, seconds):
    t = np.arange(int(seconds * RATE)) / RATE
    return LEVEL * np.sin(2 * np.pi * frequency * t)


def write_wav(path, mono):
    wavfile.write(path, RATE, np.stack([mono, mono], axis=1).astype(np.float32))


def read_wav(path):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", wavfile.WavFileWarning)
        rate, data = wavfile.read(path)
    if rate != RATE:
        raise RuntimeError(f"{path}: rate {rate}")
    data = data.astype(np.float64)
    if data.dtype.kind == "i":
        data /= 2 ** 31
    if data.ndim == 1:
        data = np.stack([data, data], axis=1)
    return data[:, 0], data[:, 1]


class Product:
    """YKestrane through ykrender."""

    name = "YKestrane"

    def __init__(self, build):
        build = os.path.realpath(build)
        self.program = os.path.join(build, "tools", "render", "ykrender")
        self.bundle = os.path.join(build, "YKestrane.vst3")
        self.environment = dict(os.environ, XDG_DATA_DIRS=os.path.join(build, "data"))
        if not os.access(self.program, os.X_OK):
            raise SystemExit(f"measure-rotary: {self.program} is not built.")

    def render(self, source, target, model, speed, settings=(), extra=()):
        # The settings go into a state chunk (the settings reach the plug-in with its first
        # block: a short render makes the chunk) that the render applies before processing
        # starts, so that the model is loaded from the first sample. The rotors would take the acceleration
        # time to reach the fast rates from the slow ones: "fast" sets the default fast rates as
        # the slow ones instead, so that they turn at their speed from the start.
        command = [self.program, "--bundle", self.bundle, "--no-progress"]
        state = target + ".state"
        settings = [("t", f"Model={model}")] + list(settings)
        if speed == "fast":
            settings += [("p", f"RateSlow={FAST_RATE_SLOW_NORMALISED}"),
                         ("p", f"RateSlowBass={FAST_BASS_SLOW_NORMALISED}")]
        make = list(command)
        for setting in settings:
            make += ["-p" if setting[0] == "p" else "-t", setting[1]]
        lead = os.path.join(os.path.dirname(target), "lead.wav")
        if not os.path.exists(lead):
            write_wav(lead, np.zeros(RATE // 50))
        subprocess.run(make + ["--save-state", state, lead, target], check=True,
                       env=self.environment, stdout=subprocess.DEVNULL)
        subprocess.run(command + ["--state", state] + list(extra) + [source, target], check=True,
                       env=self.environment, stdout=subprocess.DEVNULL)


# Seconds a peer renders before it is measured: its rotors change speed from where they start to
# the chosen speed over this time (setBfree's drum reaches 99 % of its fast speed after about 20 s).
PEER_SETTLE = 30


class Peer:
    """An LV2 rotary speaker through lv2file with its own settings for each speed."""

    def __init__(self, name, uri, mono, controls):
        self.name = name
        self.uri = uri
        self.mono = mono
        self.controls = controls

    def available(self):
        if shutil.which("lv2file") is None:
            return False
        listing = subprocess.run(["lv2file", "-l"], capture_output=True, text=True).stdout
        return self.uri in listing

    def render(self, source, target, speed):
        command = ["lv2file", "--ignore-clipping", "-b", "512", "-i", source, "-o", target]
        if self.mono:
            command.append("-m")
        for control, value in self.controls[speed].items():
            command += ["-p", f"{control}:{value}"]
        subprocess.run(command + [self.uri], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)


def peers():
    return [
        # Motors: 4 horn and drum slow, 8 both fast.
        Peer("setBfree whirl", "http://gareus.org/oss/lv2/b_whirl#simple", True,
             {"fast": {"rt_speed": 8}, "slow": {"rt_speed": 4}}),
        # Speed modes: 1 "Chorale", 2 "Tremolo".
        Peer("Calf rotary", "http://calf.sourceforge.net/plugins/RotarySpeaker", False,
             {"fast": {"vib_speed": 2}, "slow": {"vib_speed": 1}}),
    ]


def analytic(x, frequency, width):
    """The analytic signal of x's band frequency / width ... frequency * width."""
    spectrum = np.fft.fft(x)
    f = np.fft.fftfreq(len(x), 1 / RATE)
    keep = (f >= frequency / width) & (f <= frequency * width)
    taper = np.where(keep, 2.0, 0.0)
    return np.fft.ifft(spectrum * taper)


def blocks(values, size):
    count = len(values) // size
    return values[:count * size].reshape(count, size).mean(axis=1)


def component(values, times, rate):
    """Amplitude and phase (radians) of the component at rate, over whole turns where possible."""
    span = times[-1] - times[0]
    turns = math.floor(span * rate)
    if turns >= 1:
        keep = times - times[0] < turns / rate
        values, times = values[keep], times[keep]
    basis = np.stack([np.ones_like(times), np.cos(2 * np.pi * rate * times),
                      np.sin(2 * np.pi * rate * times)], axis=1)
    solution = np.linalg.lstsq(basis, values, rcond=None)[0]
    return math.hypot(solution[1], solution[2]), math.atan2(-solution[2], solution[1]), solution[0]


def find_rate(values, times, lowest=0.3, highest=12.0):
    """The rate whose component is strongest, on a fine grid refined once."""
    values = values - values.mean()
    grid = np.arange(lowest, highest, 0.01)
    powers = [abs(np.sum(values * np.exp(-2j * np.pi * r * times))) for r in grid]
    best = grid[int(np.argmax(powers))]
    fine = np.arange(best - 0.02, best + 0.02, 0.0005)
    powers = [abs(np.sum(values * np.exp(-2j * np.pi * r * times))) for r in fine]
    return float(fine[int(np.argmax(powers))])


def frame_count(radius):
    """The frames of a rotor in the data file (tools/kestranedata/YKestraneModels.h)."""
    frames = math.ceil(2 * math.pi * radius * 48000 / (SPEED_OF_SOUND * 0.75))
    return (frames + 15) // 16 * 16


def sidebands(channels, frequency, skip, spacing):
    """The power within 60 Hz of frequency +- spacing against the tone's power within 150 Hz,
    the louder channel (dB)."""
    worst = -math.inf
    for x in channels:
        x = x[int(skip * RATE):]
        power = np.abs(np.fft.rfft(x * sps.windows.blackmanharris(len(x)))) ** 2
        f = np.fft.rfftfreq(len(x), 1 / RATE)
        carrier = power[np.abs(f - frequency) <= 150].sum()
        side = sum(power[np.abs(f - abs(frequency + sign * spacing)) <= 60].sum() for sign in (-1, 1))
        worst = max(worst, 10 * math.log10(max(side, 1e-30) / carrier))
    return worst


def images(channels, skip, rate, bins=48):
    """The power above TICK_BAND against the whole power (the tone's), the louder channel (dB):
    over whole turns at rate, and in the loudest of bins equal parts of a turn. A linear-phase
    high-pass (Kaiser window, 140 dB below 5.75 kHz) takes the band."""
    taps = sps.firwin(2047, TICK_BAND, pass_zero=False, fs=RATE, window=("kaiser", 14.0))
    whole = peak = -math.inf
    for x in channels:
        x = x[int(skip * RATE):]
        high = sps.fftconvolve(x, taps, mode="valid")
        x = x[(len(taps) - 1) // 2:][:len(high)]
        count = len(whole_turns(high, rate))
        high, x = high[:count], x[:count]
        power = np.mean(x ** 2)
        whole = max(whole, 10 * math.log10(max(np.mean(high ** 2), 1e-30) / power))
        part = ((np.arange(count) / RATE * rate) % 1 * bins).astype(int)
        loudest = max(np.mean(high[part == b] ** 2) for b in range(bins))
        peak = max(peak, 10 * math.log10(max(loudest, 1e-30) / power))
    return whole, peak


def turn_parts(high, x, rates, bins=48):
    """The power of high against x's in each 1/bins of a turn of a rotor turning at rates (Hz, per
    sample): (centre in seconds, dB) for each part."""
    part = np.floor(np.cumsum(rates) / RATE * bins).astype(int)
    edges = np.concatenate([[0], np.flatnonzero(np.diff(part)) + 1, [len(x)]])
    result = []
    for a, b in zip(edges[:-1], edges[1:]):
        if b - a >= 16:
            result.append(((a + b) / 2 / RATE,
                           10 * math.log10(max(np.mean(high[a:b] ** 2), 1e-30) / np.mean(x[a:b] ** 2))))
    return np.array(result)


# The speed changes: the switch at these times (seconds) lands at horn angles a quarter of a turn
# apart at the slow rate and about a sixth of a turn apart at the fast one.
SWITCH_TIMES = [0.5 + j / HORN_RATES["slow"] / 4 for j in range(4)]
ACCELERATION = 3.0  # the default "Acceleration time" (seconds)
# After the change the rotor hands over for a few thousand samples more.
SWITCH_SETTLE = 0.2


def measure_switches(product, measurement, model):
    """The horn's images above TICK_BAND of the 1 kHz tone while the speed changes, "Quality"
    Normal and High, up and down, the switch (the modulation wheel) at each of SWITCH_TIMES: the
    loudest 48th of a turn during the change and at the steady speeds before and after it, over all
    switch times (dB against the tone), and when the loudest one came (seconds after the switch)."""
    seconds = max(SWITCH_TIMES) + ACCELERATION + SWITCH_SETTLE + 1.0
    source, _ = measurement.input("switch-horn", lambda: tone(HORN_TONE, seconds))
    taps = sps.firwin(2047, TICK_BAND, pass_zero=False, fs=RATE, window=("kaiser", 14.0))
    result = {}
    for quality in ("Normal", "High"):
        for direction in ("up", "down"):
            change = (-math.inf, 0.0)
            steady = -math.inf
            for at in SWITCH_TIMES:
                settings = [("p", "Balance=1"), ("t", f"Quality={quality}")]
                if direction == "down":
                    settings.append(("t", "Slow/fast switch=On"))
                wheel = f"1={127 if direction == 'up' else 0}@{at:.4f}"
                target = measurement.output(f"product-switch-{quality}-{direction}-{at:.3f}")
                product.render(source, target, model, "slow", settings, ["--cc", wheel])
                t = np.arange(int(seconds * RATE)) / RATE
                ramp = np.clip((t - at) / ACCELERATION, 0, 1)
                slow, fast = HORN_RATES["slow"], HORN_RATES["fast"]
                rates = slow + (fast - slow) * (ramp if direction == "up" else 1 - ramp)
                for x in read_wav(target):
                    x = x[:len(rates)]
                    high = sps.fftconvolve(x, taps, mode="same")
                    parts = turn_parts(high, x, rates[:len(x)])
                    # The high-pass's half length from the ends.
                    parts = parts[(parts[:, 0] > 0.15) & (parts[:, 0] < len(x) / RATE - 0.05)]
                    during = parts[(parts[:, 0] >= at) & (parts[:, 0] <= at + ACCELERATION + SWITCH_SETTLE)]
                    outside = parts[(parts[:, 0] < at) | (parts[:, 0] > at + ACCELERATION + SWITCH_SETTLE)]
                    loudest = int(np.argmax(during[:, 1]))
                    if during[loudest, 1] > change[0]:
                        change = (during[loudest, 1], during[loudest, 0] - at)
                    steady = max(steady, outside[:, 1].max())
            result[(quality, direction)] = {"change": change, "steady": steady}
    return result


def analyse_tone(channels, frequency, skip, rate=None):
    """Rate, FM fundamental and swing, AM, phases and out-of-band products of a tone."""
    step = 96  # 2 ms
    tracks = []
    for x in channels:
        z = analytic(x, frequency, 1.3)
        start, end = int(skip * RATE), len(x) - int(0.05 * RATE)
        phase = np.unwrap(np.angle(z[start:end]))
        instantaneous = np.diff(phase) * RATE / (2 * np.pi)
        envelope = np.abs(z[start:end - 1])
        frequencies = blocks(instantaneous, step) / frequency - 1
        levels = blocks(envelope, step)
        times = (np.arange(len(levels)) + 0.5) * step / RATE
        tracks.append((frequencies, levels, times, x[start:end]))
    if rate is None:
        rate = find_rate(tracks[0][0], tracks[0][2])
    result = {"rate": rate, "fm": [], "swing": [], "am": [], "fm_phase": [], "am_phase": [],
              "oob": []}
    for frequencies, levels, times, x in tracks:
        amplitude, phase, _ = component(frequencies, times, rate)
        result["fm"].append(100 * amplitude)
        result["fm_phase"].append(phase)
        bins = 48
        turn = ((times * rate) % 1 * bins).astype(int)
        averaged = np.array([frequencies[turn == b].mean() for b in range(bins) if np.any(turn == b)])
        result["swing"].append(100 * (averaged.max() - averaged.min()) / 2)
        amplitude, phase, mean = component(levels, times, rate)
        a = min(amplitude / mean, 0.999)
        result["am"].append(20 * math.log10((1 + a) / (1 - a)))
        result["am_phase"].append(phase)
        windowed = x * sps.windows.blackmanharris(len(x))
        power = np.abs(np.fft.rfft(windowed)) ** 2
        f = np.fft.rfftfreq(len(x), 1 / RATE)
        near = np.abs(f - frequency) <= 150
        result["oob"].append(10 * math.log10(max(power[~near].sum(), 1e-30) / power.sum()))
    for key in ("fm_phase", "am_phase"):
        difference = math.degrees(result[key][0] - result[key][1]) % 360
        result[key] = difference
    return result


def third_octaves(x):
    """Band powers of one periodogram over the whole signal, every sample weighed alike but for
    short tapers at the ends."""
    spectrum = np.fft.rfft(x * sps.windows.tukey(len(x), 0.05))
    power = np.abs(spectrum) ** 2
    f = np.fft.rfftfreq(len(x), 1 / RATE)
    bands = []
    for centre in THIRD_OCTAVES:
        band = (f >= centre * 2 ** (-1 / 6)) & (f < centre * 2 ** (1 / 6))
        bands.append(power[band].sum())
    return np.array(bands)


def whole_turns(values, rate):
    """values cut to a whole number of turns at rate (all of them when shorter than one)."""
    count = math.floor(len(values) / RATE * rate)
    return values[:int(count * RATE / rate)] if count >= 1 else values


def analyse_noise(source, channels, skip, rates):
    """Level, mono-sum loss, third-octave response and the channels' difference. Bands below the
    crossover are taken over whole turns of the bass rotor (rates[1]), the others over whole
    turns of the horn (rates[0]): a part of a turn would weigh the channels' antiphase level
    change unevenly."""
    start = int(skip * RATE)
    left, right = (c[start:] for c in channels)
    x = source[start:start + len(left)]
    low = np.array(THIRD_OCTAVES) < 800
    bands = []
    for signal in (x, left, right):
        bands.append(np.where(low, third_octaves(whole_turns(signal, rates[1])),
                              third_octaves(whole_turns(signal, rates[0]))))
    reference, bands = bands[0], bands[1:]
    response = 10 * np.log10((bands[0] + bands[1]) / 2 / reference)
    difference = np.abs(10 * np.log10(bands[0] / bands[1]))
    wide = [i for i, c in enumerate(THIRD_OCTAVES) if 40 <= c <= 10000]
    power_left, power_right = np.mean(left ** 2), np.mean(right ** 2)
    return {
        "level": 10 * math.log10((power_left + power_right) / 2 / np.mean(x ** 2)),
        "mono": 10 * math.log10((power_left + power_right) / 2 / np.mean(((left + right) / 2) ** 2)),
        "lr": float(difference[wide].max()),
        "response": response,
    }


def hollow(response):
    """Mean of the 200 Hz-4 kHz bands, the deepest band 63 Hz-5 kHz and the 50 Hz band against it."""
    index = {c: i for i, c in enumerate(THIRD_OCTAVES)}
    mean = np.mean([response[index[c]] for c in THIRD_OCTAVES if 200 <= c <= 4000])
    deepest = min(response[index[c]] for c in THIRD_OCTAVES if 63 <= c <= 5000)
    return mean, deepest - mean, response[index[50]] - mean


class Measurement:
    def __init__(self, folder, seconds):
        self.folder = folder
        self.seconds = seconds
        self.inputs = {}

    def input(self, name, make):
        if name not in self.inputs:
            path = os.path.join(self.folder, name + ".wav")
            samples = make()
            write_wav(path, samples)
            self.inputs[name] = (path, samples)
        return self.inputs[name]

    def output(self, name):
        return os.path.join(self.folder, name + ".wav")


def measure_product(product, measurement, model, speed):
    seconds = measurement.seconds
    skip = 0.15
    horn_rate = HORN_RATES[speed]
    drum_rate = horn_rate * DRUM_FACTORS[speed]
    horn_tone, _ = measurement.input("horn", lambda: tone(HORN_TONE, seconds))
    drum_tone, _ = measurement.input("drum", lambda: tone(DRUM_TONE, seconds))
    two_tones, _ = measurement.input("tones", lambda: (tone(HORN_TONE, seconds) + tone(DRUM_TONE, seconds)) / 2)
    noise_path, noise = measurement.input("noise", lambda: pink_noise(seconds))
    # Each rotor's figures on its own tone: a window around a sideband of the one catches no other.
    renders = {
        "horn": (horn_tone, [("p", "Balance=1")]),
        "drum": (drum_tone, [("p", "Balance=0")]),
        "horn_flat": (horn_tone, [("p", "Balance=1"), ("p", "Dynamics=0")]),
        "drum_flat": (drum_tone, [("p", "Balance=0"), ("p", "Dynamics=0")]),
        "horn_high": (horn_tone, [("p", "Balance=1"), ("t", "Quality=High")]),
        "mix": (two_tones, []),
        "noise": (noise_path, []),
    }
    outputs = {}
    for name, (source, settings) in renders.items():
        target = measurement.output(f"product-{name}")
        product.render(source, target, model, speed, settings)
        outputs[name] = read_wav(target)
    # The tones are at half the level in the two-tone input: each figure is relative.
    result = {
        "horn": analyse_tone(outputs["horn"], HORN_TONE, skip, horn_rate),
        "drum": analyse_tone(outputs["drum"], DRUM_TONE, skip, drum_rate),
        "horn_flat": analyse_tone(outputs["horn_flat"], HORN_TONE, skip, horn_rate),
        "drum_flat": analyse_tone(outputs["drum_flat"], DRUM_TONE, skip, drum_rate),
        "horn_high": analyse_tone(outputs["horn_high"], HORN_TONE, skip, horn_rate),
        "mix_horn": analyse_tone(outputs["mix"], HORN_TONE, skip, horn_rate),
        "mix_drum": analyse_tone(outputs["mix"], DRUM_TONE, skip, drum_rate),
        "noise": analyse_noise(noise, outputs["noise"], skip, (horn_rate, drum_rate)),
    }
    # Interpolating between frames modulates at the rate frames pass by.
    frame_rate = horn_rate * frame_count(next(m[1] for m in MODELS if m[0] == model))
    result["horn"]["sidebands"] = sidebands(outputs["horn"], HORN_TONE, skip, frame_rate)
    result["horn_high"]["sidebands"] = sidebands(outputs["horn_high"], HORN_TONE, skip, frame_rate)
    for name in ("horn", "horn_high"):
        result[name]["images"] = images(outputs[name], skip, horn_rate)
    # The modulations are fitted at the set rates; the table shows the rates found in them.
    result["horn"]["found_rate"] = analyse_tone(outputs["horn"], HORN_TONE, skip)["rate"]
    result["drum"]["found_rate"] = analyse_tone(outputs["drum"], DRUM_TONE, skip)["rate"]
    return result


def measure_peer(peer, measurement, speed):
    # The peers' rotors change speed at the start: a longer render, measured once they turn at
    # their speed.
    seconds = max(measurement.seconds, 3) + PEER_SETTLE
    skip = PEER_SETTLE
    horn_path, _ = measurement.input("peer-horn", lambda: tone(HORN_TONE, seconds))
    drum_path, _ = measurement.input("peer-drum", lambda: tone(DRUM_TONE, seconds))
    noise_path, noise = measurement.input("peer-noise", lambda: pink_noise(seconds, 2))
    outputs = {}
    for name, path in (("horn", horn_path), ("drum", drum_path), ("noise", noise_path)):
        target = measurement.output(f"{peer.name.replace(' ', '-')}-{name}-{speed}")
        peer.render(path, target, speed)
        outputs[name] = read_wav(target)
    horn = analyse_tone(outputs["horn"], HORN_TONE, skip)
    drum = analyse_tone(outputs["drum"], DRUM_TONE, skip)
    return {"horn": horn, "drum": drum,
            "noise": analyse_noise(noise, outputs["noise"], skip, (horn["rate"], drum["rate"]))}


def pair(values, digits=2):
    return "/".join(f"{v:.{digits}f}" for v in values)


def print_table(rows, show_response):
    header = (f"{'renderer':<30} {'speed':<5} {'horn Hz':>7} {'drum Hz':>7} {'horn FM %':>11} "
              f"{'swing %':>11} {'horn AM dB':>11} {'FM L/R':>6} {'drum FM %':>11} {'drum AM dB':>11} "
              f"{'AM L/R':>6} {'oob dB':>7} {'level':>6} {'mono':>5} {'L-R':>5} {'hollow':>6} "
              f"{'50Hz':>5} {'31Hz':>5}")
    print(header)
    for name, speed, r in rows:
        horn, drum, noise = r["horn"], r["drum"], r["noise"]
        mean, deepest, fifty = hollow(noise["response"])
        low = noise["response"][THIRD_OCTAVES.index(31.5)] - mean
        print(f"{name:<30} {speed:<5} {horn.get('found_rate', horn['rate']):7.2f} "
              f"{drum.get('found_rate', drum['rate']):7.2f} {pair(horn['fm']):>11} "
              f"{pair(horn['swing']):>11} {pair(horn['am'], 1):>11} {horn['fm_phase']:6.0f} "
              f"{pair(drum['fm'], 3):>11} {pair(drum['am'], 1):>11} {drum['am_phase']:6.0f} "
              f"{max(horn['oob']):7.1f} {noise['level']:6.1f} {noise['mono']:5.1f} {noise['lr']:5.1f} "
              f"{deepest:6.1f} {fifty:5.1f} {low:5.1f}")
        if "horn_flat" in r:
            print(f"{'':<30} {'':<5} Dynamics 0: horn AM {pair(r['horn_flat']['am'], 1)} dB, drum AM "
                  f"{pair(r['drum_flat']['am'], 1)} dB; frame-rate sidebands Normal "
                  f"{r['horn']['sidebands']:.1f} dB, High {r['horn_high']['sidebands']:.1f} dB "
                  f"(oob {max(r['horn_high']['oob']):.1f} dB)")
            print(f"{'':<30} {'':<5} above {TICK_BAND / 1000:g} kHz against the tone, whole turns and loudest "
                  f"48th of a turn: Normal {r['horn']['images'][0]:.1f} / {r['horn']['images'][1]:.1f} dB, "
                  f"High {r['horn_high']['images'][0]:.1f} / {r['horn_high']['images'][1]:.1f} dB")
            print(f"{'':<30} {'':<5} both rotors (as the peers): 1 kHz FM {pair(r['mix_horn']['fm'])} %, "
                  f"AM {pair(r['mix_horn']['am'], 1)} dB, L/R {r['mix_horn']['fm_phase']:.0f}; 100 Hz FM "
                  f"{pair(r['mix_drum']['fm'], 3)} %, AM {pair(r['mix_drum']['am'], 1)} dB, L/R "
                  f"{r['mix_drum']['am_phase']:.0f}")
    if show_response:
        print()
        print(f"{'third-octave response dB':<38}" + "".join(f"{c:>6g}" for c in THIRD_OCTAVES))
        for name, speed, r in rows:
            print(f"{name + ' ' + speed:<38}" + "".join(f"{v:6.1f}" for v in r["noise"]["response"]))


def print_switches(switches):
    print(f"above {TICK_BAND / 1000:g} kHz against the tone while the speed changes (switch at "
          + ", ".join(f"{t:.2f}" for t in SWITCH_TIMES) + " s), loudest 48th of a turn in dB "
          "(seconds after the switch), and at the steady speeds before and after:")
    for name, result in switches:
        cells = []
        for (quality, direction), r in result.items():
            cells.append(f"{quality} {direction} {r['change'][0]:6.1f} ({r['change'][1]:.2f} s), "
                         f"steady {r['steady']:6.1f}")
        print(f"  {'YKestrane ' + name:<28} " + "; ".join(cells))


def check_switches(model, result):
    failures = []
    for (quality, direction), r in result.items():
        limit = max(LIMITS["switch_tick"], r["steady"])
        if r["change"][0] > limit:
            failures.append(f"{model}: Quality {quality}'s images above {TICK_BAND / 1000:g} kHz reach "
                            f"{r['change'][0]:.1f} dB {r['change'][1]:.2f} s after switching {direction} "
                            f"(steady {r['steady']:.1f} dB)")
    return failures


def check(model, speed, radii, r):
    """The product's limits; answers the failures as sentences."""
    failures = []
    horn_rate = HORN_RATES[speed]
    for rotor, rate in (("horn", horn_rate), ("drum", horn_rate * DRUM_FACTORS[speed])):
        found = r[rotor]["found_rate"]
        if abs(found / rate - 1) > LIMITS["rate_tolerance"]:
            failures.append(f"{rotor} modulates at {found:.2f} Hz, turning at {rate:.2f} Hz")
    expected = 100 * 2 * math.pi * radii[0] * horn_rate / SPEED_OF_SOUND
    for channel, value in zip(("left", "right"), r["horn"]["fm"]):
        if abs(value / expected - 1) > LIMITS["fm_tolerance"]:
            failures.append(f"horn FM on the {channel} is {value:.3f} %, expected {expected:.3f} %")
    low, high = LIMITS["drum_am"]
    for channel, value in zip(("left", "right"), r["drum"]["am"]):
        if not low <= value <= high:
            failures.append(f"drum AM on the {channel} is {value:.1f} dB")
    if abs(r["drum"]["am"][0] - r["drum"]["am"][1]) > LIMITS["drum_am_balance"]:
        failures.append(f"drum AM differs by {abs(r['drum']['am'][0] - r['drum']['am'][1]):.1f} dB")
    low, high = LIMITS["antiphase"]
    if not low <= r["drum"]["am_phase"] <= high:
        failures.append(f"drum AM phase between the channels is {r['drum']['am_phase']:.0f} degrees")
    noise = r["noise"]
    if noise["lr"] > LIMITS["lr_spectrum"]:
        failures.append(f"left and right spectra differ by {noise['lr']:.1f} dB")
    mean, deepest, fifty = hollow(noise["response"])
    if deepest < -LIMITS["hollow"] or abs(fifty) > LIMITS["hollow"]:
        failures.append(f"response hollow {deepest:.1f} dB, 50 Hz at {fifty:.1f} dB")
    if abs(noise["level"]) > LIMITS["level"]:
        failures.append(f"pink noise level {noise['level']:.1f} dB")
    if noise["mono"] > LIMITS["mono_loss"]:
        failures.append(f"mono-sum loss {noise['mono']:.1f} dB")
    for rotor in ("horn_flat", "drum_flat"):
        for channel, value in zip(("left", "right"), r[rotor]["am"]):
            if value > LIMITS["dynamics_zero_am"]:
                failures.append(f"{rotor[:4]} AM at Dynamics 0 on the {channel} is {value:.1f} dB")
    for name, quality in (("horn", "Normal"), ("horn_high", "High")):
        peak = r[name]["images"][1]
        if speed == "fast" and peak > LIMITS["tick"]:
            failures.append(f"Quality {quality}'s images above {TICK_BAND / 1000:g} kHz reach {peak:.1f} dB")
    return [f"{model} {speed}: {failure}" for failure in failures]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    # A given build folder is taken from the current folder; the default is the clone's release.
    parser.add_argument("--build", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                        "build", "release"))
    parser.add_argument("--models", default="all")
    parser.add_argument("--speeds", default="fast,slow")
    parser.add_argument("--seconds", type=float, default=4.0)
    parser.add_argument("--no-peers", action="store_true")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--response", action="store_true", help="print the third-octave responses")
    parser.add_argument("--switches", action="store_true",
                        help="measure the horn's images while the speed changes (the only measurement with "
                             "--switches-only)")
    parser.add_argument("--switches-only", action="store_true")
    arguments = parser.parse_args()

    models = MODELS if arguments.models == "all" else [
        m for m in MODELS if m[0] in arguments.models.split(",")]
    if not models:
        raise SystemExit(f"measure-rotary: no model named {arguments.models}.")
    speeds = arguments.speeds.split(",")
    product = Product(arguments.build)
    rows = []
    failures = []
    with tempfile.TemporaryDirectory(prefix="yk-measure-") as folder:
        measurement = Measurement(folder, arguments.seconds)
        switches = []
        for name, horn, drum in models:
            if arguments.switches or arguments.switches_only:
                result = measure_switches(product, measurement, name)
                switches.append((name, result))
                if arguments.check:
                    failures += check_switches(name, result)
            if arguments.switches_only:
                continue
            for speed in speeds:
                result = measure_product(product, measurement, name, speed)
                rows.append((f"{product.name} {name}", speed, result))
                if arguments.check:
                    failures += check(name, speed, (horn, drum), result)
        if not arguments.no_peers and not arguments.switches_only:
            for peer in peers():
                if not peer.available():
                    print(f"{peer.name}: not installed", file=sys.stderr)
                    continue
                for speed in speeds:
                    rows.append((peer.name, speed, measure_peer(peer, measurement, speed)))
    if rows:
        print_table(rows, arguments.response)
    if switches:
        print_switches(switches)
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
