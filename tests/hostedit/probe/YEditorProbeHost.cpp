// A VST 2.4 host in a process of its own, for the editor tests that change what the dynamic loader
// finds (LD_LIBRARY_PATH is read when a process starts): loads the plug-in library, asks for an
// editor in the window given, then processes a block. It prints "editor 1" or "editor 0" and
// "processed" with the output's peak, and exits with 0 when it got that far. Before and after the
// editor opens it prints a "stage" line: the process's resident memory and its peak (kB), its
// threads and whether an OpenGL library or LLVM is mapped; a "rect" line with the editor's rectangle
// before the open and right after it, and a "size window" line for each size the editor asks of
// the host, which keeps its window as it is.
//   YEditorProbeHost <plug-in library> <window id>
#include "hosts/vst2/sdk/YVST2Effect.h"
#include "hosts/vst2/sdk/YVST2Rect.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{

vst2::IntPtr HostCallback(vst2::Effect*, vst2::Int32 opcode, vst2::Int32 index, vst2::IntPtr value, void*, float)
{
    // A host whose window keeps its size: the request is told, and refused.
    if (opcode == vst2::kHostSizeWindow)
    {
        std::printf("size window %d %d\n", int(index), int(value));
        std::fflush(stdout);
    }
    return opcode == vst2::kHostVersion ? 2400 : 0;
}

// "rect <name> <width> <height>": the editor's rectangle as effEditGetRect answers it.
void PrintRect(const char* name, vst2::Effect* effect)
{
    vst2::Rect* rect = nullptr;
    if (effect->Dispatcher(effect, vst2::kEffectEditGetRect, 0, 0, &rect, 0.0f) == 1 && rect != nullptr)
        std::printf("rect %s %d %d\n", name, rect->Right - rect->Left, rect->Bottom - rect->Top);
    std::fflush(stdout);
}

// "stage <name> rss <kB> hwm <kB> threads <n> gl <0|1>", from /proc/self.
void PrintStage(const char* name)
{
    long rss = -1, hwm = -1, threads = -1;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
    {
        const auto value = [&line](const char* key, long& into)
        {
            if (line.rfind(key, 0) == 0)
                into = std::strtol(line.c_str() + std::string(key).size(), nullptr, 10);
        };
        value("VmRSS:", rss);
        value("VmHWM:", hwm);
        value("Threads:", threads);
    }
    bool gl = false;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        for (const char* library : {"/libGL.so", "/libGLX", "/libGLX_mesa", "/libLLVM", "_dri.so", "/libgallium"})
            gl = gl || line.find(library) != std::string::npos;
    std::printf("stage %s rss %ld hwm %ld threads %ld gl %d\n", name, rss, hwm, threads, gl ? 1 : 0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    auto entry = library ? reinterpret_cast<vst2::MainProc>(dlsym(library, "VSTPluginMain")) : nullptr;
    vst2::Effect* effect = entry ? entry(&HostCallback) : nullptr;
    if (effect == nullptr)
    {
        std::fprintf(stderr, "No effect: %s\n", library ? "no entry" : dlerror());
        return 3;
    }
    const auto dispatch = [effect](vst2::Int32 opcode, vst2::Int32 index = 0, vst2::IntPtr value = 0,
                                   void* pointer = nullptr, float option = 0.0f)
    { return effect->Dispatcher(effect, opcode, index, value, pointer, option); };
    dispatch(vst2::kEffectOpen);
    PrintStage("closed");

    // What a host does before it opens the editor: the size, then the editor in its window.
    PrintRect("asked", effect);
    PrintStage("asked");
    void* window = reinterpret_cast<void*>(std::strtoul(argv[2], nullptr, 0));
    const bool opened = dispatch(vst2::kEffectEditOpen, 0, 0, window) == 1;
    std::printf("editor %d\n", opened ? 1 : 0);
    std::fflush(stdout);
    if (opened)
    {
        PrintRect("open", effect);
        dispatch(vst2::kEffectEditIdle);
        PrintStage("open");
        dispatch(vst2::kEffectEditClose);
    }

    // Processing goes on whatever became of the editor.
    const int frames = 512;
    dispatch(vst2::kEffectSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatch(vst2::kEffectSetBlockSize, 0, frames);
    dispatch(vst2::kEffectMainsChanged, 0, 1);
    const int inputCount = std::max(effect->InputCount, 1), outputCount = std::max(effect->OutputCount, 1);
    std::vector<std::vector<float>> inputs(inputCount, std::vector<float>(frames)),
        outputs(outputCount, std::vector<float>(frames));
    for (auto& channel : inputs)
        for (int i = 0; i < frames; ++i)
            channel[i] = 0.5f * std::sin(0.05f * float(i));
    std::vector<float*> in, out;
    for (auto& channel : inputs)
        in.push_back(channel.data());
    for (auto& channel : outputs)
        out.push_back(channel.data());
    float peak = 0.0f;
    bool finite = true;
    for (int block = 0; block < 8; ++block)
    {
        effect->ProcessReplacing(effect, in.data(), out.data(), frames);
        for (const auto& channel : outputs)
            for (float sample : channel)
            {
                finite = finite && std::isfinite(sample);
                peak = std::max(peak, std::fabs(sample));
            }
    }
    std::printf("processed %s %.3f\n", finite ? "finite" : "non-finite", double(peak));
    dispatch(vst2::kEffectMainsChanged, 0, 0);
    dispatch(vst2::kEffectClose);
    return 0;
}
