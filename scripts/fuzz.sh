#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer and runs each
# for a bounded time: the picture readers on pictures made by ImageMagick, the XML reader on small
# documents and the plug-in's stored hostile states (fuzz/seeds/state), the rich-text markup on the
# system's kinds of documents, the plug-in's state loader on stored states and those seeds, the GUI
# descriptions on small windows, the sets' cache reader on a file of small sets.
# The targets are part of the test build (build/asan), whose areas report their coverage to the fuzzer.
# Usage: scripts/fuzz.sh [seconds per target, default 60]. Findings land in build/asan/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build/asan/fuzz

if ! grep -q 'add_subdirectory(fuzz)' CMakeLists.txt; then
  echo "The top CMakeLists.txt does not include fuzz/ (add_subdirectory(fuzz))." >&2
  exit 1
fi

cmake --preset asan >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

# Seeds: small pictures of every kind the readers take, and one alpha-mask stream.
corpus="$build/corpus/pictures"
mkdir -p "$corpus" "$build/findings"
if command -v convert >/dev/null 2>&1; then
  source="$corpus/source.png"
  convert -size 13x7 -seed 3 plasma:fractal \( -size 13x7 gradient:gray90-gray5 \) \
          -alpha off -compose CopyOpacity -composite "$source"
  convert "$source" -alpha off PNG24:"$corpus/rgb.png"
  convert "$source" -depth 16 -interlace PNG PNG64:"$corpus/rgba16i.png"
  convert "$source" PNG8:"$corpus/palette.png"
  convert "$source" -colorspace Gray -define png:color-type=4 "$corpus/greyalpha.png"
  convert "$source" -alpha off -colorspace Gray -threshold 50% -define png:color-type=0 \
          -define png:bit-depth=1 "$corpus/grey1.png"
  convert "$source" -alpha off -quality 80 "$corpus/baseline.jpg"
  convert "$source" -alpha off -interlace JPEG "$corpus/progressive.jpg"
  convert "$source" -alpha off -colorspace Gray "$corpus/grey.jpg"
  convert "$source" -alpha off -colorspace CMYK "$corpus/cmyk.jpg"
  convert "$source" TGA:"$corpus/rgba.tga"
  convert "$source" -compress RLE TGA:"$corpus/rle.tga"
  convert "$source" -alpha off -type Palette -compress RLE TGA:"$corpus/palette.tga"
  convert "$source" -alpha off -colorspace Gray -type Grayscale TGA:"$corpus/grey.tga"
fi
printf 'MASK\003\000\000\000\002\000\000\000\000\000\000\000\000\000\000\000\000\100\200\300\377\007' \
  > "$corpus/mask.bin"

# A unit's time limit finds hangs, not slowness: a grown corpus holds states that take seconds of
# processing, and many times that on a busy machine.
# The targets run side by side, as many at once as the machine has cores, each for its own time;
# the script fails when any of them found something.
slots=$(nproc)
running=()
failures=0
wait_oldest() {
  wait "${running[0]}" || failures=$((failures + 1))
  running=("${running[@]:1}")
}
run() {
  local target=$1 corpus=$2 time=$3
  shift 3
  while [ "${#running[@]}" -ge "$slots" ]; do
    wait_oldest
  done
  "$build/$target" -max_total_time="$time" -rss_limit_mb=4096 -timeout=300 \
    -print_final_stats=1 -artifact_prefix="$build/findings/" "$@" "$corpus" &
  running+=("$!")
}

run fuzz_picture_readers "$corpus" "$seconds"

# WAV files of every encoding and header the render host reads itself.
wav="$build/corpus/wav"
mkdir -p "$wav"
for encoding in "-b 8 -e unsigned-integer" "-b 16" "-b 24" "-b 32" "-b 32 -e floating-point" "-b 64 -e floating-point"; do
  name=$(echo "$encoding" | tr -d ' -')
  sox -D -n -r 8000 -c 2 $encoding "$wav/$name.wav" synth 0.005 sine 300
  sox -D -n -r 8000 -c 3 $encoding "$wav/$name-3.wav" synth 0.002 sine 300
done
# The same layouts with an RF64 header (the sizes in a ds64 chunk), which pipes also bring; and
# with chunks of odd size before the samples, with their pad byte and without it.
python3 - "$wav" <<'SEEDS'
import glob, struct, sys
for path in sorted(glob.glob(sys.argv[1] + "/*.wav")):
    wav = open(path, "rb").read()
    data = wav.find(b"data")
    for name, chunk in (("list5", b"LIST" + struct.pack("<I", 5) + b"INFOa\0"),
                        ("junk7", b"junk" + struct.pack("<I", 7) + b"1234567\0"),
                        ("unpadded", b"LIST" + struct.pack("<I", 5) + b"INFOa")):
        odd = wav[:data] + chunk + wav[data:]
        odd = odd[:4] + struct.pack("<I", len(odd) - 8) + odd[8:]
        open(path[:-4] + "-" + name + ".wav", "wb").write(odd)
