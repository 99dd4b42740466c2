// Audio output through SDL2. One device, opened the first time a program
// sounds anything, is fed by our own callback, which mixes the queue of tones
// with the one wave voice. A single device matters: two devices on one output
// interfere with each other.
//
// SDL is loaded at the first sound, not linked: a program that never sounds
// starts without it and the display and sound-server libraries it brings.
// Where the library is missing, or no device can be opened, both calls do
// nothing, and nothing reaches standard error: a message there would spoil
// the program's screen.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <dlfcn.h>
#include <string>
#include <vector>

#include <SDL.h>

#include "sound/sound.h"

namespace console::sound {
namespace {

constexpr int sample_rate = 48000;
constexpr int buffer_frames = 480;  // 10 ms: a tone starts within 10 ms of its beep
constexpr std::int64_t fade_frames = sample_rate / 500;  // 2 ms ramps, against clicks
constexpr double tone_level = 0.3 * 32767;               // leaves room for a wave voice under it
constexpr double pi = 3.14159265358979323846;

struct Tone {
    double step;          // phase advance per frame, in radians
    std::int64_t frames;  // whole length, ramps included
    std::int64_t played = 0;
};

// Shared with the audio thread; touched only under the device lock (SDL
// holds it while it runs the callback).
struct Mix {
    std::deque<Tone> tones;
    std::vector<Sint16> voice;  // the current wave, in the device's format
    std::size_t voice_at = 0;
};

Mix mix;
SDL_AudioDeviceID device = 0;

// The SDL functions this file calls, found in the library once it is loaded.
struct Sdl {
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_SetHintWithPriority) SetHintWithPriority;
    decltype(&SDL_LogSetOutputFunction) LogSetOutputFunction;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
    decltype(&SDL_LockAudioDevice) LockAudioDevice;
    decltype(&SDL_UnlockAudioDevice) UnlockAudioDevice;
    decltype(&SDL_Delay) Delay;
    decltype(&SDL_RWFromFile) RWFromFile;
    decltype(&SDL_LoadWAV_RW) LoadWAV_RW;
    decltype(&SDL_FreeWAV) FreeWAV;
    decltype(&SDL_BuildAudioCVT) BuildAudioCVT;
    decltype(&SDL_ConvertAudio) ConvertAudio;
};

Sdl sdl;

// The function `name` of a loaded library as a pointer of its own type, or
// null where the library lacks it.
template <typename Function>
bool look_up(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Loads SDL and finds every function above; false, and nothing loaded, where
// the library is missing or too old to have them all.
bool load_sdl()
{
    void* library = dlopen(SUITE_SDL2_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    bool found = look_up(library, "SDL_InitSubSystem", sdl.InitSubSystem) &&
                 look_up(library, "SDL_SetHintWithPriority", sdl.SetHintWithPriority) &&
                 look_up(library, "SDL_LogSetOutputFunction", sdl.LogSetOutputFunction) &&
                 look_up(library, "SDL_OpenAudioDevice", sdl.OpenAudioDevice) &&
                 look_up(library, "SDL_PauseAudioDevice", sdl.PauseAudioDevice) &&
                 look_up(library, "SDL_CloseAudioDevice", sdl.CloseAudioDevice) &&
                 look_up(library, "SDL_LockAudioDevice", sdl.LockAudioDevice) &&
                 look_up(library, "SDL_UnlockAudioDevice", sdl.UnlockAudioDevice) &&
                 look_up(library, "SDL_Delay", sdl.Delay) &&
                 look_up(library, "SDL_RWFromFile", sdl.RWFromFile) &&
                 look_up(library, "SDL_LoadWAV_RW", sdl.LoadWAV_RW) &&
                 look_up(library, "SDL_FreeWAV", sdl.FreeWAV) &&
                 look_up(library, "SDL_BuildAudioCVT", sdl.BuildAudioCVT) &&
                 look_up(library, "SDL_ConvertAudio", sdl.ConvertAudio);
    if (!found) dlclose(library);
    return found;
}

// Rises from 0 to 1 over the first ramp and falls back over the last, so
// that the first and last frames of a tone are exact silence.
double envelope(std::int64_t i, std::int64_t n)
{
    std::int64_t ramp = std::min(fade_frames, n / 2);
    std::int64_t edge = std::min(i, n - 1 - i);
    if (edge >= ramp) return 1.0;
    return 0.5 - 0.5 * std::cos(pi * static_cast<double>(edge) / static_cast<double>(ramp));
}

double next_tone_sample()
{
    while (!mix.tones.empty() && mix.tones.front().played == mix.tones.front().frames)
        mix.tones.pop_front();
    if (mix.tones.empty()) return 0.0;
    Tone& t = mix.tones.front();
    double value = tone_level * envelope(t.played, t.frames) *
                   std::sin(t.step * static_cast<double>(t.played));
    ++t.played;
    return value;
}

void SDLCALL fill(void*, Uint8* stream, int length)
{
    auto* out = reinterpret_cast<Sint16*>(stream);
    int frames = length / static_cast<int>(sizeof(Sint16));
    for (int i = 0; i < frames; ++i) {
        double sum = next_tone_sample();
        if (mix.voice_at < mix.voice.size()) sum += mix.voice[mix.voice_at++];
        out[i] = static_cast<Sint16>(std::clamp(std::lround(sum), -32768L, 32767L));
    }
}

// ALSA reports a machine without a sound card in several lines of its own.
// Its handler is set before SDL opens the same library, where it is there.
void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}

void silence_alsa()
{
    using error_handler = void (*)(const char*, int, const char*, int, const char*, ...);
    int (*set_handler)(error_handler) = nullptr;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa && look_up(alsa, "snd_lib_error_set_handler", set_handler))
        set_handler(ignore_alsa_error);
}

void SDLCALL ignore_log(void*, int, SDL_LogPriority, const char*) {}

bool tones_pending()
{
    sdl.LockAudioDevice(device);
    bool pending = !mix.tones.empty();
    sdl.UnlockAudioDevice(device);
    return pending;
}

// At exit: let the last tone's final buffer or two play out (its beep has
// already waited out its length), then stop the audio thread before the mix
// it reads goes away. SDL_Quit is left out: it waits up to 100 ms for ALSA's
// device-watching thread.
void close_device()
{
    for (int waited = 0; waited < 250 && tones_pending(); waited += 2) sdl.Delay(2);
    sdl.CloseAudioDevice(device);
    device = 0;
}

// Opens the device on first use; later calls only report whether it is open.
bool device_open()
{
    static bool tried = false;
    if (tried) return device != 0;
    tried = true;
    if (!load_sdl()) return false;
    silence_alsa();
    sdl.LogSetOutputFunction(ignore_log, nullptr);
    // SDL's own SIGINT handler would only queue a quit event nobody reads:
    // Ctrl-C must go on ending the program with the terminal restored.
    sdl.SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    if (sdl.InitSubSystem(SDL_INIT_AUDIO) != 0) return false;

    SDL_AudioSpec wanted{};
    wanted.freq = sample_rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = buffer_frames;
    wanted.callback = fill;
    // Without a device SDL stays initialised: shutting it down would cost the
    // same wait for ALSA's device-watching thread, all that it leaves running.
    device = sdl.OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) return false;
    std::atexit(close_device);
    sdl.PauseAudioDevice(device, 0);
    return true;
}

