#!/bin/sh
# The rotary measurement (scripts/measure-rotary.py) over the built plug-in and its data file:
# every model, fast and slow, held to the cabinet's limits (Doppler swing of the horn, the bass
# rotor's level modulation in antiphase, equal channels, response, level, mono sum, Dynamics 0,
# the horn's images of the frame rate at either quality). Short renders, so that a sanitizer build finishes in a few minutes.
# Usage: YRotaryMeasurementCheck.sh SOURCE_FOLDER BUILD_FOLDER WORK_FOLDER. Exit 77: no numpy or
# scipy (Debian's python3-numpy and python3-scipy).
python=/usr/bin/python3
source=$1 build=$2 work=$3
"$python" -c "import numpy, scipy" 2>/dev/null || { echo "numpy or scipy is missing (python3-numpy, python3-scipy)."; exit 77; }
rm -rf "$work" && mkdir -p "$work/data" "$work/tmp" || exit 1
export HOME="$work" XDG_DATA_HOME="$work/data" TMPDIR="$work/tmp"
exec "$python" "$source/scripts/measure-rotary.py" --build "$build" --no-peers --check --seconds 4