for path in sorted(glob.glob(sys.argv[1] + "/*.wav")):
    wav = open(path, "rb").read()
    data = wav.find(b"data")
    size = struct.unpack("<I", wav[data + 4:data + 8])[0]
    chunks = wav[12:data]
    ds64 = b"ds64" + struct.pack("<IQQQI", 28, 4 + 36 + len(chunks) + 8 + size, size, 0, 0)
    rf64 = b"RF64\xff\xff\xff\xffWAVE" + ds64 + chunks + b"data\xff\xff\xff\xff" + wav[data + 8:data + 8 + size]
    open(path[:-4] + "-rf64.wav", "wb").write(rf64)
SEEDS
run fuzz_wav_reader "$wav" "$seconds"

# The sets' cache: a whole file of small sets that the target writes itself, and cut copies of it.
sets="$build/corpus/sets"
mkdir -p "$sets"
YK_FUZZ_SEED_FOLDER="$sets" "$build/fuzz_sets_cache"
head -c 4096 "$sets/sets.yks" > "$sets/head.yks"
head -c 100 "$sets/sets.yks" > "$sets/key.yks"
run fuzz_sets_cache "$sets" "$seconds"

xml="$build/corpus/xml"
mkdir -p "$xml"
printf '<?xml version="1.0" encoding="utf-8"?>\n<settings a="1"><b c="&amp;&#9;"/>text</settings>' > "$xml/plain.xml"
python3 -c "import sys,zlib; sys.stdout.buffer.write(zlib.compress(open(sys.argv[1],'rb').read(), 9))" \
  "$xml/plain.xml" > "$xml/compressed.bin"
# Hostile documents, made here rather than stored: a line of 5,000 characters, and zlib streams
# that inflate far past the limits (one huge line, a document that runs on after its root).
python3 - "$xml" <<'SEEDS'
import sys, zlib
folder = sys.argv[1]
def write(name, data):
    open(folder + "/" + name, "wb").write(data)