// The whole wave in the device's format, or nothing if it cannot be converted.
// (SDL 2.26's audio stream drops the last 512 input frames on a rate change;
// the one-shot converter keeps them.)
std::vector<Sint16> convert(const SDL_AudioSpec& spec, const Uint8* data, Uint32 bytes)
{
    std::vector<Sint16> samples;
    SDL_AudioCVT cvt;
    if (sdl.BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 1,
                          sample_rate) < 0)
        return samples;
    Uint32 frame = static_cast<Uint32>(SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels);
    bytes -= bytes % frame;
    if (bytes == 0 || bytes > static_cast<Uint32>(SDL_MAX_SINT32 / cvt.len_mult)) return samples;
    std::vector<Uint8> buffer(static_cast<std::size_t>(bytes) * cvt.len_mult);
    std::copy_n(data, bytes, buffer.begin());
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(bytes);
    if (sdl.ConvertAudio(&cvt) != 0) return samples;
    samples.resize(static_cast<std::size_t>(cvt.len_cvt) / sizeof(Sint16));
    std::copy_n(buffer.data(), samples.size() * sizeof(Sint16),
                reinterpret_cast<Uint8*>(samples.data()));
    return samples;
}

}  // namespace

void tone(int frequency_hz, int duration_ms)
{
    if (frequency_hz <= 0 || frequency_hz >= sample_rate / 2 || duration_ms <= 0) return;
    if (!device_open()) return;
    Tone tone{2 * pi * frequency_hz / sample_rate,
              static_cast<std::int64_t>(duration_ms) * sample_rate / 1000};
    sdl.LockAudioDevice(device);
    mix.tones.push_back(tone);
    sdl.UnlockAudioDevice(device);
}

// A file that is missing or not a wave leaves whatever is playing alone.
void play(std::string_view file)
{
    if (!device_open()) return;
    std::string name(file);
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!sdl.LoadWAV_RW(sdl.RWFromFile(name.c_str(), "rb"), 1, &spec, &data, &bytes)) return;
    std::vector<Sint16> samples = convert(spec, data, bytes);
    sdl.FreeWAV(data);
    if (samples.empty()) return;
    sdl.LockAudioDevice(device);
    mix.voice.swap(samples);
    mix.voice_at = 0;
    sdl.UnlockAudioDevice(device);
}

}  // namespace console::sound
