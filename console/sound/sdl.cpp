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
//
// A wave file is read and converted by a thread of its own, once while the
// file stays as it is: the program goes on at once, and the converted sound
// is kept for the next time it is asked for.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <dlfcn.h>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <SDL.h>

#include "live/platform.h"
#include "live/wave_bounds.h"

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

using Sound = std::shared_ptr<const std::vector<Sint16>>;  // in the device's format

// Shared with the audio thread; touched only under the device lock (SDL
// holds it while it runs the callback).
struct Mix {
    std::deque<Tone> tones;
    Sound voice;  // the current wave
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
    decltype(&SDL_RWFromConstMem) RWFromConstMem;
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
                 look_up(library, "SDL_RWFromConstMem", sdl.RWFromConstMem) &&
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
        if (mix.voice && mix.voice_at < mix.voice->size()) sum += (*mix.voice)[mix.voice_at++];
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

// The wave files asked for, handed to the thread that reads and converts
// them. Never destroyed: that thread may still be at work while the program
// exits.
struct Loader {
    std::mutex lock;
    std::condition_variable asked;
    // The files asked for and not yet taken, oldest first. Each starts in
    // turn, so that one which cannot play leaves the one before it playing.
    std::deque<std::string> wanted;
    bool closing = false;
    bool running = false;
};

Loader& loader()
{
    static Loader* const shared = new Loader;
    return *shared;
}

// At exit: let the last tone's final buffer or two play out (its beep has
// already waited out its length), then stop the audio thread before the mix
// it reads goes away. SDL_Quit is left out: it waits up to 100 ms for ALSA's
// device-watching thread.
void close_device()
{
    {
        std::lock_guard<std::mutex> held(loader().lock);
        loader().closing = true;
    }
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

// The whole wave in the device's format, or nothing if it cannot be converted
// within bounds. (SDL 2.26's audio stream drops the last 512 input frames on
// a rate change; the one-shot converter keeps them.)
Sound convert(const SDL_AudioSpec& spec, const Uint8* data, Uint32 bytes)
{
    constexpr std::size_t most_converting = 64 << 20;  // the converter's buffer
    SDL_AudioCVT cvt;
    Uint32 frame = static_cast<Uint32>(SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels);
    if (spec.freq <= 0 || frame == 0) return nullptr;
    bytes -= bytes % frame;
    // The header's promise, kept: the decoded sound itself is no longer.
    if (bytes == 0 || static_cast<double>(bytes / frame) / spec.freq > wave::most_seconds)
        return nullptr;
    if (sdl.BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 1,
                          sample_rate) < 0 ||
        static_cast<std::size_t>(bytes) * static_cast<std::size_t>(cvt.len_mult) > most_converting)
        return nullptr;
    std::vector<Uint8> buffer(static_cast<std::size_t>(bytes) * cvt.len_mult);
    std::copy_n(data, bytes, buffer.begin());
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(bytes);
    if (sdl.ConvertAudio(&cvt) != 0) return nullptr;
    auto samples = std::make_shared<std::vector<Sint16>>(static_cast<std::size_t>(cvt.len_cvt) /
                                                         sizeof(Sint16));
    std::copy_n(buffer.data(), samples->size() * sizeof(Sint16),
                reinterpret_cast<Uint8*>(samples->data()));
    return samples;
}

// The whole file, where it is a regular file within the bounds; opened so
// that a FIFO put in its place cannot hold the loader.
std::optional<std::string> read_bounded(const std::string& name, struct stat& status)
{
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> bytes;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<std::uintmax_t>(status.st_size) <= wave::most_bytes) {
        bytes.emplace(static_cast<std::size_t>(status.st_size), '\0');
        std::size_t got = 0;
        for (ssize_t n = 1; got < bytes->size() && n > 0; got += n > 0 ? n : 0)
            n = ::read(fd, bytes->data() + got, bytes->size() - got);
        bytes->resize(got);
    }
    ::close(fd);
    return bytes;
}

// The bounds are checked on the very bytes handed on, as they really are.
Sound load(const std::string& name, struct stat& status)
{
    auto bytes = read_bounded(name, status);
    if (!bytes || !wave::fit_within_bounds(*bytes)) return nullptr;
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!sdl.LoadWAV_RW(sdl.RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1,
                        &spec, &data, &length))
        return nullptr;
    bytes.reset();
    Sound samples = convert(spec, data, length);
    sdl.FreeWAV(data);
    return samples;
}

// A converted wave as it was made from its file: made again only once the
// file has changed, or another file has taken its name.
struct Cached {
    std::string name;
    dev_t device;
    ino_t file;
    off_t size;
    timespec written;
    Sound sound;  // none: the file is no sound that can play
};

bool same(const Cached& c, const std::string& name, const struct stat& now)
{
    return c.name == name && c.device == now.st_dev && c.file == now.st_ino &&
           c.size == now.st_size && c.written.tv_sec == now.st_mtim.tv_sec &&
           c.written.tv_nsec == now.st_mtim.tv_nsec;
}

// Enough for every sound a program plays; the least recently asked for goes.
constexpr std::size_t cached_most = 8;

Sound sound_of(std::list<Cached>& cache, const std::string& name)
{
    struct stat now {};
    if (::stat(name.c_str(), &now) != 0) return nullptr;
    for (auto c = cache.begin(); c != cache.end(); ++c)
        if (same(*c, name, now)) {
            cache.splice(cache.begin(), cache, c);
            return c->sound;
        }
    Sound sound = load(name, now);
    cache.push_front({name, now.st_dev, now.st_ino, now.st_size, now.st_mtim, sound});
    if (cache.size() > cached_most) cache.pop_back();
    return sound;
}

void load_what_is_asked()
{
    Loader& l = loader();
    std::list<Cached> cache;
    for (;;) {
        std::string name;
        {
            std::unique_lock<std::mutex> held(l.lock);
            l.asked.wait(held, [&] { return !l.wanted.empty() || l.closing; });
            if (l.closing) return;
            name = std::move(l.wanted.front());
            l.wanted.pop_front();
        }
        Sound sound = sound_of(cache, name);
        if (!sound || sound->empty()) continue;  // what is playing goes on
        std::lock_guard<std::mutex> held(l.lock);
        if (l.closing) return;
        sdl.LockAudioDevice(device);
        mix.voice = std::move(sound);
        mix.voice_at = 0;
        sdl.UnlockAudioDevice(device);
    }
}

// Where no thread can be had, nothing plays until one can be started.
void start_loader(Loader& l)
{
    try {
        std::thread(load_what_is_asked).detach();
        l.running = true;
    } catch (const std::system_error&) {
    }
}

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

// A file that is missing, not a wave or beyond the bounds leaves whatever is
// playing alone.
void play(std::string_view file)
{
    if (!device_open()) return;
    Loader& l = loader();
    {
        std::lock_guard<std::mutex> held(l.lock);
        // A burst of requests keeps only its last few: the others would be
        // cut off at once.
        if (l.wanted.size() == 4) l.wanted.pop_front();
        l.wanted.emplace_back(file);
        if (!l.running) start_loader(l);
    }
    l.asked.notify_one();
}

}  // namespace
}  // namespace console::sound

namespace console::platform {

void start_tone(int frequency_hz, int duration_ms) { sound::tone(frequency_hz, duration_ms); }

void play_wave(std::string_view file) { sound::play(file); }

}  // namespace console::platform