write("long-line.xml", b'<settings a="' + b"a" * 5000 + b'"/>')
write("bomb-line.bin", zlib.compress(b'<settings a="' + b"a" * (8 << 20) + b'"/>', 9))
write("bomb-run-on.bin", zlib.compress(b"<settings/>" + b" " * (8 << 20), 9))
SEEDS
cp fuzz/seeds/state/* "$xml/"
# The XML reader and the rich-text markup share one target's time: the markup is the product's own
# text, and the XML target already runs the shared tokenizer.
markup_seconds=$(( seconds / 4 > 0 ? seconds / 4 : 1 ))
run fuzz_xml_reader "$xml" "$(( seconds - markup_seconds > 0 ? seconds - markup_seconds : 1 ))" -dict=fuzz/FuzzXmlReader.dict

# Rich-text markup: the system's own kinds of documents (styles, tag sets, tables, lists, blocks).
stml="$build/corpus/stml"
mkdir -p "$stml"
printf '<b>{0}</b> <alpha value=120><i>({1})' > "$stml/caption.stml"
printf '<center invert=1 singleline=1><l2>Title' > "$stml/title.stml"
printf '<tr padding=0 cellspaces=0 height=100%%><td valign=center width=MaxStdIconSizeX fillalpha=50 padding=3><center><img number=0 align=center valign=center></center></td><td valign=center><left>{0}</td></tr>' > "$stml/menu-row.stml"
printf '<tagset name="name"><b><cred></tagset><tagset name="control"><cgreen></tagset><name><img icon=presets /> Presets button</name> loads presets. Hold <control>Ctrl</control>.' > "$stml/help.stml"
printf '<header1>Head</header1><li size=1>one</li><li>two</li><hline size=2><indicator value=0.75 width=100%% height=8><rectangle color=00FF0080 bordercolor=000000 width=20 height=5>text&#10;next' > "$stml/blocks.stml"
run fuzz_stml "$stml" "$markup_seconds" -dict=fuzz/FuzzSTML.dict

# The state loader: a stored state of a new instance, plain and compressed, and a bare root.
state="$build/corpus/state"
mkdir -p "$state"
printf '<settings/>' > "$state/root.xml"
printf '<settings PresetIndex="3" ChannelMode="Stereo" parameterWidth="0.5"><Preset0 parameterModel="1"/><ProgramChange Enabled="1" Folder="X"/></settings>' > "$state/plain.xml"
python3 -c "import sys,zlib; sys.stdout.buffer.write(zlib.compress(open(sys.argv[1],'rb').read(), 9))" \
  "$state/plain.xml" > "$state/compressed.bin"
# States past the plug-in's 16 MB limit (a huge line, zeros after the root) and a long line within it.
python3 - "$state" <<'SEEDS'
import sys, zlib
folder = sys.argv[1]
def write(name, data):
    open(folder + "/" + name, "wb").write(zlib.compress(data, 9))
write("bomb-line.bin", b'<settings Name="' + b"a" * (24 << 20) + b'"/>')
write("bomb-run-on.bin", b'<settings parameterWidth="0.5"/>' + b"\0" * (64 << 20))
write("long-line.bin", b'<settings Name="' + b"a" * (1 << 20) + b'"/>')
SEEDS
# Hostile numbers and counts in the modulation settings, kept in the repository.
cp fuzz/seeds/state/* "$state/"
run fuzz_state_loader "$state" "$seconds" -dict=fuzz/FuzzStateLoader.dict

# Style files: small libraries with a definition, a nine-slice picture, a knob strip, an icon
# mask and the cursors every style needs (the product's own files are too large to mutate well).
style="$build/corpus/style"
mkdir -p "$style"
python3 - "$style" <<'SEEDS'
import struct, sys
folder = sys.argv[1]
def tga(w, h, rgba=(120, 80, 40, 255)):
    return struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, w, h, 32, 0x28) + bytes(rgba) * (w * h)
def mask(w, h):
    return b"MASK" + struct.pack("<iiii", w, h, 0, 0) + bytes(range(w * h))
def library(name, body, resources):
    index, data = "", b""
    for rid, payload, extra in resources:
        index += '<resource id="%s" offset="%d" size="%d" %s/>' % (rid, len(data), len(payload), extra)
        data += payload
    frames = "".join('<%s><smallcaption captionheight="14"/><normalcaption captionheight="20"/><largecaption captionheight="26"/></%s>' % (f, f)
                     for f in ("window", "panel", "control", "edit", "menu"))
    text = ('<style IconSize10="1" MainColor2="F1E6CF"><defaultcontrolsizes/><minimalcontrolsizes/><fonts><normal/><bold/><italic/>'
            '<small/><large1/><large2/><large3/></fonts><hscrollbar arrowsize="0"/><vscrollbar arrowsize="0"/>' + frames + body +
            '<resources>' + index + '</resources></style>').encode()
    open(folder + "/" + name, "wb").write(struct.pack("<iii", 0, len(text), len(data)) + text + data)
cursors = [("cursor" + c, tga(4, 4), 'hotx="1" hoty="2"') for c in
           "arrow wait cross ibeam link no pen eraser selection move size arrowud arrowlr hollow".split()]
library("plain.ystyle", "", cursors)
library("pictures.ystyle",
        '<button><image><normal><image id="b" hcorner="3" vcorner="3" fill="Pattern" changecontrast="2"/></normal></image></button>'
        '<knob enablemultiimage="1" enablepointer="1"><image><normal><image id="k"/></normal></image></knob>'
        '<tracker enablevaluebutton="1" enablepointer="1" resizepointery="1"><valuebutton><normal><image id="b"/></normal></valuebutton></tracker>',
        cursors + [("b", tga(10, 10), ""), ("k", tga(8, 40), ""), ("icon10_left", mask(10, 10), ""), ("bitmapyes", tga(3, 3), "")])
SEEDS
run fuzz_style_library "$style" "$markup_seconds"

# GUI descriptions: the standard controls in nested layouts, and the hostile shapes a description
# can take (many labels, a grid whose spans reach far past its rows, a line of comments, elements
# of many attributes), small enough for the fuzzer to mutate.
gui="$build/corpus/gui"
mkdir -p "$gui"
python3 - "$gui" <<'SEEDS'
import sys
folder = sys.argv[1]
def write(name, text):
    open(folder + "/" + name, "w").write(text)
write("standard.xml", '<window><menubar id="bar"><item text="File"><item text="Open" id="1"/></item></menubar><top>'
      '<label id="l" text="Drive"/><panel><left><button text="Go"/><checkbox text="Slow"/></left></panel>'
      '<knob label="Speed"><value type="int" min="0" max="10" value="4"/></knob><edit text="Horn"/>'
      '<grid columns="3" rows="2"><label hspan="2" text="a"/><label vspan="2" text="b"/><label text="c"/></grid></top></window>')
write("many-labels.xml", "<window><top>" + '<label text="x"/>' * 2000 + "</top></window>")
write("far-spans.xml", '<window><grid columns="1">' + '<label vspan="32767" text="y"/>' * 500 + "</grid></window>")
write("comments.xml", "<window>" + "<!---->" * 5000 + "<![CDATA[t]]>" * 1000 + "<label/></window>")
write("attributes.xml", "<window><top><label " + " ".join('a%d="1"' % i for i in range(3000)) + "/></top></window>")
SEEDS
run fuzz_gui_description "$gui" "$markup_seconds" -dict=fuzz/FuzzXmlReader.dict

while [ "${#running[@]}" -gt 0 ]; do
  wait_oldest
done
if [ "$failures" -ne 0 ]; then
  echo "$failures fuzz target(s) failed; findings in $build/findings/." >&2
  exit 1
fi
